/*
 * Gives a sync conduit record-level access to the databases on a handheld's device folder and a
 * way to write to the sync log. Opening or creating a database parses or builds the whole file in
 * memory and hands it to an adapter; reads, writes and deletes then touch only that copy, and the
 * file is replaced when the adapter closes with changes pending. All of it needs a valid run. File
 * work goes through a wrapper that reports a refused file once and still passes the error on.
 */
#include "platform/hotsync/HotSyncDB.h"
#include "platform/system/Clock.h"
#include "platform/vb/CodePage1252.h"
#include "platform/vb/ErrorText.h"
#include <QFileInfo>

namespace tb::hotsync {
namespace {
// Being noreturn, this lets IndexOf end in a call to it without a return value.
[[noreturn]] void NoSuchRecord(int32_t id)
{
    throw vb::Error(vb::errInvalidCall, QStringLiteral("Invalid procedure call or argument: no record with ID ") + QString::number(id));
}
} // namespace

RecordAdapter::RecordAdapter(HandheldFolder device, QString fileName, PdbFile file)
    : device_(std::move(device)), fileName_(std::move(fileName)), file_(std::move(file))
{
}

RecordAdapter::~RecordAdapter()
{
    // Nothing can be reported from here; callers that need to know call Close themselves.
    IgnoreErrors([this] { Close(); });
}

int32_t RecordAdapter::RecordCount() const { return int32_t(file_.Records.size()); }

// Moves the read cursor, which is the index of the record the next ReadNext returns. A negative
// index becomes 0; one past the end is kept, and the next ReadNext then answers false.
void RecordAdapter::Position(int32_t index)
{
    position_ = index < 0 ? 0 : index;
    atEnd_ = false;
}

bool RecordAdapter::ReadNext(AdapterRecord &record)
{
    // The end flag is set by a read that finds nothing, not by reading the last record: with 3
    // records the third call still answers true and the fourth sets it.
    if (position_ >= RecordCount()) {
        atEnd_ = true;
        return false;
    }
    const PdbRecord &r = file_.Records[size_t(position_)];
    record = AdapterRecord{position_, int32_t(r.UniqueID), r.Attributes & 0xF0, r.Attributes & kRecordCategoryMask, r.Data};
    ++position_;
    atEnd_ = false;
    return true;
}

size_t RecordAdapter::IndexOf(int32_t recordID) const
{
    // A linear search, so each write to an existing record or delete costs time in proportion to
    // the record count.
    for (size_t i = 0; i < file_.Records.size(); ++i)
        if (int32_t(file_.Records[i].UniqueID) == recordID) return i;
    NoSuchRecord(recordID);
}

int32_t RecordAdapter::Write(int32_t recordID, int32_t attributes, int32_t category, const QByteArray &data)
{
    // One byte holds both parts: the flags keep only their high four bits (0x4F gives 0x40) and
    // the category is masked, so neither can spill into the other.
    const uint8_t attr = uint8_t((attributes & 0xF0) | (category & kRecordCategoryMask));
    if (recordID == 0) {
        if (file_.Records.size() >= size_t(kPdbMaxRecords))
            throw vb::Error(vb::errOverflow, QStringLiteral("Overflow: a handheld database holds at most 65535 records"));
        PdbRecord r{attr, file_.NextUniqueID(), data};
        // Moves the seed past the ID just given; it is saved with the file.
        file_.UniqueIDSeed = r.UniqueID + 1;
        file_.Records.push_back(r);
        changed_ = true;
        return int32_t(r.UniqueID);
    }
    // IndexOf raises for an unknown ID before anything is altered. Attributes, category and data
    // are all replaced, so a caller must pass back what it wants kept.
    PdbRecord &r = file_.Records[IndexOf(recordID)];
    r.Attributes = attr;
    r.Data = data;
    changed_ = true;
    return recordID;
}

void RecordAdapter::Delete(int32_t recordID)
{
    const size_t at = IndexOf(recordID);
    file_.Records.erase(file_.Records.begin() + qsizetype(at));
    // Keeps a read loop from skipping a record. After reading index 2 the cursor is 3; deleting
    // index 2 shifts the old record 3 down to 2, and the cursor follows it. A deletion at or after
    // the cursor leaves it alone.
    if (position_ > int32_t(at)) --position_;
    changed_ = true;
}

void RecordAdapter::WriteAppInfo(const QByteArray &block)
{
    file_.AppInfo = block;
    changed_ = true;
}

void RecordAdapter::WriteSortInfo(const QByteArray &block)
{
    file_.SortInfo = block;
    changed_ = true;
}

void RecordAdapter::Close()
{
    // Without changes the file and its modification date and number stay untouched, so a second
    // Close, such as the destructor's, does nothing.
    if (!changed_) return;
    file_.ModificationDate = PdbSeconds(sys::Now());
    ++file_.ModificationNumber;
    device_.Write(fileName_, SerializePdb(file_));
    // Cleared only once the write has succeeded: if it raises, the changes stay pending and a
    // later Close tries again.
    changed_ = false;
}

HotSyncDB::HotSyncDB(HotSyncRun run, const QString &creatorID) : run_(std::move(run))
{
    const QByteArray code = vb::ToWindows1252(creatorID);
    // Packs the four bytes with the first character highest, so "DATA" becomes 0x44415441. An ID
    // of another length sets nothing here; Open and Create raise when the creator is 0.
    if (code.size() == 4)
        creator_ = uint32_t(uint8_t(code[0])) << 24 | uint32_t(uint8_t(code[1])) << 16 | uint32_t(uint8_t(code[2])) << 8 |
                   uint32_t(uint8_t(code[3]));
}

void HotSyncDB::RequireRun() const
{
    if (!run_.IsValid()) throw vb::Error(vb::errInvalidCall, QStringLiteral("Invalid procedure call or argument: no HotSync is running"));
}

HandheldFolder HotSyncDB::Device() const
{
    RequireRun();
    return HandheldFolder(run_.Root, run_.User, HandheldFolder::Kind::Device);
}

QString HotSyncDB::PathOf(const QString &name) const
{
    RequireRun();
    // The length is measured in Windows-1252 bytes, as the name is stored in the database header,
    // and without the ".pdb" suffix.
    if (!IsPlainFileName(name) || vb::ToWindows1252(name).size() > kPdbMaxNameBytes)
        throw vb::Error(vb::errInvalidCall, QStringLiteral("Invalid procedure call or argument: database name ") + name);
    return Device().PathOf(name + QStringLiteral(".pdb"));
}

void HotSyncDB::Report(const RefusedFile &refused)
{
    if (reported_.contains(refused.Path)) return;
    // Marked before reporting, so a report that fails is not repeated for the same path.
    reported_.insert(refused.Path);
    try {
        if (reporter_) reporter_(refused);
        else Log(refused.Description, 22);
    } catch (const vb::Error &) {
        // The refusal itself still reaches the caller.
    }
}

// Runs file work and reports a refusal on its way out; other errors pass through unreported. Log
// stays outside this wrapper, so a refused log file cannot lead back into Report.
template <class F> auto HotSyncDB::Guarded(F &&fn) -> decltype(fn())
{
    try {
        return fn();
    } catch (const RefusedFile &refused) {
        Report(refused);
        throw;
    }
}

void HotSyncDB::Log(const QString &text, int32_t activity, int32_t, int32_t flag2)
{
    RequireRun();
    QString line = text;
    // Keeps an entry on one line of the log. The pair is replaced first so that a Windows line
    // break becomes one space, not two.
    line.replace(QLatin1String("\r\n"), QLatin1String(" ")).replace(QLatin1Char('\n'), QLatin1Char(' ')).replace(QLatin1Char('\r'), QLatin1Char(' '));
    line = line.trimmed();
    if (activity == 22) line.prepend(QStringLiteral("Error: "));
    // A line logged with a nonzero flag2 is written and remembered; if the very next call repeats
    // it with flag2 0, that repeat is dropped, once. Any other line in between clears the memory.
    // The comparison sees the trimmed text with its "Error: " prefix.
    if (flag2 == 0 && !openedMessage_.isNull() && line == openedMessage_) {
        openedMessage_ = QString();
        return;
    }
    openedMessage_ = flag2 != 0 ? line : QString();
    const HotSyncRoot root(run_.Root);
    HandheldFolder(root.Folder(), run_.User, HandheldFolder::Kind::User)
        .Append(QFileInfo(root.LogFile(run_.User)).fileName(), (line + QLatin1Char('\n')).toUtf8());
}

std::unique_ptr<RecordAdapter> HotSyncDB::Open(const QString &name)
{
    // PathOf is called for its checks on the run and the name; only the file name is kept, since
    // the folder class builds its own paths.
    const QString file = QFileInfo(PathOf(name)).fileName();
    return Guarded([&] {
        const HandheldFolder device = Device();
        if (!device.Exists(file)) throw vb::Error(vb::errFileNotFound, QStringLiteral("File not found: the handheld has no database ") + name);
        if (creator_ == 0) throw vb::Error(vb::errInvalidCall, QStringLiteral("Invalid procedure call or argument: no creator ID"));
        PdbFile pdb = ParsePdb(device.Read(file), device.PathOf(file), kDataType, creator_);
        return std::make_unique<RecordAdapter>(device, file, std::move(pdb));
    });
}

std::unique_ptr<RecordAdapter> HotSyncDB::Create(const QString &name)
{
    const QString file = QFileInfo(PathOf(name)).fileName();
    return Guarded([&] {
        const HandheldFolder device = Device();
        // Exists also answers true for a folder or a dangling link. Those take the Read path, so
        // the caller gets the refusal instead of a plain "already exists".
        if (device.Exists(file)) {
            if (!device.IsFile(file)) device.Read(file);     // refuses it, naming it
            throw vb::Error(vb::errFileExists, QStringLiteral("File already exists: ") + name);
        }
        if (creator_ == 0) throw vb::Error(vb::errInvalidCall, QStringLiteral("Invalid procedure call or argument: no creator ID"));
        PdbFile pdb;
        pdb.Name = vb::ToWindows1252(name);
        pdb.Type = kDataType;
        pdb.Creator = creator_;
        pdb.CreationDate = pdb.ModificationDate = PdbSeconds(sys::Now());
        // The empty database is written before the adapter is made, so a failure to write surfaces
        // here and the name is taken from now on.
        device.Write(file, SerializePdb(pdb));
        return std::make_unique<RecordAdapter>(device, file, std::move(pdb));
    });
}

// An adapter still open on this database holds its own copy, and closing it with changes would
// make the file again, so close it first.
void HotSyncDB::Delete(const QString &name)
{
    const QString file = QFileInfo(PathOf(name)).fileName();
    Guarded([&] {
        const HandheldFolder device = Device();
        if (!device.Exists(file)) throw vb::Error(vb::errFileNotFound, QStringLiteral("File not found: the handheld has no database ") + name);
        device.Remove(file);
    });
}

} // namespace tb::hotsync
