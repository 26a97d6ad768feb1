/*
 * Keeps a synced, append-only record of work under way and reads back the records of runs that
 * never finished. Add creates the file on first use through Open, which also locks it, and the
 * destructor deletes it, so a journal that is present but unlocked marks an interrupted run.
 * LeftJournals returns such files with their locks held, and the caller ends each with
 * RemoveLeftJournal.
 */
#include "core/RunJournal.h"

#include "core/ModDBFileLock.h"
#include "core/ModSettings.h"
#include "core/zModLog.h"
#include "core/zModSafeFile.h"
#include "platform/system/NewFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace tb {

namespace {

// Shared by all journals of the process and atomic, so two made at once on different threads still
// get different numbers.
std::atomic<int> g_journalsMade{0};

void Step(const QString &path)
{
    if (FileStepHook) FileStepHook("journal", path);
}

// Syncing a file does not by itself store its name; that takes a sync of the folder holding it.
bool SyncFolder(FileLayer &fs, const QString &folder)
{
    const int fd = fs.Open(QFile::encodeName(folder), O_DIRECTORY | O_RDONLY | O_CLOEXEC, 0);
    if (fd < 0) return false;
    const bool ok = fs.Sync(fd) == 0;
    fs.Close(fd);
    return ok;
}

} // namespace

// strAppPath already ends in "/", so no separator is added.
QString JournalFolder() { return strAppPath + QStringLiteral("Journal"); }

RunJournal::RunJournal(const QString &kind) : kind_(kind) {}

RunJournal::~RunJournal()
{
    // No descriptor means no entry was ever added or Open failed, and either way there is no file
    // to delete.
    if (fd_ < 0) return;
    FileLayer &fs = CurrentFileLayer();
    // The name goes first: while the descriptor is open the lock keeps a start off the file.
    fs.Remove(QFile::encodeName(path_));
    fs.Close(fd_);
}

bool RunJournal::Open()
{
    if (fd_ >= 0) return true;
    // A failure is final for this object: later entries return quietly here, and the warning is
    // logged once.
    if (failed_) return false;
    FileLayer &fs = CurrentFileLayer();
    const QString folder = JournalFolder();
    QString why;
    if (!sys::MakePath(folder, &why)) {
        why = QStringLiteral("cannot make the folder ") + folder + QStringLiteral(" (") + why + QLatin1Char(')');
    } else {
        // A journal kept from an earlier run (a bill the start still names) may hold the name a
        // reused process ID gives: the next number is taken then.
        for (int tries = 0; tries < 1000; ++tries) {
            path_ = folder + QLatin1Char('/') + kind_ + QLatin1Char('-') + QString::number(::getpid()) + QLatin1Char('-') +
                    QString::number(++g_journalsMade) + QStringLiteral(".jsonl");
            Step(path_);
            // O_EXCL refuses a name that exists: if "csv-4711-1.jsonl" is there, the loop goes on
            // to "csv-4711-2.jsonl". An error other than EEXIST ends the loop at once.
            fd_ = fs.Open(QFile::encodeName(path_), O_WRONLY | O_CREAT | O_EXCL | O_APPEND | O_CLOEXEC, 0666);
            if (fd_ >= 0 || errno != EEXIST) break;
        }
        if (fd_ < 0) why = path_ + QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(errno));
        else if (!HoldForUse(fd_)) why = path_ + QStringLiteral(": cannot hold it in use");
        if (why.isEmpty()) {
            // The new name itself must outlast a power cut, or the entries would go with it.
            Step(folder);
            if (!SyncFolder(fs, folder)) why = folder + QStringLiteral(": cannot sync it");
        }
    }
    if (why.isEmpty()) return true;
    // A file that was made but could not be locked or synced is taken away again, and fd_ goes
    // back to -1 so the destructor leaves it alone.
    if (fd_ >= 0) {
        fs.Remove(QFile::encodeName(path_));
        fs.Close(fd_);
        fd_ = -1;
    }
    failed_ = true;
    LogWarning(QStringLiteral("The work under way could not be recorded in case the program stops - ") + why);
    return false;
}

void RunJournal::Add(const QJsonObject &entry)
{
    if (!Open()) return;
    FileLayer &fs = CurrentFileLayer();
    // Compact JSON escapes line breaks inside texts, so the added newline is the only one and
    // LeftJournals can split on it.
    const QByteArray line = QJsonDocument(entry).toJson(QJsonDocument::Compact) + '\n';
    Step(path_);
    const char *p = line.constData();
    size_t left = size_t(line.size());
    // A write may take only part of the line, so the loop goes on from where it stopped and
    // repeats a call that a signal interrupted.
    while (left > 0) {
        const ssize_t n = fs.Write(fd_, p, left);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        p += n;
        left -= size_t(n);
    }
    Step(path_);
    if (left > 0 || fs.Sync(fd_) != 0)
        LogWarning(QStringLiteral("The work under way could not be recorded in case the program stops - ") + path_ +
                   QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(errno)));
}

// These are defaulted here, where DBUseLock is a complete type; the header only declares it, and
// unique_ptr needs the full type to delete it.
LeftJournal::LeftJournal() = default;
LeftJournal::~LeftJournal() = default;
LeftJournal::LeftJournal(LeftJournal &&) noexcept = default;
LeftJournal &LeftJournal::operator=(LeftJournal &&) noexcept = default;

std::vector<LeftJournal> LeftJournals(const QString &kind)
{
    std::vector<LeftJournal> out;
    QFileInfoList files = QDir(JournalFolder()).entryInfoList({kind + QStringLiteral("-*.jsonl")}, QDir::Files | QDir::Hidden);
    // Oldest last change first, going by the file's modification time and not by the number in its
    // name.
    std::sort(files.begin(), files.end(),
              [](const QFileInfo &a, const QFileInfo &b) { return a.lastModified() < b.lastModified(); });
    for (const QFileInfo &f : files) {
        LeftJournal j;
        j.path = f.absoluteFilePath();
        j.held = std::make_unique<DBUseLock>();
        // A running program still writes it.
        if (f.isSymLink() || !j.held->AcquireExclusive(j.path)) continue;
        QFile in(j.path);
        // Skipping destroys j and leaves the file where it is, so a later start can try it again.
        if (!in.open(QIODevice::ReadOnly)) continue;
        for (const QByteArray &line : in.readAll().split('\n')) {
            const QJsonDocument doc = QJsonDocument::fromJson(line);
            // The empty piece after the last newline and a line cut short both fail to parse as an
            // object and drop out here.
            if (doc.isObject()) j.entries << doc.object();
        }
        out.push_back(std::move(j));
    }
    return out;
}

void RemoveLeftJournal(LeftJournal &journal)
{
    // Deleted while still locked, so no other start can pick the journal up between the two steps.
    QFile::remove(journal.path);
    if (journal.held) journal.held->Release();
}

} // namespace tb
