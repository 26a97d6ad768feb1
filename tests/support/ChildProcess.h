#pragma once
// Tests that need a second program on the same database (another workstation, a program killed
// half-way) start this test program again as a child that runs one test of its own. The child's
// test is skipped in a normal run; the parent marks it with an environment variable.
//
//   TEST(ThingChild, Work) { if (!test::IsChild("TB_THING")) GTEST_SKIP(); ... }
//   QProcess child; test::StartChild(child, "ThingChild.Work", {{"TB_THING", folder}});
#include "platform/vb/Interaction.h"
#include <QProcess>
#include <QString>
#include <sys/types.h>
#include <string>
#include <utility>
#include <vector>

namespace tb::test {

using ChildEnvironment = std::vector<std::pair<QString, QString>>;

// The value the parent gave the child; empty in a normal run.
QString ChildValue(const char *variable);
inline bool IsChild(const char *variable) { return !ChildValue(variable).isEmpty(); }

// Starts this program with only `testName` selected and the variables set; false when it did not
// start. The child's stdout and stderr are merged.
bool StartChild(QProcess &child, const QString &testName, const ChildEnvironment &env);
// Waits for the child to print a line containing `marker` (it blocks on the pipe; nothing sleeps).
bool WaitForLine(QProcess &child, const QByteArray &marker, int timeoutMs = 60000);

// The child's side of a test that kills it at each file step in turn (FileStepHook, zModSafeFile.h):
// while it lives, the n-th file step prints "KILLED AT <step> <path>" and kills the process.
class KillAtFileStep {
public:
    explicit KillAtFileStep(int step);
    ~KillAtFileStep();
    KillAtFileStep(const KillAtFileStep &) = delete;
    KillAtFileStep &operator=(const KillAtFileStep &) = delete;
    int Steps() const { return steps_; }   // the file steps so far, for the child's FINISHED line

private:
    int step_, steps_ = 0;
};

// The parent's side: starts the child's test and waits for its end; whether it ended by itself
// (not killed), what it printed, and its "KILLED AT ..." line (empty when it was not killed).
struct ChildRun {
    bool started = false, finished = false;
    std::string output;
    QString killedAt;
};
ChildRun RunChild(const QString &testName, const ChildEnvironment &env);

// Another Linux account, for tests of a shop folder that several accounts share. Made (useradd)
// when the test runs as the superuser and it does not exist yet; `usable` is false with the reason
// in `why` when it cannot be had (then the test skips, saying so).
struct Account {
    bool usable = false;
    uid_t uid = 0;
    gid_t gid = 0;
    QString why;
};
Account OtherAccount(const char *name);
// RunChild as that account (setpriv to its user and group, no other groups), with HOME and TMPDIR
// set to `home`, which the account must be able to write.
ChildRun RunChildAs(const Account &account, const QString &home, const QString &testName, const ChildEnvironment &env);

// Points the program's settings at a program folder: the database "TalBay.mdb", its template,
// the settings file, the log and the backup folder "Backups/" in it.
void UseProgramFolder(const QString &folder);

// Answers every prompt with its first button (OK, Yes) and prints it, so a child never blocks on
// a message box and the parent can read what it said.
class EchoPrompts : public vb::PromptHandler {
public:
    EchoPrompts();
    ~EchoPrompts() override;
    int MsgBox(const QString &prompt, int style, const QString &title) override;
    QString InputBox(const QString &, const QString &, const QString &, bool *cancelled) override;
    QString OpenFileName(const QString &, const QString &, const QString &) override { return QString(); }
    QString SaveFileName(const QString &, const QString &, const QString &) override { return QString(); }
    QString FolderName(const QString &, const QString &) override { return QString(); }
private:
    vb::PromptHandler *previous_;
};

} // namespace tb::test
