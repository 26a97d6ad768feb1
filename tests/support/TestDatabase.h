#pragma once
// A fresh program database for one test: a temporary program folder, the real empty template
// (built beside the programs) copied in as "TalBay.mdb_empty", a new database made from it by
// MakeDatabase (so it holds the lookup rows), opened as dbMain in wsMain. Everything goes back
// when the object ends: open transactions rolled back, dbMain closed, strDBFile restored, the
// retry rule's memory cleared.
#include "core/ModSettings.h"
#include "core/zModLog.h"
#include "platform/dao/Database.h"
#include "support/TempProgramFolder.h"
#include "support/TestServices.h"
#include <QString>
#include <gtest/gtest.h>
#include <memory>

namespace tb::test {

class TestDatabase {
public:
    TestDatabase();
    ~TestDatabase();
    TestDatabase(const TestDatabase &) = delete;
    TestDatabase &operator=(const TestDatabase &) = delete;

    // The built template, e.g. <build>/bin/TalBay.mdb_empty.
    static QString TemplatePath();

    QString Path() const { return path_; }             // the database file (strDBFile)
    TempProgramFolder &Folder() { return *folder_; }
    dao::Database &Db();                                // dbMain

    // Closes dbMain and opens it again (after a test replaced or changed the file).
    void Reopen();

    // The program services while the database lives: closing the database asks them to unload the
    // windows, which they record.
    RecordingServices &Services() { return services_; }

private:
    RecordingServices services_;
    std::unique_ptr<TempProgramFolder> folder_;
    QString path_;
    QString savedDBFile_;
    QString savedAppPath_;
};

// Records the log lines while it lives (installed as the log sink): every line in History, error
// lines also in Errors, each with its time stamp in front.
class LogRecorder : public LogSink {
public:
    LogRecorder() { SetLogSink(this); }
    ~LogRecorder() override { SetLogSink(nullptr); }
    void AppendHistory(const QString &line) override { History << line; }
    bool AppendError(const QString &line) override { Errors << line; return false; }
    bool AppendWarning(const QString &line) override { Warnings << line; return false; }
    void ClearHistory() override { History.clear(); }
    void ClearErrors() override { Errors.clear(); }
    void ClearWarnings() override { Warnings.clear(); }
    void SetErrorCountPane(const QString &, PaneColour) override {}
    void SetWarningCountPane(const QString &, PaneColour) override {}
    // The lines without their time stamps and error/warning prefixes: just the messages.
    static QStringList Messages(const QStringList &lines);
    QStringList History, Errors, Warnings;
};

// A LogRecorder that also points the program's log file at logFile while it lives; the log file
// set before is back when it ends.
class TestLog : public LogRecorder {
public:
    explicit TestLog(const QString &logFile) : saved_(strLogFile) { strLogFile = logFile; }
    ~TestLog() override { strLogFile = saved_; }

private:
    QString saved_;
};

// A test fixture around TestDatabase.
class DatabaseTest : public ::testing::Test {
protected:
    TestDatabase database;
};

} // namespace tb::test
