#include "platform/system/FixedNames.h"
#include "core/ModProgramFiles.h"

#include "core/AppServices.h"
#include "core/ModDB.h"
#include "core/ModDBBackup.h"
#include "core/ModSettings.h"
#include "core/zModGeneral.h"
#include "core/zModLog.h"
#include "platform/system/Clock.h"
#include "platform/system/Processes.h"
#include "platform/system/zModRegistry.h"
#include "platform/vb/Interaction.h"

#include <QCoreApplication>
#include <QLocale>

namespace tb {
namespace {

bool HasFolder(const QString &name)
{
    return name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\'));
}

void ReportMissing(const QString &text)
{
    LogError(text);
    vb::MsgBox(text, vb::vbOKOnly + vb::vbExclamation, QStringLiteral("Internal Error"));
}

QString WebPagePath()
{
    const QString htm = sys::FindFixedPath(strAppPath + QStringLiteral("OnTheWeb.htm"));
    if (FileExists(htm)) return htm;
    const QString mht = sys::FindFixedPath(strAppPath + QStringLiteral("OnTheWeb.htm.mht"));
    if (FileExists(mht)) return mht;
    return QString();
}

// What the user and the log are told of a file no program on this computer can show: per kind,
// the thing shown, the files of its type, and what showing means for it.
struct ShownKind {
    sys::DesktopFile kind;
    const char *viewing;   // the log's line once it opened, before the path; null: none here
    const char *thing;     // "PDF file"
    const char *things;    // "PDF files"
    const char *verb;      // "show"
    const char *what;      // what cannot be done: "this information cannot be displayed"
};

constexpr ShownKind kPdfSheet{sys::DesktopFile::PDF, "User viewing PDF file: ", "PDF file", "PDF files", "show",
                              "this information cannot be displayed"};
constexpr ShownKind kWebPage{sys::DesktopFile::WebPage, nullptr, "web page", "web pages", "show",
                             "this information cannot be displayed"};
constexpr ShownKind kVideo{sys::DesktopFile::Video, "User viewing video file: ", "video file", "video files", "play",
                           "this video cannot be played"};

// A help file is shown by the desktop's program for its type. A computer without one has no
// chooser to fall back on, so the user is told so and which file it is, and the log holds the
// failure instead of a line saying the file was viewed.
void OpenChecked(const ShownKind &k, const QString &path)
{
    if (sys::OpenDesktopFile(k.kind, path)) {
        if (k.viewing) LogHistory(QString::fromLatin1(k.viewing) + path);
        return;
    }
    const QString thing = QString::fromLatin1(k.thing), things = QString::fromLatin1(k.things),
                  verb = QString::fromLatin1(k.verb);
    LogError(QStringLiteral("Unable to ") + verb + QLatin1Char(' ') + thing + QStringLiteral(" - no program is set up to ") +
             verb + QLatin1Char(' ') + things + QStringLiteral(": ") + path);
    vb::MsgBox(QStringLiteral("No program is set up to ") + verb + QLatin1Char(' ') + things +
                   QStringLiteral(" on this computer, so ") + QString::fromLatin1(k.what) +
                   QStringLiteral(".\r\n\r\nThe ") + thing + QStringLiteral(" is:\r\n") + path,
               vb::vbOKOnly + vb::vbExclamation, QStringLiteral("Internal Error"));
}

void OpenPDFSheet(const QString &path) { OpenChecked(kPdfSheet, path); }

} // namespace

bool BackupFile(const QString &fileName, QString &backupPath)
{
    // The backup routine of the lifecycle module holds the steps and their messages.
    return BackupOneFile(fileName, backupPath);
}

QString SaveFileDialog(const QString &fileName, bool &cancelled)
{
    vb::PromptHandler *h = vb::CurrentPromptHandler();
    const QString chosen = h ? h->SaveFileName(QStringLiteral("Save File"), fileName, QStringLiteral("All Files (*)"))
                             : QString();
    if (chosen.isEmpty()) {
        cancelled = true;
        return fileName;
    }
    return chosen;
}

void WriteRegistryValues(const QString &programName)
{
    const QString key = QStringLiteral("SOFTWARE\\") + programName;
    RegistryCreateKey(HKEY_LOCAL_MACHINE, key);
    const auto save = [&](const char *name, const QString &value) {
        RegistrySaveString(HKEY_LOCAL_MACHINE, key, QString::fromLatin1(name), value);
    };
    save("LastRun", QLocale(QLocale::English, QLocale::UnitedStates).toString(sys::Now(), QStringLiteral("M/d/yyyy h:mm:ss AP")));
    save("Version", ProgramVersion());
    save("RunFolder", strAppPath);
    save("LogFile", strLogFile);
    if (!strBackupFolder.isEmpty()) save("BackupFolder", strBackupFolder);
    save("INIFile", strINIFile);
    if (!strDBFile.isEmpty()) {
        save("DBFile", strDBFile);
        save("BlankDBFile", strDBFile + QStringLiteral("_blank"));
    }
}

void AutoImportNewProducts()
{
    if (!blnDBOpen || blnRemoteClient == 1) return;
    const QString file = strAppPath + QStringLiteral("NewProducts.txt");
    const QString backup = strBackupFolder + QStringLiteral("NewProducts.txt");
    if (!FileExists(file)) return;
    QCoreApplication::processEvents();
    const bool imported = Services().AutoImportProducts(file);
    QCoreApplication::processEvents();
    KillFile(backup);
    MakeFullPath(backup);
    if (CopyFileOK(file, backup) && FileExists(backup)) {
        KillFile(file);
    } else {
        // Deleting the only copy would lose the shop's products file: it stays for the next start.
        LogError(QStringLiteral("Unable to backup the auto-import products file - the file has been left in place: ") + file);
    }
    if (!imported) {
        const QString text = QStringLiteral("A special products file was found - but could not be imported.  Please see the log file.");
        LogError(text);
        vb::MsgBox(text, vb::vbOKOnly + vb::vbExclamation, QStringLiteral("Import failed"));
        if (FileExists(backup))
            LogHistory(QStringLiteral("The special products file has been backed up to ") + backup +
                       QStringLiteral(".  You may attempt to import it manually."));
    }
}

bool OnTheWebAvailable()
{
    return !WebPagePath().isEmpty();
}

void ShowOnTheWeb()
{
    LogHistory(QStringLiteral("User viewing OnTheWeb"));
    const QString page = WebPagePath();
    if (page.isEmpty()) {
        ReportMissing(QStringLiteral("Unable to find web file.  Can't display this information."));
        return;
    }
    OpenChecked(kWebPage, page);
}

QString PDFPath(const QString &name)
{
    QString path = name;
    if (!path.contains(QLatin1Char('.'))) path += QStringLiteral(".pdf");
    if (!HasFolder(path)) path = strAppPath + path;
    return sys::FindFixedPath(path);
}

QString VideoPath(const QString &name)
{
    // Only the name decides whether an extension is missing: a program folder with a "." in its
    // path still gets ".avi" added to a bare name.
    QString path = name;
    if (!path.contains(QLatin1Char('.'))) path += QStringLiteral(".avi");
    if (!HasFolder(path)) path = strAppPath + QStringLiteral("Videos/") + path;
    path = sys::FindFixedPath(path);
    return path;
}

void ShowPDF(const QString &name)
{
    const QString path = PDFPath(name);
    if (!FileExists(path)) {
        ReportMissing(QStringLiteral("Unable to find PDF file.  Can't display this information.  ") + path);
        return;
    }
    OpenPDFSheet(path);
}

void ShowShippedPDF(const QString &name)
{
    const QString path = PDFPath(name);
    if (!FileExists(path)) {
        // The log tells what the user asked for before the box that says it is missing: the error,
        // then the viewing line, both written while the message is still to come.
        const QString text = QStringLiteral("Unable to find PDF file.  Can't display this information.  ") + path;
        LogError(text);
        LogHistory(QStringLiteral("User viewing PDF file: ") + path);
        vb::MsgBox(text, vb::vbOKOnly + vb::vbExclamation, QStringLiteral("Internal Error"));
        return;
    }
    OpenPDFSheet(path);
}

void PlayVideo(const QString &name)
{
    const QString path = VideoPath(name);
    if (!FileExists(path)) {
        ReportMissing(QStringLiteral("Unable to find Video file.  Can't play video.  ") + path);
        return;
    }
    OpenChecked(kVideo, path);
}

} // namespace tb
