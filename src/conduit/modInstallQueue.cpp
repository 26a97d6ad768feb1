/*
 * Collects the paths of files meant for the handheld, packs them into one archive and puts that
 * archive into the HotSync user's install queue. Other steps fill the queue through
 * AddToCompressionQueue or QueueProgramFiles; PackAndInstall then runs BuildLoadArchive and, when
 * that succeeds, QueueInstallFile. Errors raised while queueing or building are turned into log
 * lines and a false result. When the archive cannot be built or queued, each queued file is noted
 * as not sent, which the sync summary reports later. The queue is shared by the whole run and is
 * not emptied by packing, so ClearCompressionQueue has to come before the next run.
 */
#include "conduit/modInstallQueue.h"
#include "conduit/modConduitGlobals.h"
#include "conduit/modConduitLog.h"
#include "conduit/modConduitStatus.h"
#include "conduit/modHotSyncLog.h"
#include "conduit/modSyncSummary.h"
#include "conduit/modUpload.h"
#include "core/ModSettings.h"
#include "core/zModGeneral.h"
#include "core/zModStatus.h"
#include "platform/hotsync/ArchiveBuilder.h"
#include "platform/hotsync/HotSyncRoot.h"
#include "platform/vb/ErrorText.h"
#include "platform/vb/VbError.h"
#include <QDir>
#include <QFileInfo>
#include <exception>

