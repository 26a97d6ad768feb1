/*
 * Takes one sync from settings to exit code as a fixed chain of steps, where later steps read the
 * globals that earlier ones set. Step turns an exception into an error line and lets the chain go
 * on; two conditions make the run return early, no HotSync user and no open database. The uploads
 * come before the downloads because blnDataUploaded, which they settle, decides whether the lists
 * go out. ConduitMain wraps the run for the program and ends the process, while RunConduitSync
 * hands its code back to a caller in the same process.
 */
#include "conduit/modConduitMain.h"
#include "conduit/modConduitDB.h"
#include "conduit/modConduitGlobals.h"
#include "conduit/modConduitLog.h"
#include "conduit/modConduitStatus.h"
#include "conduit/modDownload.h"
#include "conduit/modHandheldSettings.h"
#include "conduit/modHotSyncLog.h"
#include "conduit/modInstallQueue.h"
#include "conduit/modSyncSummary.h"
#include "conduit/modUpload.h"
#include "core/ModSettings.h"
#include "core/zModGeneral.h"
#include "core/zModINI.h"
#include "core/zModLog.h"
#include "platform/dao/DaoError.h"
#include "platform/system/Clock.h"
#include "platform/system/ProgramFolder.h"
#include "platform/system/zModNames.h"
#include "platform/vb/VbError.h"
#include "platform/vb/VbStrings.h"
#include <QDir>
#include <QFileInfo>
#include <cmath>
#include <csignal>
#include <sys/prctl.h>
#include <unistd.h>
#include <cstdlib>
#include <exception>

namespace tb {
namespace {

const QString kIni = QStringLiteral("-");

// Stays false when the run is called in-process, so SyncManagerGone then answers false whatever
// the parent process is.
bool g_tiedToManager = false;
qint64 g_manager = 0;   // the sync manager's process, from the run it described

// The sync manager that started this run has gone (its child is handed to another parent).
bool SyncManagerGone() { return g_tiedToManager && qint64(::getppid()) != g_manager; }
const QString kPalmSync = QStringLiteral("PalmSync");

// The main routine's rule for unexpected errors: each gets its line and the run goes on with the
// next step.
template <class F> void Step(F &&f)
{
    // An error ends only the step it came from: what stood after it in the same lambda is skipped,
    // so work that must still run after a failure belongs in a Step of its own. The error line
    // also adds one to lngErrorCount, which ends up in SyncErrors.
    try {
        f();
    } catch (const dao::Error &e) {
        ConduitLogError(QStringLiteral("Global Runtime: ") + QString::number(e.Number) + QStringLiteral(" - ") + e.Description);
    } catch (const vb::Error &e) {
        ConduitLogError(QStringLiteral("Global Runtime: ") + QString::number(e.Number) + QStringLiteral(" - ") + e.Description);
    } catch (const std::exception &e) {
        ConduitLogError(QStringLiteral("Global Runtime: 0 - ") + QString::fromLocal8Bit(e.what()));
    } catch (...) {
        ConduitLogError(QStringLiteral("Global Runtime: 0 - unknown error"));
    }
}

// The numeric value of a setting as a byte; a value outside 0..255 counts 0 and is reported once
// the log file is known.
uint8_t ByteSetting(const QString &section, const QString &key, QStringList &outOfRange)
{
    const QString text = ReadINI(section, key, QStringLiteral("0"), kIni);
    // Rounded to the nearest whole number, a half to the even one, before the range is tested: 1.5
    // gives 2, 255.4 gives 255 and passes, 255.5 gives 256 and counts as out of range.
    const double value = std::nearbyint(vb::Val(text));
    if (value >= 0 && value <= 255) return uint8_t(value);
    outOfRange << QStringLiteral("Setting [") + section + QStringLiteral("] ") + key + QStringLiteral(" = ") + text +
                      QStringLiteral(" is out of range (0 to 255) - the default 0 is used");
    return 0;
}

void WriteSyncINI(const QString &key, const vb::Variant &value) { WriteINI(kPalmSync, key, value, kIni); }

// Step 11: only the files of an earlier sync go, never a folder or what a link points to.
void EmptyWorkFolder()
{
    // strPalmInstallFolder must be set by now: QDir takes an empty path as the current folder.
    const QDir dir(strPalmInstallFolder);
    for (const QFileInfo &f : dir.entryInfoList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)) {
        // QDir::System lists broken links, sockets and devices too. isFile() follows a link to its
        // target, so a link to a plain file passes that test and isSymLink() has to be asked as
        // well.
        if (f.isSymLink() || !f.isFile()) {
            if (f.isSymLink()) QFile::remove(f.absoluteFilePath());     // the link itself, not its target
            continue;
        }
        KillFile(f.absoluteFilePath());
    }
}

} // namespace

