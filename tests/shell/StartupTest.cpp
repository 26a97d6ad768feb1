/*
 * Runs the real start-up and shutdown inside the test process and judges them by what they leave
 * behind: settings, log, database, backups, open windows and the number of process ends. A case
 * writes the files and command line that SubMain reads, queues answers for the boxes and modal
 * windows it will open, and then calls it. Where a second start is needed, Terminate is followed
 * by ResetStartupState and Forms::Reset, because globals and windows would otherwise survive. A
 * few cases call one helper directly and set the globals it needs themselves.
 */
#include "StartupFixture.h"

#include "core/ModDB.h"
#include "core/ModMain.h"
#include "core/ModSettings.h"
#include "core/ModProgramFiles.h"
#include "core/zModCmdLine.h"
#include "core/zModINI.h"
#include "core/zModLog.h"
#include "core/zModProcess.h"
#include "platform/forms/Controls.h"
#include "platform/forms/Handlers.h"
#include "platform/system/Processes.h"
#include "platform/system/ProgramFolder.h"
#include "platform/vb/VbError.h"
#include "schema/Schema.h"
#include "shell/ModShellRoutines.h"
#include "shell/ModStartup.h"
#include "platform/forms/RichTextBox.h"
#include "shell/frmEULA.h"
#include "shell/frmMain.h"
#include "shell/frmMenu.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <sys/stat.h>

