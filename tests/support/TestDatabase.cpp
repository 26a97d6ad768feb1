/*
 * Builds a new database in a temporary program folder, with the program's global paths pointing
 * there. The constructor sets those paths before MakeDatabase runs, then opens the result through
 * Reopen; the destructor closes it and puts the saved paths back. The log recorder's message
 * trimming is independent of this.
 */
#include "support/TestDatabase.h"
#include "core/ModDB.h"
#include "core/ModMakeDatabase.h"
#include "core/ModSettings.h"
#include "core/zModGeneral.h"
#include "schema/Schema.h"
#include <QFile>

namespace tb::test {

QString TestDatabase::TemplatePath()
{
    return QStringLiteral(TB_BINARY_DIR "/bin/") + schema::TemplateFileName();
}

TestDatabase::TestDatabase()
    : folder_(std::make_unique<TempProgramFolder>()), savedDBFile_(strDBFile), savedAppPath_(strAppPath)
{
    strAppPath = folder_->Path() + QLatin1Char('/');
    path_ = folder_->File(QStringLiteral("TalBay.mdb"));
    strDBFile = path_;
    if (!QFile::copy(TemplatePath(), path_ + QStringLiteral("_empty")))
        ADD_FAILURE() << "the database template is missing: " << TemplatePath().toStdString();
    if (!MakeDatabase(path_)) ADD_FAILURE() << "MakeDatabase failed for " << path_.toStdString();
    Reopen();
}

TestDatabase::~TestDatabase()
{
    // Nested transactions take one rollback each; a throwing one ends the loop instead of escaping
    // the destructor.
    while (wsMain && wsMain->InTransaction()) {
        try { wsMain->Rollback(); } catch (...) { break; }
    }
    dbMain.Close();
    blnDBOpen = false;
    ResetDBErrorHandler();
    strDBFile = savedDBFile_;
    strAppPath = savedAppPath_;
}

QStringList LogRecorder::Messages(const QStringList &lines)
{
    QStringList out;
    for (const QString &l : lines) {
        // The first " - " ends the time stamp: "10:15 - *** ERROR: Disk full" becomes "Disk full".
        // Without one, the whole line is kept.
        const int cut = static_cast<int>(l.indexOf(QLatin1String(" - ")));
        QString m = cut < 0 ? l : l.mid(cut + 3);
        for (const char *prefix : {"*** ERROR: ", "*** Warning: "})
            if (m.startsWith(QLatin1String(prefix))) m = m.mid(static_cast<int>(qstrlen(prefix)));
        out << m;
    }
    return out;
}

dao::Database &TestDatabase::Db() { return dbMain; }

void TestDatabase::Reopen()
{
    dbMain.Close();
    dbMain = dao::OpenDatabase(path_);
    wsMain = &dao::DefaultWorkspace();
    blnDBOpen = true;
}

} // namespace tb::test