void ReadConduitSettings()
{
    QStringList outOfRange;
    bytExtendedLog = ByteSetting(QStringLiteral("Log"), QStringLiteral("Extended"), outOfRange);
    bytNoPRC = ByteSetting(kPalmSync, QStringLiteral("NoPRC"), outOfRange);
    // Relative locations lie in the program folder, as the desktop program takes them.
    strLogFile = ResolveSettingsPath(ReadINI(QStringLiteral("Files"), QStringLiteral("LogFile"), QString(), kIni));
    strDBFile = ResolveSettingsPath(ReadINI(QStringLiteral("Files"), QStringLiteral("DatabaseFile"), QString(), kIni));
    strProgramName = ReadINI(QStringLiteral("Program"), QStringLiteral("Name"), QString(), kIni);
    strCreatorID = ReadINI(QStringLiteral("Program"), QStringLiteral("CreatorID"), QString(), kIni);
    strPDAFile = ReadINI(QStringLiteral("Program"), QStringLiteral("PCPDAFile"), QString(), kIni);

    // The fallback comes before the first error line, which would otherwise have no file to go to.
    // No user is known yet, so the lines of this routine reach the main log without a name and the
    // user's log not at all.
    if (strLogFile.isEmpty()) {
        strLogFile = strAppPath + QStringLiteral("tallybay.log");
        ConduitLogError(QStringLiteral("Unable to read log file name from INI file"));
    }
    for (const QString &line : outOfRange) ConduitLogError(line);

    ConduitLogExtended(QStringLiteral("Product Name = ") + strProgramName);
    ConduitLogExtended(QStringLiteral("PDA File = ") + strPDAFile);
    ConduitLogExtended(QStringLiteral("Creator ID = ") + strCreatorID);
    ConduitLogExtended(QStringLiteral("DB File = ") + strDBFile);

    if (strDBFile.isEmpty()) ConduitLogError(QStringLiteral("Unable to read database file name from INI file"));
    if (strProgramName.isEmpty()) ConduitLogError(QStringLiteral("Unable to read product name from INI file"));
    if (strCreatorID.isEmpty()) ConduitLogError(QStringLiteral("Unable to read creator ID from INI file"));
    if (strPDAFile.isEmpty()) ConduitLogError(QStringLiteral("Unable to read PDA PRC File Name from INI file"));
}

