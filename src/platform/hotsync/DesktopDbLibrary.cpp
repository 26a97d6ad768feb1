/*
 * Keeps handheld databases in memory under integer handles while records are added to them. A new
 * one goes through Create, Define and EndDefine; after that each record takes NewRecord, Fill and
 * Add, or a single AddEncoded. Added records reach the disk only in Close, and Discard gives them
 * up. Open and Create answer 0 for failure, while a call out of order or with an unknown handle
 * raises an error.
 */
#include "platform/hotsync/DesktopDbLibrary.h"
#include "platform/system/Clock.h"
#include "platform/vb/CodePage1252.h"
#include <QFile>
#include <QFileInfo>

namespace tb::hotsync {
namespace {
[[noreturn]] void InvalidCall(const QString &why)
{
    throw vb::Error(vb::errInvalidCall, QStringLiteral("Invalid procedure call or argument: ") + why);
}
} // namespace

DesktopDbLibrary::DesktopDbLibrary(const RecordFormat &format) : format_(format) {}

// Reads "name type" pairs parted by commas: "ID integer, Name  text" gives two fields, extra
// spaces being dropped. An empty text or a trailing comma leaves a piece without two words and
// raises. The type word is not checked here.
std::vector<RecordFormat::Field> DesktopDbLibrary::ParseSchemaText(const QString &schemaText)
{
    std::vector<RecordFormat::Field> fields;
    for (const QString &pair : schemaText.split(QLatin1Char(','))) {
        const QStringList parts = pair.simplified().split(QLatin1Char(' '));
        if (parts.size() != 2 || parts[0].isEmpty()) InvalidCall(QStringLiteral("schema text \"") + schemaText + QLatin1Char('"'));
        fields.push_back({parts[0], parts[1]});
    }
    return fields;
}

// The reference points into files_, so it must not be used after the handle is erased.
DesktopDbLibrary::OpenFile &DesktopDbLibrary::Get(int32_t handle)
{
    const auto it = files_.find(handle);
    if (it == files_.end()) InvalidCall(QStringLiteral("no open file with handle ") + QString::number(handle));
    return it->second;
}

int32_t DesktopDbLibrary::Open(const QString &path)
{
    const QString file = path + QStringLiteral(".pdb");
    // Only a missing file gives 0. An error raised while reading one that exists goes on to the
    // caller.
    if (!QFileInfo(file).isFile()) return 0;
    // An existing file counts as defined from the start, so records can be added without Define
    // and EndDefine.
    OpenFile f{file, ReadPdbFile(file), {}, true, false, {}};
    f.Fields = format_.FieldsOf(f.File.AppInfo);
    f.NextID = f.File.NextUniqueID();
    files_[nextHandle_] = std::move(f);
    // The handle number moves on only after everything above has succeeded, and a closed file's
    // number is not given out again.
    return nextHandle_++;
}

int32_t DesktopDbLibrary::Create(const QString &path, uint32_t type, uint32_t creator)
{
    OpenFile f;
    f.Path = path + QStringLiteral(".pdb");
    f.File.Name = vb::ToWindows1252(QFileInfo(path).fileName());
    f.File.Type = type;
    f.File.Creator = creator;
    f.File.CreationDate = f.File.ModificationDate = PdbSeconds(sys::Now());
    try {
        // The empty database is written at once, so a path that can't be written shows up here as
        // 0 and not after all the records have been added. Close writes the same path again with
        // the records.
        WritePdbFile(f.Path, f.File);
    } catch (const vb::Error &) {
        return 0;
    }
    files_[nextHandle_] = std::move(f);
    return nextHandle_++;
}

void DesktopDbLibrary::Define(int32_t handle, const QString &tableName, const QString &schemaText)
{
    OpenFile &f = Get(handle);
    // Until EndDefine, a second Define is accepted and replaces the first table.
    if (f.Defined || !f.File.Records.empty()) InvalidCall(QStringLiteral("the table is defined already"));
    // The text is parsed before anything is assigned, so a bad schema leaves the earlier fields in
    // place.
    f.Fields = ParseSchemaText(schemaText);
    f.File.AppInfo = format_.SchemaBlock(tableName, f.Fields);
}

void DesktopDbLibrary::EndDefine(int32_t handle)
{
    OpenFile &f = Get(handle);
    if (f.Fields.empty()) InvalidCall(QStringLiteral("no table defined"));
    f.Defined = true;
}

// Starts an empty record. If one was already being filled, its bytes are dropped without being
// added.
void DesktopDbLibrary::NewRecord(int32_t handle)
{
    OpenFile &f = Get(handle);
    if (!f.Defined) InvalidCall(QStringLiteral("no table defined"));
    f.InRecord = true;
    f.Record.clear();
}

void DesktopDbLibrary::Fill(int32_t handle, const std::vector<vb::Variant> &values)
{
    OpenFile &f = Get(handle);
    if (!f.InRecord) InvalidCall(QStringLiteral("no new record"));
    // Encodes the whole record from values, so a second Fill replaces the first and does not add
    // to it.
    f.Record = format_.Encode(f.Fields, values);
}

void DesktopDbLibrary::Add(int32_t handle)
{
    OpenFile &f = Get(handle);
    if (!f.InRecord) InvalidCall(QStringLiteral("no new record"));
    // Append makes its checks before it moves the bytes. If it raises, the pending record is still
    // whole and InRecord stays set.
    Append(f, std::move(f.Record));
    f.InRecord = false;
    f.Record.clear();
}

// Takes bytes that are already encoded and stores them without comparing them with the table's
// fields. It is refused between NewRecord and Add.
void DesktopDbLibrary::AddEncoded(int32_t handle, QByteArray record)
{
    OpenFile &f = Get(handle);
    if (!f.Defined) InvalidCall(QStringLiteral("no table defined"));
    if (f.InRecord) InvalidCall(QStringLiteral("a new record is being filled"));
    Append(f, std::move(record));
}

// Both limits are tested before anything changes, so a refused record leaves the database as it
// was.
void DesktopDbLibrary::Append(OpenFile &f, QByteArray &&record)
{
    if (f.File.Records.size() >= size_t(kPdbMaxRecords))
        throw vb::Error(vb::errOverflow, QStringLiteral("Overflow: a handheld database holds at most 65535 records"));
    if (f.NextID > kPdbMaxUniqueID) throw vb::Error(vb::errOverflow, QStringLiteral("Overflow: no unique record ID left"));
    PdbRecord r{0, f.NextID, std::move(record)};
    // The stored seed moves along with NextID: a record given ID 5 leaves both at 6.
    f.NextID = r.UniqueID + 1;
    f.File.UniqueIDSeed = f.NextID;
    f.File.Records.push_back(std::move(r));
}

void DesktopDbLibrary::Close(int32_t handle)
{
    // The entry leaves files_ before the write, so the handle is gone even if writing raises. A
    // record still being filled is not written.
    OpenFile f = std::move(Get(handle));
    files_.erase(handle);
    WritePdbFile(f.Path, f.File);
}

void DesktopDbLibrary::Discard(int32_t handle)
{
    // Called for its check alone: erase would pass over an unknown handle in silence. The file on
    // disk stays as it is, which after Create means the empty database.
    Get(handle);
    files_.erase(handle);
}

} // namespace tb::hotsync
