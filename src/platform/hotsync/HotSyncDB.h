#pragma once
// The handheld during a sync: its HotSync log and its databases, each opened through a record
// adapter that holds the database in memory and writes it back when it is released.
#include "platform/hotsync/HandheldFolder.h"
#include "platform/hotsync/HotSyncRoot.h"
#include "platform/hotsync/PdbFile.h"
#include <QByteArray>
#include <QSet>
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>

namespace tb::hotsync {

inline const uint32_t kDataType = FourCC("DATA");

// One record as a read gives it.
struct AdapterRecord {
    int32_t Index = -1;          // its place in the database, from 0
    int32_t RecordID = 0;        // the record's unique ID
    int32_t Attributes = 0;      // the flag bits (high four bits of the attribute byte)
    int32_t Category = 0;        // 0..15
    QByteArray Data;
};

class RecordAdapter {
public:
    // The database `fileName` of the handheld's device folder, read as `file`.
    RecordAdapter(HandheldFolder device, QString fileName, PdbFile file);
    ~RecordAdapter();            // saves a changed database; a failure there is lost, so call Close
    RecordAdapter(const RecordAdapter &) = delete;
    RecordAdapter &operator=(const RecordAdapter &) = delete;

    int32_t RecordCount() const;
    // The next ReadNext gives the record at that index.
    void Position(int32_t index);
    // The record at the position, moving past it; false (and AtEnd) when there is none.
    bool ReadNext(AdapterRecord &record);
    bool AtEnd() const { return atEnd_; }
    // Record ID 0 adds a record and answers its new ID; any other ID replaces that record (an
    // unknown ID raises). Raises beyond 65535 records.
    int32_t Write(int32_t recordID, int32_t attributes, int32_t category, const QByteArray &data);
    void Delete(int32_t recordID);     // an unknown ID raises
    QByteArray ReadAppInfo() const { return file_.AppInfo; }
    void WriteAppInfo(const QByteArray &block);
    QByteArray ReadSortInfo() const { return file_.SortInfo; }
    // When the handheld made this database (seconds since 1904): with the record IDs it tells one
    // copy of a table from a later one of the same name.
    uint32_t CreationDate() const { return file_.CreationDate; }
    void WriteSortInfo(const QByteArray &block);
    // Writes a changed database back (through a temporary file); raises when that fails.
    void Close();

private:
    size_t IndexOf(int32_t recordID) const;
    HandheldFolder device_;
    QString fileName_;
    PdbFile file_;
    int32_t position_ = 0;
    bool atEnd_ = false;
    bool changed_ = false;
};

class HotSyncDB {
public:
    // The databases of the run's user that carry this creator ID (four characters).
    HotSyncDB(HotSyncRun run, const QString &creatorID);

    // One entry in the HotSync log; activity 22 marks an error. An entry with flag 2 set (-1)
    // opens a message whose detail entry follows with the same text: the log shows the message
    // once. Raises when no HotSync is running.
    void Log(const QString &text, int32_t activity, int32_t flag1 = 0, int32_t flag2 = 0);
    // Who hears of a file of the handheld's folders that was refused (not a regular file), once
    // per path; by default an error entry in the HotSync log.
    using RefusalReporter = std::function<void(const RefusedFile &)>;
    void SetRefusalReporter(RefusalReporter reporter) { reporter_ = std::move(reporter); }

    // The handheld database of that name, of type "DATA" and this creator; raises when there is
    // none, it is damaged, it belongs to another creator or it is no regular file (RefusedFile).
    std::unique_ptr<RecordAdapter> Open(const QString &name);
    // A new empty database; raises when one of that name exists (RefusedFile when that is no
    // regular file).
    std::unique_ptr<RecordAdapter> Create(const QString &name);
    // Removes the database; raises when there is none.
    void Delete(const QString &name);

    QString PathOf(const QString &name) const;     // raises for a name that is not plain

private:
    void RequireRun() const;
    HandheldFolder Device() const;
    // Runs fn; a refused file is reported before the error goes on to the caller.
    template <class F> auto Guarded(F &&fn) -> decltype(fn());
    void Report(const RefusedFile &refused);
    HotSyncRun run_;
    RefusalReporter reporter_;
    QSet<QString> reported_;
    uint32_t creator_ = 0;
    QString openedMessage_;      // the last entry written with flag 2 set, until its detail comes
};

} // namespace tb::hotsync
