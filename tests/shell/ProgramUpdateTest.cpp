// The program-update notice of the main menu and the start of the outside updater: the flag in
// "version.ini", the Downloads folder from the registry store, the choice of the update file and
// the updater's arguments as a fake updater receives them.
#include "MenuFixture.h"

#include "platform/forms/Controls.h"
#include "platform/system/zModRegistry.h"
#include "shell/ModProgramUpdate.h"

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace tb;
using namespace tb::forms;

namespace {

// GetCurrentUserDownloadsPath reads the value stored under this key and name. The test with an
// empty registry file shows what happens without it: the desktop's own Downloads folder is taken
// instead.
const QString kShellFolders = QStringLiteral("Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\User Shell Folders");
const QString kDownloadsName = QStringLiteral("{374DE290-123F-4565-9164-39C4925E467B}");

// The options window as far as the notice reaches it: its program-update button.
class frmConfigDouble : public Form {
public:
    frmConfigDouble() : Form(QStringLiteral("frmConfig")) {}
    // Null until CreateControls has run, so read it through a loaded instance.
    CommandButton *cmdProgramUpdate = nullptr;
protected:
    void CreateControls() override { cmdProgramUpdate = Add<CommandButton>(QStringLiteral("cmdProgramUpdate")); }
};

// An environment variable set (or unset) for one scope.
class EnvScope {
public:
    // The members are filled in declaration order, so the old value is saved before the body
    // changes the variable. A null value unsets the variable. had_ is kept apart from old_ because
    // qgetenv gives an empty array both for an unset variable and for one set to nothing.
    EnvScope(const char *name, const char *value) : name_(name), had_(qEnvironmentVariableIsSet(name)), old_(qgetenv(name))
    {
        if (value) qputenv(name, value);
        else qunsetenv(name);
    }
    // Scopes on the same variable must end in reverse order of their start, or an older value
    // comes back too late. The scopes local to a test end before TearDown releases the fixture's
    // own.
    ~EnvScope()
    {
        if (had_) qputenv(name_, old_);
        else qunsetenv(name_);
    }
private:
    // The pointer is kept, not the text, so the name must outlive the scope; the callers pass
    // literals.
    const char *name_;
    bool had_;
    QByteArray old_;
};

// Lays out a user profile, a cache folder and an install folder inside the test database's folder,
// so that the update code finds its files there. A test places candidates and perhaps a fake
// updater, queues the answer to the question, calls RunProgramUpdate, and then reads the pipe or
// the log.
class ProgramUpdateTest : public test::MenuFixture {
protected:
    void SetUp() override
    {
        MenuFixture::SetUp();
        downloads = db.Folder().Path() + "/Profile/Downloads";
        QDir().mkpath(downloads + "/tbupdates");
        // The stored value set below expands through this variable to the same folder as
        // downloads, which is why candidates written there are found.
        profile = std::make_unique<EnvScope>("USERPROFILE", qPrintable(db.Folder().Path() + "/Profile"));
        // The updater's work folder is made under this cache folder, as "cache/tbupdate".
        cache = std::make_unique<EnvScope>("XDG_CACHE_HOME", qPrintable(db.Folder().Path() + "/cache"));
        RegistrySaveString(HKEY_CURRENT_USER, kShellFolders, kDownloadsName, "%USERPROFILE%\\Downloads");
    }
    void TearDown() override
    {
        // Still -1 when the test made no fake updater.
        if (fifo >= 0) ::close(fifo);
        // The environment goes back before the base fixture is torn down, the reverse of SetUp.
        profile.reset();
        cache.reset();
        MenuFixture::TearDown();
    }
    // An update candidate with its modification time (minutes after a fixed moment).
    void Candidate(const QString &name, int minute, const QByteArray &content = "zip")
    {
        const QString path = downloads + "/tbupdates/" + name;
        // The content is written before the time is set, because a later write would move the
        // modification time to now.
        db.Folder().Write("Profile/Downloads/tbupdates/" + name, content);
        QFile f(path);
        // ReadWrite opens the file without emptying it, and setFileTime needs an open file. The
        // minute must lie between 0 and 59 to make a valid QTime.
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.setFileTime(QDateTime(QDate(2024, 6, 1), QTime(8, minute)), QFileDevice::FileModificationTime));
    }
    // A fake updater that writes its argument count and arguments, one a line, into a pipe the
    // test reads (the test holds the pipe's write end too, so nothing waits on an open).
    void FakeUpdater(const QString &fileName)
    {
        const QString pipe = db.Folder().File("updater.pipe");
        // mkfifo fails if the path exists, so a second fake updater beside the first pipe would
        // fail here.
        ASSERT_EQ(::mkfifo(qPrintable(pipe), 0600), 0);
        // As the test keeps a write end open, the pipe never reports end of file; the script's END
        // line marks the end instead.
        fifo = ::open(qPrintable(pipe), O_RDWR | O_NONBLOCK);
        ASSERT_GE(fifo, 0);
        // The braces send the whole output through one opening of the pipe. Four arguments arrive
        // as "4", the four arguments, then END.
        db.Folder().Write(fileName, "#!/bin/sh\n{ echo \"$#\"; for a in \"$@\"; do echo \"$a\"; done; echo END; } > '" +
                                        pipe.toUtf8() + "'\n");
        // Without the execute permission the script could not be started as a program.
        QFile::setPermissions(db.Folder().File(fileName), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
    // What the fake updater received: its argument count first. Blocks on the pipe, not a clock.
    QStringList UpdaterReceived()
    {
        QByteArray data;
        QDeadlineTimer deadline(30000);
        while (!data.contains("END\n") && !deadline.hasExpired()) {
            pollfd p{fifo, POLLIN, 0};
            // A timeout or an error ends the loop with whatever has arrived, so a missing updater
            // shows up as a failed comparison and not as a hang.
            if (::poll(&p, 1, static_cast<int>(deadline.remainingTime())) <= 0) break;
            char buf[4096];
            const ssize_t n = ::read(fifo, buf, sizeof buf);
            if (n > 0) data.append(buf, n);
        }
        QStringList lines = QString::fromUtf8(data).split('\n');
        // Drops the empty piece after the last newline. An empty argument would vanish too, but
        // the count in the first line would still include it.
        lines.removeAll(QString());
        lines.removeAll("END");
        return lines;
    }
    // Call this before RunProgramUpdate, once for each run, since the question comes up during
    // that call.
    void ExpectQuestion(int answer)
    {
        prompts.ExpectMsgBox("Tallybay Update",
                             "You are about to close Tallybay and possibly restart computer in order to update application.\r\n\r\n"
                             "Be sure all open forms are saved and closed before performing update!\r\n\r\n"
                             "Do you wish to proceed?",
                             answer);
    }
    QStringList History() const { return test::LogRecorder::Messages(log->History); }

    QString downloads;
    // Held by pointer so that TearDown can end them at a chosen point, before the base fixture's
    // own teardown.
    std::unique_ptr<EnvScope> profile, cache;
    int fifo = -1;
};

TEST_F(ProgramUpdateTest, TheFlagInVersionIniShowsTheNoticeHereAndInTheOptions)
{
    struct Case { const char *file; bool shown; };
    // The number at the start of the value counts and is rounded, halves to the even side;
    // anything but 0 shows the notice. So "2.5 pending" gives 2 and shows it, -1 shows it as well,
    // and "yes" holds no number and does not.
    const Case cases[] = {
        {"[Update]\r\nUpdateRequired=1\r\n", true},
        {"[update]\r\nupdaterequired = 1.5\r\n", true},    // rounds to 2
        {"[Update]\r\nUpdateRequired=0\r\n", false},
        {"[Update]\r\nUpdateRequired=0.5\r\n", false},     // rounds to the even 0
        {"[Update]\r\nUpdateRequired=2.5 pending\r\n", true},
        {"[Update]\r\nUpdateRequired=40000\r\n", false},   // beyond a 16-bit number: no notice
        {"[Update]\r\nUpdateRequired=-1\r\n", true},
        {"[Update]\r\nUpdateRequired=yes\r\n", false},
        {"[Update]\r\nOther=1\r\n", false},
        {nullptr, false},                                  // no file
    };
    // The double takes the options window's name, so the notice code reaches it. The loop checks
    // with EXPECT, which lets a failed case still get to the Unregister at the end.
    Forms::Register<frmConfigDouble>("frmConfig");
    frmMenu *m = Menu();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.file ? c.file : "no version.ini");
        if (c.file) db.Folder().Write("version.ini", c.file);
        else QFile::remove(db.Folder().File("version.ini"));
        // A pending flag first, so that every case shows it changes the notice back.
        m->AlertProgramUpdate(c.shown ? 0 : 1);
        // Activating the menu reads the flag again, which must overturn the opposite state set
        // just before.
        Activate();
        EXPECT_EQ(m->lblUpdateAvailable->Visible(), c.shown);
        auto *config = Forms::Instance<frmConfigDouble>();
        EXPECT_EQ(config->cmdProgramUpdate->Visible(), c.shown);
        EXPECT_TRUE(config->IsLoaded());
        EXPECT_FALSE(config->Shown()) << "loaded hidden";
    }
    Forms::Unregister("frmConfig");
}

