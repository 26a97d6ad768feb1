/*
 * Clears away what a killed run left of its printed outputs, passing by files that a running
 * program still holds. RemoveLeftOutputWorkFiles collects the output folders, then works through
 * the journaled JPEG sets, the folders themselves and the journaled CSV paths. Two levels of lock
 * guard this: a run holds a folder's marker shared through OutputFolderInUse while CleanFolder
 * needs it exclusively, and RemoveUnlessHeld takes each file's own lock before deleting it.
 */
#include "core/OutputWorkFiles.h"

#include "core/ModDBFileLock.h"
#include "core/ModSettings.h"
#include "core/RunJournal.h"
#include "core/zModLog.h"
#include "platform/system/NewFiles.h"
#include "platform/vb/ErrorText.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <algorithm>
#include <QRegularExpression>
#include <fcntl.h>
#include <unistd.h>

namespace tb {

namespace {

// Both sides of the lock must use this same name. It does not match WorkFileName, so the clean-up
// never deletes the marker itself.
const QString kMarker = QStringLiteral(".tallybay-outputs.lock");

// "<name>.pdf.part", "<name>_2.jpg.part", "<name>.csv.tmp1f3a", "<name>.txt.tmp9c": the work
// files of the outputs, never a file of the user's own kind.
const QRegularExpression &WorkFileName()
{
    // The pattern is anchored at both ends: "x.csv.tmp12ab" matches, while "x.csv.tmpold" (not
    // hex) and a finished "x.csv" do not.
    static const QRegularExpression re(QStringLiteral(R"(^.+\.(pdf|jpg|csv|txt)(\.part|\.tmp[0-9a-f]{1,8})$)"),
                                       QRegularExpression::CaseInsensitiveOption);
    return re;
}

// Removes the file unless a running program holds it; true when it is gone.
bool RemoveUnlessHeld(const QFileInfo &f)
{
    // isFile follows links, so a link to a regular file would pass without the separate test.
    if (f.isSymLink() || !f.isFile()) return false;
    // The probe lives until the function returns, so the lock is still held while the file is
    // deleted.
    DBUseLock probe;
    if (!probe.AcquireExclusive(f.absoluteFilePath())) return false;
    return QFile::remove(f.absoluteFilePath());
}

void TellRemoved(const QString &folder, int removed)
{
    if (removed == 0) return;
    LogHistory(QStringLiteral("Removed ") + QString::number(removed) + QStringLiteral(" unfinished output file(s) left in ") +
               QDir::toNativeSeparators(folder) + QStringLiteral(" by an interrupted run"));
}

void CleanFolder(const QString &folder)
{
    const QDir dir(folder);
    // An empty path must stop here, because QDir takes it as the current directory.
    if (folder.isEmpty() || !dir.exists()) return;
    // A run of another workstation staging its files here now holds the marker.
    DBUseLock marker;
    if (!marker.AcquireExclusive(dir.filePath(kMarker))) return;
    int removed = 0;
    // The name is tested first, so no lock is tried on a file that is not a work file.
    for (const QFileInfo &f : dir.entryInfoList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot))
        if (WorkFileName().match(f.fileName()).hasMatch() && RemoveUnlessHeld(f)) ++removed;
    TellRemoved(folder, removed);
}

// The work files of one CSV path a killed run was writing.
void CleanCsvPath(const QString &path)
{
    const QFileInfo target(path);
    const QDir dir = target.absoluteDir();
    int removed = 0;
    const QString name = target.fileName();
    for (const QFileInfo &f : dir.entryInfoList({name + QStringLiteral(".tmp*"), name + QStringLiteral(".part")},
                                                QDir::Files | QDir::Hidden)) {
        // What follows the CSV's own name decides: for "May.csv", "May.csv.tmp3f" leaves ".tmp3f"
        // and qualifies, but "May.csv.tmpold" passes the listing filter and is kept.
        const QString rest = f.fileName().mid(name.size());
        static const QRegularExpression workSuffix(QStringLiteral(R"(^(\.part|\.tmp[0-9a-f]{1,8})$)"));
        if (workSuffix.match(rest).hasMatch() && RemoveUnlessHeld(f)) ++removed;
    }
    TellRemoved(dir.absolutePath(), removed);
}

// The pages of one JPEG set a kill cut among its renames: unless every page made it, those that
// did are removed (their work files go with the folder's clean-up).
void RemoveCutSet(const QJsonArray &pages)
{
    QStringList paths;
    for (const QJsonValue &v : pages) paths << v.toString();
    // With three pages journaled and two in place, both are deleted and logged as 2 of the 3. With
    // all three in place nothing is touched.
    if (paths.isEmpty() || std::all_of(paths.begin(), paths.end(), [](const QString &p) { return QFileInfo(p).isFile(); })) return;
    int removed = 0;
    for (const QString &p : paths)
        if (QFileInfo(p).isFile() && QFile::remove(p)) ++removed;
    if (removed > 0)
        LogHistory(QStringLiteral("Removed ") + QString::number(removed) + QStringLiteral(" of the ") + QString::number(paths.size()) +
                   QStringLiteral(" JPEG pages of ") + QDir::toNativeSeparators(paths.first()) +
                   QStringLiteral(", a copy an interrupted run did not finish"));
}

} // namespace

bool IsOutputWorkFileName(const QString &fileName) { return WorkFileName().match(fileName).hasMatch(); }

OutputFolderInUse::OutputFolderInUse(const QString &folder)
{
    const QString path = QDir(folder).filePath(kMarker);
    // This open only makes sure the marker exists before it is locked. If it fails, as in a
    // missing or read-only folder, the object holds nothing and the run goes on.
    const int made = sys::OpenFile(QFile::encodeName(path), O_RDWR | O_CREAT | O_CLOEXEC);
    if (made < 0) return;
    ::close(made);
    held_.AcquireShared(path, 2000);
}

void RemoveLeftOutputWorkFiles()
{
    QStringList folders;
    for (const QString &f : {strROPDFPath, strROJPGPath, strPOPDFPath, strPOJPGPath, strReportPDFPath, strReportJPGPath,
                             strAppPath + QStringLiteral("CCC"), strAppPath + QStringLiteral("Reports")}) {
        if (f.isEmpty()) continue;
        // Canonical paths make two settings that reach one folder, even through a link, count
        // once. A folder that does not exist gives an empty path and is left out.
        const QString canonical = QFileInfo(f).canonicalFilePath();
        if (!canonical.isEmpty() && !folders.contains(canonical)) folders << canonical;
    }
    for (LeftJournal &journal : LeftJournals(kJpegSetJournal)) {
        IgnoreErrors([&] {
            for (const QJsonObject &entry : journal.entries) RemoveCutSet(entry.value(QStringLiteral("pages")).toArray());
        });
        // The journal goes only after its pages were handled, so a kill during the clean-up leaves
        // it for another try.
        RemoveLeftJournal(journal);
    }
    for (const QString &folder : folders) IgnoreErrors([&] { CleanFolder(folder); });
    for (LeftJournal &journal : LeftJournals(kCsvJournal)) {
        for (const QJsonObject &entry : journal.entries) {
            const QString path = entry.value(QStringLiteral("path")).toString();
            // Errors are ignored path by path, so one that fails does not keep the next from being
            // cleaned.
            if (!path.isEmpty()) IgnoreErrors([&] { CleanCsvPath(path); });
        }
        RemoveLeftJournal(journal);
    }
}

} // namespace tb