ConduitExit RunConduitSync()
{
    // A fresh run: nothing of an earlier one counts.
    ResetConduitGlobals();
    ResetHandheldSettingsState();
    ResetConduitHotSyncDB();
    ClearCompressionQueue();
    ResetSyncSummary();
    // The count belongs to the core and ResetConduitGlobals leaves it alone. It is zeroed before
    // the settings are read, since their error lines already count.
    lngErrorCount = 0;

    Step([] { dtmSyncStart = sys::Now(); });
    Step([] {
        // The trailing slash matters because the paths below are made by plain joining:
        // "/opt/shop" becomes "/opt/shop/" and then "/opt/shop/tallybay.ini".
        strAppPath = zModGeneral::EnsureTrailing(sys::ProgramFolder(), QStringLiteral("/"));
        strINIFile = strAppPath + QStringLiteral("tallybay.ini");
    });
    blnDataUploaded = false;
    Step([] { ReadConduitSettings(); });
    Step([] {
        modConduitGlobals::strComputerName = GetLocalComputerName();
        modConduitGlobals::strUserName = GetWindowsUserName();
        lngCreatorID = CreatorIDToLong(strCreatorID);
    });
    // Written before the user is known, so a refused run leaves its start time too; a run that
    // goes on writes it again together with SyncName.
    Step([] { WriteSyncINI(QStringLiteral("SyncStart"), sys::Now()); });
    Step([] {
        const hotsync::HotSyncRun run = CurrentHotSyncRun();
        strHotSyncUser = run.User;
        g_manager = run.ProcessID;
    });
    if (strHotSyncUser.isEmpty()) {
        ConduitLogError(QStringLiteral("You cannot run ") + ProgramTitle() + QStringLiteral(" conduit from the command line."));
        return exitRefused;
    }

    Step([] {
        // From here on log lines reach the user's log as well. The old file goes first, so the log
        // holds one sync only.
        strUserLogFile = strAppPath + QStringLiteral("PDA ") + strHotSyncUser + QStringLiteral(".log");
        KillFile(strUserLogFile);
    });
    Step([] { AppendUserLog(strHotSyncUser + QStringLiteral(" Sync started: ") + vb::DateToString(dtmSyncStart)); });
    Step([] {
        strPalmInstallFolder = strAppPath + QStringLiteral("PalmInstall/");
        MakeFullPath(strPalmInstallFolder);
    });
    Step([] {
        // Cleared before the database is opened, so that a run which ends there does not leave the
        // load archive of an earlier sync in place. EmptyWorkFolder relies on the folder set in
        // the step before.
        strLoadArchiveFile = strAppPath + QStringLiteral("TBLoad") + QStringLiteral(".prc");
        KillFile(strLoadArchiveFile);
        EmptyWorkFolder();
    });
    Step([] {
        WriteSyncINI(QStringLiteral("SyncStart"), sys::Now());
        WriteSyncINI(QStringLiteral("SyncName"), strHotSyncUser);
    });
    Step([] {
        // Error lines about the settings may already have expanded the window; the reset empties
        // and collapses it before it is shown. Those lines remain in the main log.
        ResetStatusWindow();
        ShowWorking(QStringLiteral("Syncing ") + strProgramName, QStringLiteral("Please wait for the sync to complete."));
    });
    Step([] {
        LogBlankLine();
        LogBlankLine();
    });
    Step([] {
        ConduitLog(strProgramName + QStringLiteral(" Palm Sync is starting - ") + QStringLiteral("Version ") + ProgramVersion() +
                   QStringLiteral("  (User ") + modConduitGlobals::strUserName + QStringLiteral(" on computer ") +
                   modConduitGlobals::strComputerName);
    });
    Step([] { HotSyncLog(strProgramName + QStringLiteral(" sync starting")); });
    if (bytExtendedLog != 0) Step([] { ConduitLog(QStringLiteral("Extended logging enabled")); });

    // Starts false, so an exception thrown while opening counts as not open.
    bool open = false;
    Step([&] { open = ConduitOpenDB(); });
    if (!open) {
        HotSyncLogError(QStringLiteral("Sync skipped - could not open database"));
        return exitNoDatabase;
    }

    Step([] { UploadSettings(); });
    Step([] { SaveHandheldSetting(QStringLiteral("SyncStart"), vb::DateToString(sys::Now())); });
    Step([] {
        if (bytNoPRC != 0) ConduitLogExtended(QStringLiteral("INI file setting disabled program file update check"));
        else if (HandheldProgramUpdateDue()) blnProgramUpdateDue = true;
    });

    // One step for each upload: when one throws, the next is still tried.
    Step([] { UploadPODetail(); });
    Step([] { UploadPOHeader(); });
    Step([] { UploadRODetail(); });
    Step([] { UploadROHeader(); });
    Step([] { UploadPhysical(); });
    Step([] { ClearSyncLog(); });

    // The lists go out when nothing was uploaded, or when the program update is due even though
    // something was. Uploaded data without an update skips them, and a later sync with nothing to
    // upload sends them.
    if (blnProgramUpdateDue || !blnDataUploaded) {
        Step([] { DownloadProducts(); });
        Step([] { DownloadBarcodes(); });
        Step([] { DownloadVendors(); });
        Step([] { DownloadTechnicians(); });
        Step([] { DownloadUseLocations(); });
        Step([] { DownloadClasses(); });
    } else {
        Step([] { HotSyncLog(QStringLiteral("Data uploaded to PC - download process skipped")); });
    }
    // Queued ahead of PackAndInstall, which runs once for the whole sync, with or without
    // downloads.
    if (blnProgramUpdateDue) {
        Step([] {
            HotSyncLogStatus(strPDAFile + QStringLiteral(" file needs to be updated"));
            QueueProgramFiles();
        });
    }
    Step([] { PackAndInstall(); });

    // Comes before ConduitCloseDB. An error thrown in this step is missing from the handheld's
    // count but not from the settings file, which is written next: with 2 errors so far and one
    // here, the file gets 3.
    Step([] {
        LetEventsRun();
        SaveHandheldSetting(QStringLiteral("SyncEnd"), vb::DateToString(sys::Now()));
        SaveHandheldSetting(QStringLiteral("SyncErrors"), QString::number(lngErrorCount));
    });
    Step([] {
        WriteSyncINI(QStringLiteral("SyncEnd"), sys::Now());
        WriteSyncINI(QStringLiteral("SyncErrors"), lngErrorCount);
    });
    Step([] { ConduitCloseDB(); });
    // A sync manager gone by now has been stopped: the sync is cut, whatever this run did.
    if (SyncManagerGone()) std::_Exit(exitRefused);
    Step([] { WriteSyncSummary(); });
    ConduitKillPoint(QStringLiteral("summary"));
    Step([] {
        LogBlankLine();
        LogBlankLine();
    });
    // Errors alone do not change the code: a run with five error lines still ends as exitSynced
    // unless a list was not sent.
    return ListNotSent() ? exitListsNotSent : exitSynced;
}

// The signal comes only for a parent that ends after this call. One that was already gone is
// caught by SyncManagerGone, which compares the parent process with the one the run described.
// SIGKILL cannot be handled, so no destructor runs and log lines still held in a batch are lost.
void EndWithTheSyncManager()
{
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    g_tiedToManager = true;
}

void ConduitMain()
{
    const ConduitExit code = RunConduitSync();
    Step([] { ResetStatusWindow(); });
    // std::exit runs the destructors of static objects, among them the one that flushes and closes
    // the user's log; the _Exit in RunConduitSync skips them.
    std::exit(code);
}

} // namespace tb