TEST_F(ProgramUpdateTest, DownloadsFolderComesFromTheStoredValue)
{
    // A null userProfile or home leaves that variable unset for the row.
    struct Case { const char *stored, *userProfile, *home, *want; };
    // USERPROFILE is used first, then HOME, and backslashes become slashes. Each placeholder is
    // replaced as it stands: with "/p", "/data/%USERPROFILE%/x" becomes "/data//p/x", and the
    // double slash stays.
    const Case cases[] = {
        {"%USERPROFILE%\\Downloads", nullptr, "/home/shop", "/home/shop/Downloads"},
        {"%USERPROFILE%\\Downloads", "/srv/shop", "/home/shop", "/srv/shop/Downloads"},
        {"%userprofile%\\Downloads", nullptr, "/home/shop", "%userprofile%/Downloads"},   // exact case only
        {"D:\\Shared\\Downloads", nullptr, "/home/shop", "D:/Shared/Downloads"},
        {"/data/%USERPROFILE%/x/%USERPROFILE%", "/p", "/home/shop", "/data//p/x//p"},
        {"%USERPROFILE%\\Downloads", nullptr, nullptr, ""},                                 // cannot be known
    };
    frmMenu *m = Menu();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.stored);
        // Overrides the fixture's profile folder for this row.
        EnvScope user("USERPROFILE", c.userProfile);
        EnvScope home("HOME", c.home);
        RegistrySaveString(HKEY_CURRENT_USER, kShellFolders, kDownloadsName, c.stored);
        EXPECT_EQ(m->GetCurrentUserDownloadsPath(), c.want);
    }
    SetRegistryFileForTests(db.Folder().File("empty-registry.ini"));
    EXPECT_EQ(m->GetCurrentUserDownloadsPath(), QStandardPaths::writableLocation(QStandardPaths::DownloadLocation))
        << "no stored value: the desktop's Downloads folder";
}