namespace tb::test {
namespace {

using forms::Forms;

class StartupTest : public StartupFixture {};

TEST_F(StartupTest, FirstStartCreatesItsFilesAndTerminateEndsInOrder)
{
    // Without a stored acceptance SubMain would turn to the agreement first, and no answer for
    // that is queued here.
    AgreeEULA();
    ASSERT_TRUE(SubMain());
    EXPECT_TRUE(folder.Exists(QStringLiteral("TalBay.mdb")));
    EXPECT_TRUE(QDir(folder.File(QStringLiteral("Backups"))).exists());
    EXPECT_TRUE(blnDBOpen);
    // The expected line is put together after SubMain because it uses the user and computer names
    // as the program holds them once started.
    const QString start = QStringLiteral("Tallybay is starting - Version ") + ProgramVersion() + QStringLiteral("  (User ") +
                          strUserName + QStringLiteral(" on computer ") + strComputerName + QStringLiteral(")");
    EXPECT_EQ(Count(start), 1);
    EXPECT_TRUE(Log().contains(QStringLiteral(" - Ready")));
    // RunState is 1 while the program runs and 0 after an orderly end, which the last check of
    // this case looks for.
    EXPECT_TRUE(Ini().contains(QStringLiteral("RunState=1")));
    frmMain *main = Forms::Instance<frmMain>();
    EXPECT_EQ(main->Caption(), QStringLiteral("Tallybay Pro"));
    EXPECT_EQ(main->StatusBar->Panes(QStringLiteral("PERCENT"))->Text(), QStringLiteral("Ready"));
    EXPECT_TRUE(Forms::Instance<frmMenu>()->Shown());

    // Log line and process end are each counted below, so a second pass through the shutdown would
    // show up as 2.
    Terminate();
    Terminate();   // a second call while (after) the first ends at once
    const QString end = QStringLiteral("Tallybay is terminating  (User ") + strUserName + QStringLiteral(" on computer ") +
                        strComputerName + QStringLiteral(")");
    EXPECT_EQ(Count(end), 1);
    EXPECT_EQ(ends, 1);
    EXPECT_FALSE(blnDBOpen);
    EXPECT_TRUE(Ini().contains(QStringLiteral("RunState=0")));
}

// A FIFO where the settings file should be is refused before anything opens it; the program's
// name, itself a setting, is not known yet, so the box names the program by its file.
TEST_F(StartupTest, ASettingsFileThatIsAFifoIsNamedAndTheProgramStartsWithDefaults)
{
    const QString ini = folder.File(QStringLiteral("tallybay.ini"));
    // mkfifo fails when the path already exists, so whatever is there is removed first.
    QFile::remove(ini);
    ASSERT_EQ(::mkfifo(QFile::encodeName(ini).constData(), 0600), 0);
    // Opening a FIFO to read waits until somebody writes to it, so a start that tried would hang
    // here instead of showing this box. The second box follows because the default settings hold
    // no acceptance and the folder has no EULA.rtf.
    prompts.ExpectMsgBox(QStringLiteral("Settings File"),
                         QStringLiteral("is not a regular file (it is a FIFO).  The settings cannot be read or saved until "
                                        "it is a regular file; ") +
                             sys::ProgramFileName() + QStringLiteral(" starts with the default settings."),
                         vb::vbOK, Match::Contains)
        .ExpectMsgBox(QStringLiteral("Missing File"), QStringLiteral("EULA.rtf"), vb::vbOK, Match::Contains);
    SubMain();
    prompts.Verify();
}

// A program folder named in any language: the first start makes the database and writes its
// locations, and every later start finds the database there again as this copy's own.
TEST_F(StartupTest, AProgramFolderInAnyLanguageFindsItsDatabaseAtEveryStart)
{
    // Cyrillic, a Chinese character, a blank and an umlaut in one path: Latin-1 cannot hold it, so
    // a step that passed the path through such an encoding would lose the folder.
    const QString program = folder.File(QStringLiteral("\u041c\u0430\u0441\u0442\u0435\u0440\u0441\u043a\u0430\u044f \u8eca B\u00fcro/prog"));
    ASSERT_TRUE(QDir().mkpath(program));
    // The fixture put its template in the outer folder; this program folder needs its own copy.
    ASSERT_TRUE(QFile::copy(folder.File(schema::TemplateFileName()), program + QLatin1Char('/') + schema::TemplateFileName()));
    QFile eula(program + QStringLiteral("/tallybay.ini"));
    ASSERT_TRUE(eula.open(QIODevice::WriteOnly));
    // The three bytes are the UTF-8 byte order mark. They have to be skipped when the file is
    // read, or the first line would not be recognised as the [EULA] section and the acceptance
    // would be missed.
    eula.write("\xef\xbb\xbf[EULA]\r\nAgree=1\r\n");     // saved by an editor that marks UTF-8
    eula.close();
    sys::SetProgramFolder(program);
    const QString database = program + QStringLiteral("/TalBay.mdb");
    // The first round creates the database; the second and third must find it through the settings
    // that the first one wrote.
    for (int start = 1; start <= 3; ++start) {
        SCOPED_TRACE(start);
        ASSERT_TRUE(SubMain());
        EXPECT_TRUE(blnDBOpen);
        EXPECT_EQ(strDBFile, database);
        EXPECT_EQ(blnRemoteClient, 0);
        EXPECT_TRUE(QFile::exists(database));
        Terminate();
        // The next start is a new process: nothing of this one is left.
        ResetStartupState();
        forms::Forms::Reset();
        ResetLogState();
        ResetSettings();
    }
    QFile ini(program + QStringLiteral("/tallybay.ini"));
    ASSERT_TRUE(ini.open(QIODevice::ReadOnly));
    // The location is looked for as UTF-8 bytes, since that is the encoding the settings file must
    // keep for this path.
    EXPECT_TRUE(ini.readAll().contains(("DatabaseFile=" + database).toUtf8()));
    QFile log(program + QStringLiteral("/tallybay.log"));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    // Three start lines in one file show that later starts append to the log and do not replace
    // it.
    EXPECT_EQ(log.readAll().count(" is starting - Version "), 3);
    EXPECT_EQ(ends, 3);
}

// A handler's failure that only the forms layer caught is an error line of the log file, written
// before its box.
TEST_F(StartupTest, AnInternalErrorOfAHandlerIsWrittenToTheLogFile)
{
    AgreeEULA();
    ASSERT_TRUE(SubMain());
    prompts.ExpectMsgBox(QStringLiteral("Internal Error"), QStringLiteral("Error in grdData_ValidateEdit - Overflow"));
    // SafeCall catches the exception and builds the text from the handler's name and the error's
    // description; the number 6 does not appear in it. The same text goes to the box and to the
    // log.
    forms::SafeCall(QStringLiteral("grdData_ValidateEdit"), [] { throw vb::Error(6, QStringLiteral("Overflow")); });
    prompts.Verify();
    EXPECT_EQ(Count(QStringLiteral("*** ERROR: Error in grdData_ValidateEdit - Overflow")), 1) << Log().toStdString();
}

// With neither a stored acceptance nor the agreement's text the start is refused, but through the
// normal shutdown: the terminating line is logged, RunState returns to 0 and the process ends
// once.
TEST_F(StartupTest, MissingAgreementFileEndsInOrder)
{
    prompts.ExpectMsgBox(QStringLiteral("Missing File"),
                         QStringLiteral("Incomplete installation - EULA.rtf file is missing.  Can't continue."));
    EXPECT_FALSE(SubMain());
    EXPECT_EQ(ends, 1);
    EXPECT_EQ(Count(QStringLiteral("is terminating  (User ")), 1);
    EXPECT_TRUE(Ini().contains(QStringLiteral("RunState=0")));
    EXPECT_FALSE(Log().contains(QStringLiteral("Initial window")));
}

TEST_F(StartupTest, AgreementAcceptedInTheWindowIsStored)
{
    folder.Write(QStringLiteral("EULA.rtf"), "{\\rtf1{\\fonttbl{\\f0 Tahoma;}}\\f0 Use it \\b well\\b0.\\par Caf\\'e9}");
    // SubMain blocks in the agreement window, so the handler has to be queued beforehand. Continue
    // is disabled until the option is set, hence the order of the two steps at its end.
    modals.Expect(QStringLiteral("frmEULA"), [](forms::Form *f) {
        auto *w = static_cast<frmEULA *>(f);
        EXPECT_EQ(w->txtReadMe->Text(), QStringLiteral("Use it well.\nCaf\u00e9"));
        EXPECT_FALSE(w->cmdContinue->Enabled());
        w->optAgree->SetValue(1);
        w->cmdContinue->ClickByUser();
    });
    ASSERT_TRUE(SubMain());
    EXPECT_TRUE(Ini().contains(QStringLiteral("Agree=1")));
    EXPECT_TRUE(Log().contains(QStringLiteral("User agreed with the EULA")));
    // Accepting lets the same start carry on; no restart is needed.
    EXPECT_EQ(ends, 0);
}

TEST_F(StartupTest, LeavingTheAgreementWindowEndsTheProgram)
{
    folder.Write(QStringLiteral("EULA.rtf"), "{\\rtf1 Terms}");
    // Yes confirms leaving, so SubMain returns false and nothing is stored as agreed. The prompt
    // is queued here because the click in the handler below opens it from within the agreement
    // window.
    prompts.ExpectMsgBox(QStringLiteral("Exit?"), QStringLiteral("You cannot use this software until you agree"), vb::vbYes,
                         Match::Contains);
    modals.Expect(QStringLiteral("frmEULA"), [](forms::Form *f) { static_cast<frmEULA *>(f)->cmdCancel->ClickByUser(); });
    EXPECT_FALSE(SubMain());
    EXPECT_EQ(ends, 1);
    EXPECT_FALSE(Ini().contains(QStringLiteral("Agree=1")));
    EXPECT_TRUE(Ini().contains(QStringLiteral("RunState=0")));
}

// A stored 300 must not pass as a yes merely because it is not zero. No box or window is queued,
// unlike in the missing-file case: the start is expected to end at once.
TEST_F(StartupTest, AgreeValueOutOfRangeCountsAsRefused)
{
    folder.Write(QStringLiteral("tallybay.ini"), "[EULA]\r\nAgree=300\r\n");
    EXPECT_FALSE(SubMain());
    EXPECT_EQ(ends, 1);
}

// The first initial-window switch in table order wins; a command-line ID that is not a technician
// is cleared with its message instead of being stamped on bookings.
TEST_F(StartupTest, InitialWindowAndCommandLineTechnician)
{
    AgreeEULA();
    // /ROADD is given first, yet RO Maintenance is the window opened, so the order on the command
    // line does not decide. The quotes keep the two words of the ID together.
    SetCommandLine(QStringLiteral("/ROADD /ROMAINT /USERID \"Nobody Here\""));
    prompts.ExpectMsgBox(QStringLiteral("No Tech ID"), QStringLiteral("The Technician ID supplied is not valid."), vb::vbOK,
                         Match::Contains);
    // The refused technician is asked for again; Exit leaves the prompt.
    modals.Expect(QStringLiteral("frmTechLogin"), [](forms::Form *f) { Click(f->Find<forms::CommandButton>(QStringLiteral("cmdCancel"))); });
    // A refused technician does not stop the start: SubMain still succeeds and the chosen window
    // is still logged.
    ASSERT_TRUE(SubMain());
    EXPECT_TRUE(Log().contains(QStringLiteral("Initial window: RO Maintenance")));
    EXPECT_FALSE(Log().contains(QStringLiteral("Initial window: RO Add")));
    EXPECT_TRUE(Log().contains(QStringLiteral("User failed to login via command line")));
    EXPECT_TRUE(strCurrentTechID.isEmpty());
}

TEST_F(StartupTest, KnownCommandLineTechnicianAndSingleWindowMode)
{
    AgreeEULA();
    ASSERT_TRUE(SubMain());   // makes the database
    // The table exists only after a first start, and /USERID is checked during SubMain, so the
    // technician is stored between two starts.
    ASSERT_TRUE(ExecuteDB(QStringLiteral("INSERT INTO Ze18Technician (TechID, TechName) VALUES (?, ?)"), {QStringLiteral("T 1"), QStringLiteral("Tess")}));
    Terminate();
    ResetStartupState();
    forms::Forms::Reset();
    SetCommandLine(QStringLiteral("/ROADD /USERID \"T 1\""));
    ASSERT_TRUE(SubMain());
    EXPECT_EQ(strCurrentTechID, QStringLiteral("T 1"));
    EXPECT_TRUE(Log().contains(QStringLiteral("Initial window: RO Add")));
    // A start with a task switch keeps the user to that one window: the main menu is disabled, and
    // the lists menu and the toolbar are hidden.
    EXPECT_FALSE(Forms::Instance<frmMenu>()->isEnabled());
    frmMain *main = Forms::Instance<frmMain>();
    EXPECT_FALSE(main->Menu(QStringLiteral("mnuLists"))->Visible());
    EXPECT_FALSE(main->Toolbar->isVisible());
}

TEST_F(StartupTest, ShutdownRunEndsOnceItsTaskIsDone)
{
    AgreeEULA();
    SetCommandLine(QStringLiteral("/SHUTDOWN /ROADD"));
    // Nobody logs in: in a single-task run leaving the prompt ends the program.
    modals.Expect(QStringLiteral("frmTechLogin"), [](forms::Form *f) { Click(f->Find<forms::CommandButton>(QStringLiteral("cmdCancel"))); });
    SubMain();
    // Lets queued events run before the process ends are counted.
    ProcessEvents();
    EXPECT_EQ(ends, 1);
    EXPECT_TRUE(Ini().contains(QStringLiteral("RunState=0")));
}

TEST_F(StartupTest, UnopenableDatabaseStillShowsTheWindowsAndNoTask)
{
    // The settings name the database outright and the file exists, so the start has to try to open
    // it and may not make a new one in its place.
    folder.Write(QStringLiteral("tallybay.ini"), "[EULA]\r\nAgree=1\r\n[Files]\r\nDatabaseFile=" +
                                                      folder.File(QStringLiteral("TalBay.mdb")).toLocal8Bit() + "\r\n");
    folder.Write(QStringLiteral("TalBay.mdb"), "this is not a database");
    // The start's backup keeps the unreadable file's bytes; the one box sends the user to Recover.
    prompts.ExpectMsgBox(QStringLiteral("Database Error"), QStringLiteral("Unable to open the database."), vb::vbOK, Match::Contains);
    // A task is asked for to show that it is dropped: without an open database no initial window
    // may be logged, though the main window still appears.
    SetCommandLine(QStringLiteral("/ROMAINT"));
    SubMain();
    prompts.Verify();
    ASSERT_FALSE(prompts.History().empty());
    EXPECT_TRUE(prompts.History().back().text.contains(QStringLiteral("Tools -> Recover Database")))
        << prompts.History().back().text.toStdString();
    EXPECT_FALSE(blnDBOpen);
    EXPECT_TRUE(Forms::Instance<frmMain>()->isVisible());
    EXPECT_FALSE(Log().contains(QStringLiteral("Initial window")));
    const QStringList backups =
        QDir(folder.File(QStringLiteral("Backups"))).entryList({QStringLiteral("*.mdb_backup")}, QDir::Files);
    ASSERT_EQ(backups.size(), 1) << backups.join(QLatin1Char(' ')).toStdString();
    // The backup must match byte for byte, because this content cannot be read as a database and
    // so could not be copied by way of one.
    EXPECT_EQ(folder.Read(QStringLiteral("Backups/") + backups[0]), QByteArray("this is not a database"));
    EXPECT_TRUE(Log().contains(QStringLiteral("its bytes were copied as they are")));
}

TEST_F(StartupTest, ProductsFileIsBackedUpBeforeItLeavesTheProgramFolder)
{
    AgreeEULA();
    folder.Write(QStringLiteral("NewProducts.txt"), "P1\tPaint\r\n");
    QString seen;
    // Takes the place of the real import and reports failure, while keeping the path it was given.
    services.import = [&](const QString &f) { seen = f; return false; };
    prompts.ExpectMsgBox(QStringLiteral("Import failed"),
                         QStringLiteral("A special products file was found - but could not be imported.  Please see the log file."));
    // A failed import is reported but does not stop the start, and the file still moves to
    // Backups, so the next start will not find it again.
    ASSERT_TRUE(SubMain());
    EXPECT_EQ(seen, folder.File(QStringLiteral("NewProducts.txt")));
    EXPECT_FALSE(folder.Exists(QStringLiteral("NewProducts.txt")));
    EXPECT_EQ(folder.Read(QStringLiteral("Backups/NewProducts.txt")), QByteArray("P1\tPaint\r\n"));
    EXPECT_TRUE(Log().contains(QStringLiteral("The special products file has been backed up to ")));
}

// A one-task start that finds a products file: Exit in the import window goes on with the task.
TEST_F(StartupTest, ImportLeftAtStartupGoesOnToTheProductList)
{
    // ProdMain=0 lets the product list open without a technician, so no log-in window gets in the
    // way of the task.
    folder.Write(QStringLiteral("tallybay.ini"), "[EULA]\r\nAgree=1\r\n[RequireLogIN]\r\nProdMain=0\r\n");
    // One tab between the two values and fourteen after them make fifteen, which is a line of
    // sixteen fields with the last fourteen empty.
    const QByteArray line = QByteArray("P1\tPaint") + QByteArray(14, '\t') + "\r\n";
    folder.Write(QStringLiteral("NewProducts.txt"), line);
    // services.import stays unset here, so the program's own import runs and opens its window.
    SetCommandLine(QStringLiteral("/PRODMAINT /SHUTDOWN"));
    modals.Expect(QStringLiteral("frmProductImport"), [](forms::Form *f) {
        Click(f->Find<forms::CommandButton>(QStringLiteral("cmdClose")));
    });
    ASSERT_TRUE(SubMain());
    ProcessEvents();
    // Closing the import window must not be taken for the end of the /SHUTDOWN run; only leaving
    // the product list is.
    EXPECT_EQ(ends, 0);
    EXPECT_FALSE(folder.Exists(QStringLiteral("NewProducts.txt")));
    EXPECT_EQ(folder.Read(QStringLiteral("Backups/NewProducts.txt")), line);
    forms::Form *list = Forms::Find(QStringLiteral("frmProductMaintenance"));
    ASSERT_TRUE(list);
    EXPECT_TRUE(list->isVisible());
    EXPECT_TRUE(Log().contains(QStringLiteral("Completed auto-importing product data without error")));
    // The task is the product list: leaving it ends the run.
    list->Unload();
    ProcessEvents();
    EXPECT_EQ(ends, 1);
}

TEST_F(StartupTest, ProductsFileStaysWhenItsBackupCannotBeMade)
{
    // SubMain is not run, so the paths it would have set are filled in by hand.
    strAppPath = folder.Path() + QStringLiteral("/");
    // "blocked" is written as a plain file just below, so no folder of that name can be made and
    // nothing can be stored under it.
    strBackupFolder = folder.File(QStringLiteral("blocked/"));
    folder.Write(QStringLiteral("blocked"), "a file where the folder should be");
    folder.Write(QStringLiteral("NewProducts.txt"), "P1\r\n");
    blnDBOpen = true;
    // The import itself succeeds, which leaves the failed backup as the reason for the file to
    // stay.
    services.import = [](const QString &) { return true; };
    AutoImportNewProducts();
    // Put back before TearDown calls CloseDB, since no database was opened in this case.
    blnDBOpen = false;
    EXPECT_TRUE(folder.Exists(QStringLiteral("NewProducts.txt")));
}

// Only a process whose whole executable name matches is found and stopped.
TEST_F(StartupTest, ProcessesMatchTheirWholeName)
{
    const QString sleepExe = QStringLiteral("/bin/sleep");
    // Copies of sleep give two harmless processes whose executable names are chosen here. Should
    // the case stop early, they would end on their own after 30 seconds.
    ASSERT_TRUE(QFile::copy(sleepExe, folder.File(QStringLiteral("qswPro"))));
    ASSERT_TRUE(QFile::copy(sleepExe, folder.File(QStringLiteral("xqswPro"))));
    QProcess exact, longer;
    exact.start(folder.File(QStringLiteral("qswPro")), {QStringLiteral("30")});
    longer.start(folder.File(QStringLiteral("xqswPro")), {QStringLiteral("30")});
    ASSERT_TRUE(exact.waitForStarted());
    ASSERT_TRUE(longer.waitForStarted());
    // The name is asked for with .exe although the file has no such ending, so the ending must be
    // ignored in the comparison.
    EXPECT_TRUE(IsProcessRunning(QStringLiteral("qswPro.exe")));
    // "swPro" is the tail of both running names; a comparison by ending or by part would find it.
    EXPECT_FALSE(IsProcessRunning(QStringLiteral("swPro.exe")));
    EXPECT_TRUE(KillProcessByName(QStringLiteral("qswPro.exe")));
    // Waiting also collects the ended child, so the last KillProcessByName has no leftover entry
    // to find.
    EXPECT_TRUE(exact.waitForFinished(5000));
    // xqswPro ends in the name that was stopped and must have survived.
    EXPECT_EQ(longer.state(), QProcess::Running);
    EXPECT_FALSE(KillProcessByName(QStringLiteral("qswPro.exe")));
    longer.kill();
    longer.waitForFinished();
}

// Sizes in pixels: the picture in the file, the box it is shown in and the picture expected in the
// box.
struct LogoCase { int picW, picH, boxW, boxH, wantW, wantH; };

TEST_F(StartupTest, LogoShrinksToFitKeepingItsProportions)
{
    const LogoCase cases[] = {
        {200, 100, 100, 100, 100, 50},   // twice as wide as the box: width fits, height halved
        {40, 30, 100, 100, 40, 30},      // smaller than the box: unscaled
        {100, 400, 100, 100, 25, 100},   // too high: height fits
    };
    // LoadLogo is given a bare file name, so the program folder has to be set first.
    strAppPath = folder.Path() + QStringLiteral("/");
    forms::PictureBox *box = Forms::Get<frmMenu>()->picPhoto;
    for (const LogoCase &c : cases) {
        QImage img(c.picW, c.picH, QImage::Format_RGB888);
        img.fill(Qt::red);
        ASSERT_TRUE(img.save(folder.File(QStringLiteral("Logo.jpg")), "JPG"));
        // Move takes 15 units to the pixel, so a box of 100 pixels is 1500 wide.
        box->Move(0, 0, c.boxW * 15, c.boxH * 15);
        LoadLogo(box, QStringLiteral("Logo.jpg"));
        // The wanted sizes follow from the smaller of the two ratios, box to picture, but not more
        // than 1: 200x100 gives 0.5 and 100x50, 100x400 gives 0.25 and 25x100, while 40x30 would
        // give 2.5 and stays as it is.
        EXPECT_EQ(box->Picture().size(), QSize(c.wantW, c.wantH)) << c.picW << "x" << c.picH;
    }
    // The box still shows the 25x100 logo from the last round, so an unreadable file has to clear
    // the picture and not just leave it.
    folder.Write(QStringLiteral("Logo.jpg"), "not a picture");
    LoadLogo(box, QStringLiteral("Logo.jpg"));
    EXPECT_TRUE(box->Picture().isNull());
}

// A shop that asks for the log-in: a technician named on the command line opens the repair-order
// list without a prompt; back on the main menu nobody is logged in, and the next protected area
// asks for the technician again.
TEST_F(StartupTest, CommandLineTechnicianUntilTheMainMenuIsBack)
{
    // Stands in for the product list under the real window's name, so the case can check that the
    // window opens without loading the real one.
    struct frmProductList : forms::Form {
        frmProductList() : Form(QStringLiteral("frmProductMaintenance")) { SetMDIChild(true); }
    };
    struct Doubles {
        Doubles()
        {
            Forms::Register<frmProductList>(QStringLiteral("frmProductMaintenance"));
        }
        ~Doubles()
        {
            Forms::Unregister(QStringLiteral("frmProductMaintenance"));
        }
    } doubles;
    AgreeEULA();
    ASSERT_TRUE(SubMain());   // makes the database
    ASSERT_TRUE(ExecuteDB(QStringLiteral("INSERT INTO Ze18Technician (TechID, TechName) VALUES (?, ?)"),
                          {QStringLiteral("T1"), QStringLiteral("Tech One")}));
    Terminate();
    ResetStartupState();
    forms::Forms::Reset();
    ScriptedModals answers;   // the reset took the fixture's answers away
    // Written between the two starts, so the first one runs without these log-ins and the second
    // reads them.
    for (const char *key : {"RO", "ProdMain"})
        WriteINI(QStringLiteral("RequireLogIN"), QString::fromLatin1(key), 1, folder.File(QStringLiteral("tallybay.ini")));

    SetCommandLine(QStringLiteral("/USERID T1 /ROMAINT"));
    ASSERT_TRUE(SubMain());
    frmMain *main = Forms::Instance<frmMain>();
    // The caption of this toolbar item shows who is logged in, so it is checked together with
    // strCurrentTechID below.
    toolbar::Tool *tech = main->Toolbar->Tools(QStringLiteral("TECHID"));
    // Start-up registers the real repair-order list.
    forms::Form *roList = Forms::Find(QStringLiteral("frmROMaintenance"));
    ASSERT_NE(roList, nullptr);
    EXPECT_TRUE(roList->Shown());
    EXPECT_EQ(tech->Caption(), QStringLiteral("T1-Tech One"));
    EXPECT_EQ(Count(QStringLiteral("Technician logged in: T1 - Tech One")), 1);

    // Giving the main menu the focus is what logs the technician out; no log-out command is
    // called.
    Forms::Instance<frmMenu>()->SetFocus();
    EXPECT_EQ(tech->Caption(), QString());
    EXPECT_TRUE(strCurrentTechID.isEmpty());

    answers.Expect(QStringLiteral("frmTechLogin"), [](forms::Form *f) {
        // The ID is entered in lower case, yet the technician logged in below is T1 as stored in
        // the table.
        Scan(f->Find<forms::TextBox>(QStringLiteral("txtTechIDLogin")), QStringLiteral("t1"));
    });
    // Start-up registered the real product list over the double.
    Forms::Register<frmProductList>(QStringLiteral("frmProductMaintenance"));
    // The menu item leads to the log-in window first, answered by the handler queued above, and
    // then to whichever form is registered under the name at that moment.
    main->Menu(QStringLiteral("mnuOpenProducts"))->Trigger();
    answers.Verify();
    EXPECT_TRUE(Forms::Instance<frmProductList>()->Shown());
    EXPECT_EQ(tech->Caption(), QStringLiteral("T1-Tech One"));
    EXPECT_EQ(strCurrentTechID, QStringLiteral("T1"));
}

} // namespace
} // namespace tb::test
