#pragma once
// The shop as it stood before a run that a test kills: its database kept beside it, so that every
// kill starts from the same shop, and its output folders, so that what a killed run left behind
// can be listed.
#include "core/ModDB.h"
#include "support/TestDatabase.h"
#include <QDir>
#include <QFile>
#include <QStringList>
#include <gtest/gtest.h>

namespace tb::test {

class KeptShop {
public:
    KeptShop(TestDatabase &database, QStringList outputFolders)
        : database_(database), outputFolders_(std::move(outputFolders))
    {
    }

    QString In(const QString &name) const { return database_.Folder().File(name); }

    // Keeps the database as it stands now.
    void Keep()
    {
        dbMain.Close();
        QFile::remove(Copy());
        ASSERT_TRUE(QFile::copy(database_.Path(), Copy()));
        database_.Reopen();
    }
    // Back to what Keep kept: its database, no outputs, no journal.
    void Restore()
    {
        dbMain.Close();
        QFile::remove(database_.Path());
        ASSERT_TRUE(QFile::copy(Copy(), database_.Path()));
        for (const QString &f : outputFolders_ + QStringList{"Journal"}) QDir(In(f)).removeRecursively();
        database_.Reopen();
    }
    // The work files a killed run left in the output folders.
    QStringList LeftWorkFiles() const
    {
        QStringList left;
        for (const QString &f : outputFolders_)
            for (const QString &name : QDir(In(f)).entryList(QDir::Files | QDir::Hidden))
                if (name.endsWith(".part") || name.contains(".tmp")) left << f + "/" + name;
        return left;
    }

private:
    QString Copy() const { return database_.Path() + ".shop"; }

    TestDatabase &database_;
    QStringList outputFolders_;
};

} // namespace tb::test
