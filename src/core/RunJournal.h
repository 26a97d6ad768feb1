#pragma once
// A record of work under way that a kill would leave half done, for the next start to name or
// tidy. Each piece of work has a file of its own in the program folder's "Journal" folder
// ("<kind>-<process>-<n>.jsonl"), made when the work begins; each entry is one line of JSON,
// appended and synced before the step it announces, so a kill leaves every entry written before
// it whole (a line the kill cut is left out when read). The file goes when the work ends, done
// or failed: a failure has been told to the user by then. While the work runs the file is held by
// the use lock (ModDBFileLock.h), so a start of another copy of the program on this computer
// leaves it alone; an unheld journal at a start was left by a run that did not end.
//
// A journal that cannot be written never stops the work it records: the failure is logged as a
// warning and the work goes on unrecorded.
//
// Each write reports its file steps to FileStepHook (zModSafeFile.h) as "journal", so a test can
// stop the process there too.
#include <QJsonObject>
#include <QList>
#include <QString>
#include <memory>
#include <vector>

namespace tb {

class DBUseLock;

// The folder of the journals: "<program folder>Journal".
QString JournalFolder();

class RunJournal {
public:
    // `kind` names the work in the file's name (letters only: "bill", "csv").
    explicit RunJournal(const QString &kind);
    ~RunJournal();
    RunJournal(const RunJournal &) = delete;
    RunJournal &operator=(const RunJournal &) = delete;

    // Appends the entry and syncs it; the first entry makes the file.
    void Add(const QJsonObject &entry);

private:
    bool Open();
    QString kind_, path_;
    int fd_ = -1;
    bool failed_ = false;
};

// A journal a run left, with the use lock held on it so that no other start reads it too.
struct LeftJournal {
    LeftJournal();
    ~LeftJournal();
    LeftJournal(LeftJournal &&) noexcept;
    LeftJournal &operator=(LeftJournal &&) noexcept;
    QString path;
    QList<QJsonObject> entries;    // its whole lines, in order
    std::unique_ptr<DBUseLock> held;
};

// The journals of `kind` that runs left (no running program holds them), in the order they were
// made. The caller removes each once it is handled (RemoveLeftJournal).
std::vector<LeftJournal> LeftJournals(const QString &kind);
void RemoveLeftJournal(LeftJournal &journal);

} // namespace tb