TEST_F(ProgramUpdateTest, TheNewestPlainZipIsTheUpdateFile)
{
    struct Case { std::vector<std::pair<const char *, int>> files; const char *want; };
    // The ending must be exactly ".zip" in lower case, and hidden files do not count. In the last
    // row tb-0.zip comes first by name but loses with minute 4 against 5, so time is compared
    // before name.
    const Case cases[] = {
        {{{"a.txt", 9}, {"b.ZIP", 9}}, ""},
        {{{"update.zip.old", 9}, {"tb-2.zip", 1}}, "tb-2.zip"},
        {{{".hidden.zip", 9}, {"tb-2.zip", 1}, {"tb-3.zip", 2}}, "tb-3.zip"},
        {{{"tb-b.zip", 5}, {"tb-a.zip", 5}, {"tb-0.zip", 4}}, "tb-a.zip"},      // equal times: first by name
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.want);
        // Clears the folder so that a file from an earlier row cannot win this one.
        QDir(downloads + "/tbupdates").removeRecursively();
        for (const auto &[name, minute] : c.files) Candidate(name, minute);
        EXPECT_EQ(QFileInfo(FindUpdateFile(downloads + "/tbupdates/")).fileName(), c.want);
    }
    // Links and folders are not plain files, however new.
    QDir(downloads + "/tbupdates").removeRecursively();
    Candidate("old.zip", 1);
    Candidate("target", 1);
    // The link's target has the same time as old.zip, and "link.zip" sorts before "old.zip", so
    // the link would win if it were followed. The folder made next is newer than both.
    ASSERT_TRUE(QFile::link(downloads + "/tbupdates/target", downloads + "/tbupdates/link.zip"));
    QDir().mkpath(downloads + "/tbupdates/folder.zip");
    EXPECT_EQ(QFileInfo(FindUpdateFile(downloads + "/tbupdates")).fileName(), "old.zip");
    EXPECT_EQ(FindUpdateFile(downloads + "/missing/"), "");
}

TEST_F(ProgramUpdateTest, NoStartsNothingAndLogsNothing)
{
    // An updater and a valid update are both in place, so the answer No is the one thing that
    // stops the start.
    FakeUpdater("TBProgUpdate");
    Candidate("tb-3.zip", 1);
    frmMenu *m = Menu();
    // Drops what opening the menu may have logged, leaving the entries of the run itself.
    log->History.clear();
    ExpectQuestion(vb::vbNo);
    m->RunProgramUpdate();
    EXPECT_TRUE(log->History.isEmpty());
    EXPECT_TRUE(log->Errors.isEmpty());
}

