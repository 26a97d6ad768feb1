/*
 * Points the program's folder and file name settings at a fresh temporary directory, and blanks
 * both on destruction. File() builds the path that Write, Read and Exists work on, so their names
 * are relative to that directory. The directory itself goes when dir_ is destroyed, after the
 * destructor's body.
 */
#include "support/TempProgramFolder.h"
#include "platform/system/ProgramFolder.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

namespace tb::test {

TempProgramFolder::TempProgramFolder(const QString &programFileName)
    : dir_(QDir::tempPath() + QStringLiteral("/TallybayTest-XXXXXX"))
{
    EXPECT_TRUE(dir_.isValid()) << "cannot create a temporary program folder";
    sys::SetProgramFolder(dir_.path());
    sys::SetProgramFileName(programFileName);
}

TempProgramFolder::~TempProgramFolder()
{
    sys::SetProgramFolder(QString());
    sys::SetProgramFileName(QString());
}

QString TempProgramFolder::Path() const { return dir_.path(); }

QString TempProgramFolder::File(const QString &name) const { return dir_.path() + QLatin1Char('/') + name; }

void TempProgramFolder::Write(const QString &name, const QByteArray &bytes) const
{
    const QString path = File(name);
    // Opening a QFile creates no folders, so "a/b.txt" needs "a" made first.
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    f.write(bytes);
}

QByteArray TempProgramFolder::Read(const QString &name) const
{
    QFile f(File(name));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool TempProgramFolder::Exists(const QString &name) const { return QFileInfo::exists(File(name)); }

} // namespace tb::test