namespace tb {
namespace {

QStringList g_queue;

// The error's own text, whatever raised it.
template <class F> bool Catch(F &&fn, QString &text)
{
    // The text is written only on failure, so callers read it only after a false result. The last
    // handler keeps exceptions of any other type from passing through.
    try {
        fn();
        return true;
    } catch (const vb::Error &e) {
        text = e.Description;
    } catch (const std::exception &e) {
        text = QString::fromLocal8Bit(e.what());
    } catch (...) {
        text = QStringLiteral("unknown error");
    }
    return false;
}

// The file of that name in the folder, found without regard to case; the name as given when
// there is none.
QString FindWithoutCase(const QString &folder, const QString &name)
{
    // The exact name wins. Otherwise the folder is searched and the path comes back with the
    // spelling found on disk, which matters where file names are case-sensitive: asking for
    // "Filez.PRC" can give "filez.prc".
    const QString exact = folder + name;
    if (QFileInfo(exact).isFile()) return exact;
    for (const QString &entry : QDir(folder).entryList(QDir::Files | QDir::Hidden))
        if (entry.compare(name, Qt::CaseInsensitive) == 0) return folder + entry;
    return exact;
}

// Nothing of the queue reaches the handheld: each of its lists (or program files) is not sent.
void NoteQueuedFilesNotSent()
{
    // The summary names a file without its folder and last extension: "Palm/Filez.PRC" is noted as
    // "Filez".
    for (const QString &path : g_queue) NoteTable(TableOutcome::NotSent, QFileInfo(path).completeBaseName());
}

hotsync::HotSyncRoot SyncRoot() { return hotsync::HotSyncRoot(CurrentHotSyncRun().Root); }

} // namespace

const QStringList &CompressionQueue() { return g_queue; }
void ClearCompressionQueue() { g_queue.clear(); }
// Paths are compared as exact text, so two spellings of one file count as two entries.
bool CompressionQueueHolds(const QString &path) { return g_queue.contains(path); }

void AddToCompressionQueue(const QString &path)
{
    if (CompressionQueueHolds(path)) throw vb::Error(vb::errKeyInUse, QStringLiteral("This key is already associated with an element of this collection"));
    g_queue << path;
}

QString FormatFileSize(qint64 bytes)
{
    QString digits = QString::number(bytes < 0 ? -bytes : bytes);
    // Commas go in from the right, so an insertion never shifts the positions still to come:
    // 1234567 has 7 digits, giving a comma at 4 and then at 1, "1,234,567". Stopping at 0 keeps
    // 123456 from becoming ",123,456". The sign is put back afterwards so that it does not count
    // as a digit.
    for (qsizetype at = digits.size() - 3; at > 0; at -= 3) digits.insert(at, QLatin1Char(','));
    return bytes < 0 ? QLatin1Char('-') + digits : digits;
}

void QueueProgramFiles()
{
    const QString folder = strAppPath + QStringLiteral("Palm/");
    // The settings name the handheld program; only its file name counts, so a queued program
    // file always lies in the "Palm" folder.
    const QStringList names{GetFileNamePart(strPDAFile), QStringLiteral("Filez.PRC"), QStringLiteral("PDB_View.prc")};
    for (const QString &name : names) {
        const QString path = folder + name;
        QString error;
        const bool ok = Catch(
            [&] {
                // The spelling found on disk is what gets checked and queued, so the test for a
                // file already queued compares like with like.
                const QString found = FindWithoutCase(folder, name);
                // With an empty program file name the path is the folder itself, so the name is
                // tested first. A file that is not found gives a status line, and the loop goes on
                // to the next name.
                if (name.isEmpty() || !FileExists(found)) {
                    HotSyncLogStatus(QStringLiteral("Could not compress and update PDA - file not found: ") + path);
                } else if (CompressionQueueHolds(found)) {
                    // This happens, for example, when strPDAFile itself names "Filez.PRC". Without
                    // the test, AddToCompressionQueue would raise error 457 and end the whole
                    // loop.
                    HotSyncLogStatus(QStringLiteral("Already queued to compress ") + found);
                } else {
                    AddToCompressionQueue(found);
                    TB_Conduit::StatusLog(QStringLiteral("Queued to compress ") + found + QStringLiteral(" (") +
                                              FormatFileSize(QFileInfo(found).size()) + QStringLiteral(" bytes)"),
                                          true);
                }
            },
            error);
        if (!ok) {
            // An error raised for one name ends the loop: names after it are not tried, while
            // files queued before it stay in the queue.
            ConduitLogError(QStringLiteral("Unable to queue ") + path + QStringLiteral(" for compression and download to PDA ") +
                            strHotSyncUser +
                            QStringLiteral(" - please use the PDA configuration menu to download all files manually.  ") + error);
            ResetStatusProgress();
            return;
        }
    }
    ResetStatusProgress();
}

bool QueueInstallFile(const QString &path)
{
    // The returns inside the lambda leave only the lambda, and Catch still gives true for them.
    // This flag is what tells a rejected file from a queued one.
    bool queued = false;
    QString error;
    const bool ok = Catch(
        [&] {
            LetEventsRun();
            if (!FileExists(path)) {
                ConduitLogError(QStringLiteral("File to queue to PDA does not exist - ") + path);
                return;
            }
            const qint64 size = QFileInfo(path).size();
            // An empty file is turned down before the install queue is touched, so a waiting file
            // of the same name stays there.
            if (size < 1) {
                ConduitLogError(QStringLiteral("File to queue to PDA has invalid file size ") + QString::number(size) +
                                QStringLiteral(" - ") + path);
                return;
            }
            if (strHotSyncUser.isEmpty()) {
                ConduitLogError(QStringLiteral("Blank User ID - can't queue file to PDA - ") + path);
                return;
            }
            const hotsync::HotSyncRoot root = SyncRoot();
            const int32_t userID = hotsync::UserRegistry(root.RegistryFile()).UserID(strHotSyncUser);
            hotsync::InstallQueue queue(root);
            // The old entry has to go before Add puts the new one in. A failed removal is passed
            // over, and Add is tried all the same.
            IgnoreErrors([&] {
                ConduitLogExtended(QStringLiteral("Deleting any old file in queue"));
                queue.Remove(userID, GetFileNamePart(path));
            });
            HotSyncLogStatus(QStringLiteral("Queueing ") + path + QStringLiteral(" (") + FormatFileSize(size) +
                             QStringLiteral(" bytes) to Palm User Name ") + strHotSyncUser + QStringLiteral(" as Palm ID ") +
                             QString::number(userID));
            TB_Conduit::StatusLog(QStringLiteral("Queueing ") + path + QStringLiteral(" (") + FormatFileSize(QFileInfo(path).size()) +
                                      QStringLiteral(" bytes)"),
                                  false);
            queue.Add(userID, path);
            // Set only once Add has returned, so an error raised by Add leaves the result false.
            queued = true;
            ResetStatusProgress();
        },
        error);
    if (!ok) {
        ConduitLogError(QStringLiteral("Unable to queue ") + path + QStringLiteral(" to download to PDA ") + strHotSyncUser +
                        QStringLiteral(".  ") + error);
        ResetStatusProgress();
        return false;
    }
    return queued;
}

bool BuildLoadArchive(const QStringList &queue, const QString &archivePath, const QString &archiveName)
{
    QString error;
    const bool ok = Catch(
        [&] {
            hotsync::ArchiveBuilder archive;
            archive.Create(archivePath, QStringLiteral("Dragonball"), archiveName, QStringLiteral("1.0.0.0"), QStringLiteral("ASFX"));
            archive.Option(QStringLiteral("autodelete"), QStringLiteral("true"));
            // The archive takes the files in queue order, and nothing is reported as built until
            // Build has returned without an error.
            for (const QString &path : queue) archive.Add(path, QString());
            archive.Build();
        },
        error);
    if (!ok) ConduitLogError(QStringLiteral("Error compressing files - ") + error);
    return ok;
}

void PackAndInstall()
{
    HotSyncLogStatus(QStringLiteral("Compressing data to send to the PDA"));
    if (CompressionQueue().isEmpty()) {
        HotSyncLog(QStringLiteral("No files need to be compressed"));
        return;
    }
    if (BuildLoadArchive(CompressionQueue(), strLoadArchiveFile, QStringLiteral("TBLoad"))) {
        ConduitKillPoint(QStringLiteral("TBLoad:built"));
        HotSyncLogStatus(QStringLiteral("Compression complete, installing to PDA"));
        // QueueInstallFile has already logged the particular reason when it gives false; the
        // HotSync error below tells the user what that means for the handheld.
        const bool queued = QueueInstallFile(strLoadArchiveFile);
        ConduitKillPoint(QStringLiteral("TBLoad:queued"));
        if (!queued) {
            HotSyncLogError(QStringLiteral("Install error - Unable to install compressed file - PDA not updated!"));
            // These notes make ListNotSent true and have to be made before WriteSyncSummary runs,
            // or the summary would not name the files.
            NoteQueuedFilesNotSent();
        }
    } else {
        HotSyncLogError(QStringLiteral("Compression error - Unable to compress file - PDA not updated!"));
        NoteQueuedFilesNotSent();
    }
}

} // namespace tb