TEST_F(ProgramUpdateTest, YesHandsTheNewestUpdateToTheUpdaterAsFourArguments)
{
    FakeUpdater("TBProgUpdate");
    // Each file holds its own name as content, so the logged size and hash tell which file was
    // picked: "tb-3.zip" is 8 bytes long. The other newer files are all of kinds that must be
    // passed over.
    for (const auto &[name, minute] : std::vector<std::pair<QString, int>>{
             {"a.txt", 9}, {"b.ZIP", 9}, {"update.zip.old", 9}, {".hidden.zip", 9}, {"tb-2.zip", 1}, {"tb-3.zip", 2}})
        Candidate(name, minute, name.toUtf8());
    frmMenu *m = Menu();
    ExpectQuestion(vb::vbYes);
    m->RunProgramUpdate();

    const QString file = downloads + "/tbupdates/tb-3.zip";
    const QString program = db.Folder().Path();
    const QString work = db.Folder().Path() + "/cache/tbupdate";
    // The count comes first, then the update file, the install folder, the work folder and the
    // version word.
    EXPECT_EQ(UpdaterReceived(), (QStringList{"4", file, program, work, "qswPro"}));
    struct stat st{};
    ASSERT_EQ(::stat(qPrintable(work), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u) << "the work folder is the user's alone";

    const QString sha = QString::fromLatin1(QCryptographicHash::hash("tb-3.zip", QCryptographicHash::Sha256).toHex());
    const QStringList history = History();
    EXPECT_TRUE(history.contains("Program update file: " + file + "  size: 8  SHA-256: " + sha)) << history.join("\n").toStdString();
    EXPECT_TRUE(history.contains("Program Update info -- filename: " + file + " install directory: " + program +
                                 " tempfolder: " + work + " qswversion: qswPro"));
    EXPECT_TRUE(history.contains("\"" + program + "/TBProgUpdate\" \"" + file + "\" \"" + program + "\" \"" + work + "\" qswPro"));
    EXPECT_TRUE(log->Errors.isEmpty());
}

TEST_F(ProgramUpdateTest, ANameWithQuotesAndBlanksArrivesWhole)
{
    FakeUpdater("tbprogupdate");   // the updater's name in another case is still found
    Candidate("it's \"new\" 3.zip", 1);
    frmMenu *m = Menu();
    ExpectQuestion(vb::vbYes);
    m->RunProgramUpdate();
    const QStringList got = UpdaterReceived();
    // Stops here on a wrong count, which keeps the indexes below in range. A name split at its
    // blanks would give more than four arguments.
    ASSERT_EQ(got.size(), 5);
    EXPECT_EQ(got[0], "4");
    EXPECT_EQ(got[1], downloads + "/tbupdates/it's \"new\" 3.zip");
}

TEST_F(ProgramUpdateTest, NothingStartsWithoutAnUpdateFileOrAKnownDownloadsFolder)
{
    FakeUpdater("TBProgUpdate");
    Candidate("a.txt", 1);
    Candidate("b.ZIP", 1);
    frmMenu *m = Menu();
    ExpectQuestion(vb::vbYes);
    m->RunProgramUpdate();
    EXPECT_TRUE(History().contains("Program update not started - no update file in " + downloads + "/tbupdates/"));

    // A Downloads value whose profile folder is unknown gives no folder at all, not the disk's root.
    Candidate("tb-3.zip", 1);
    // A valid update now exists, so the unknown folder alone must stop this second run. Both
    // variables have to go, because HOME stands in for a missing USERPROFILE.
    EnvScope user("USERPROFILE", nullptr);
    EnvScope home("HOME", nullptr);
    ExpectQuestion(vb::vbYes);
    m->RunProgramUpdate();
    EXPECT_TRUE(History().contains("Program update not started - the Downloads folder is not known"));
    // The history is not cleared between the runs, so this covers both.
    EXPECT_FALSE(History().join("\n").contains("Program Update info"));
    EXPECT_TRUE(log->Errors.isEmpty());
}

TEST_F(ProgramUpdateTest, AnUpdaterThatCannotStartIsReported)
{
    // No fake updater is written here, so the start fails although the update file is fine.
    Candidate("tb-3.zip", 1);
    frmMenu *m = Menu();
    const QString updater = db.Folder().Path() + "/TBProgUpdate";
    const QString text = "Unable to start the program updater " + updater + ".  No update was installed.";
    ExpectQuestion(vb::vbYes);
    // The second box follows the answered question, and the same text must also reach the error
    // log.
    prompts.ExpectMsgBox("Tallybay Update", text);
    m->RunProgramUpdate();
    EXPECT_EQ(test::LogRecorder::Messages(log->Errors), QStringList{text});
    EXPECT_TRUE(m->IsLoaded()) << "the program runs on";
}

} // namespace
