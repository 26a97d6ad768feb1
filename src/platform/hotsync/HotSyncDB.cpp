#include "platform/hotsync/HotSyncDB.h"
#include "platform/system/Clock.h"
#include "platform/vb/CodePage1252.h"
#include <QDir>
#include <QFile>

namespace tb::hotsync {
namespace {
[[noreturn]] void NoSuchRecord(int32_t id)
{
    throw vb::Error(5, QStringLiteral("Invalid procedure call or argument: no record with ID ") + QString::number(id));
}
} // namespace

RecordAdapter::RecordAdapter(QString path, PdbFile file) : path_(std::move(path)), file_(std::move(file)) {}

RecordAdapter::~RecordAdapter()
{
    try {
        Close();
    } catch (...) {
        // Nothing can be reported from here; callers that need to know call Close themselves.
    }
}

int32_t RecordAdapter::RecordCount() const { return int32_t(file_.Records.size()); }

void RecordAdapter::Position(int32_t index)
{
    position_ = index < 0 ? 0 : index;
    atEnd_ = false;
}

bool RecordAdapter::ReadNext(AdapterRecord &record)
{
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
    for (size_t i = 0; i < file_.Records.size(); ++i)
        if (int32_t(file_.Records[i].UniqueID) == recordID) return i;
    NoSuchRecord(recordID);
}

int32_t RecordAdapter::Write(int32_t recordID, int32_t attributes, int32_t category, const QByteArray &data)
{
    const uint8_t attr = uint8_t((attributes & 0xF0) | (category & kRecordCategoryMask));
    if (recordID == 0) {
        if (file_.Records.size() >= size_t(kPdbMaxRecords))
            throw vb::Error(6, QStringLiteral("Overflow: a handheld database holds at most 65535 records"));
        PdbRecord r{attr, file_.NextUniqueID(), data};
        file_.UniqueIDSeed = r.UniqueID + 1;
        file_.Records.push_back(r);
        changed_ = true;
        return int32_t(r.UniqueID);
    }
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
    if (!changed_) return;
    file_.ModificationDate = PdbSeconds(sys::Now());
    ++file_.ModificationNumber;
    WritePdbFile(path_, file_);
    changed_ = false;
}

HotSyncDB::HotSyncDB(HotSyncRun run, const QString &creatorID) : run_(std::move(run))
{
    const QByteArray code = vb::ToWindows1252(creatorID);
    if (code.size() == 4)
        creator_ = uint32_t(uint8_t(code[0])) << 24 | uint32_t(uint8_t(code[1])) << 16 | uint32_t(uint8_t(code[2])) << 8 |
                   uint32_t(uint8_t(code[3]));
}

void HotSyncDB::RequireRun() const
{
    if (!run_.IsValid()) throw vb::Error(5, QStringLiteral("Invalid procedure call or argument: no HotSync is running"));
}

QString HotSyncDB::PathOf(const QString &name) const
{
    RequireRun();
    if (!IsPlainFileName(name) || vb::ToWindows1252(name).size() > kPdbMaxNameBytes)
        throw vb::Error(5, QStringLiteral("Invalid procedure call or argument: database name ") + name);
    return HotSyncRoot(run_.Root).DeviceFolder(run_.User) + QLatin1Char('/') + name + QStringLiteral(".pdb");
}

void HotSyncDB::Log(const QString &text, int32_t activity, int32_t, int32_t flag2)
{
    RequireRun();
    QString line = text;
    line.replace(QLatin1String("\r\n"), QLatin1String(" ")).replace(QLatin1Char('\n'), QLatin1Char(' ')).replace(QLatin1Char('\r'), QLatin1Char(' '));
    line = line.trimmed();
    if (activity == 22) line.prepend(QStringLiteral("Error: "));
    if (flag2 == 0 && !openedMessage_.isNull() && line == openedMessage_) {
        openedMessage_ = QString();
        return;
    }
    openedMessage_ = flag2 != 0 ? line : QString();
    QFile f(HotSyncRoot(run_.Root).LogFile(run_.User));
    if (!f.open(QIODevice::WriteOnly | QIODevice::Append) || f.write((line + QLatin1Char('\n')).toUtf8()) < 0)
        throw vb::Error(75, QStringLiteral("Path/File access error: ") + f.fileName());
}

std::unique_ptr<RecordAdapter> HotSyncDB::Open(const QString &name)
{
    const QString path = PathOf(name);
    if (!QFile::exists(path)) throw vb::Error(53, QStringLiteral("File not found: the handheld has no database ") + name);
    if (creator_ == 0) throw vb::Error(5, QStringLiteral("Invalid procedure call or argument: no creator ID"));
    return std::make_unique<RecordAdapter>(path, ReadPdbFile(path, kDataType, creator_));
}

std::unique_ptr<RecordAdapter> HotSyncDB::Create(const QString &name)
{
    const QString path = PathOf(name);
    if (QFile::exists(path)) throw vb::Error(58, QStringLiteral("File already exists: ") + name);
    if (creator_ == 0) throw vb::Error(5, QStringLiteral("Invalid procedure call or argument: no creator ID"));
    PdbFile file;
    file.Name = vb::ToWindows1252(name);
    file.Type = kDataType;
    file.Creator = creator_;
    file.CreationDate = file.ModificationDate = PdbSeconds(sys::Now());
    QDir().mkpath(HotSyncRoot(run_.Root).DeviceFolder(run_.User));
    WritePdbFile(path, file);
    return std::make_unique<RecordAdapter>(path, file);
}

void HotSyncDB::Delete(const QString &name)
{
    const QString path = PathOf(name);
    if (!QFile::exists(path)) throw vb::Error(53, QStringLiteral("File not found: the handheld has no database ") + name);
    if (!QFile::remove(path)) throw vb::Error(75, QStringLiteral("Path/File access error: ") + path);
}

} // namespace tb::hotsync
