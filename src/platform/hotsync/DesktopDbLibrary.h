#pragma once
// Desktop handheld database files: a program builds a ".pdb" on the PC, record by record, from a
// schema text ("ClassID Long, ClassName String"), to be installed on the handheld later. Files
// are reached through handles, as the sync programs expect; 0 is never a valid handle.
//
// How the schema becomes the file's schema block and how field values become record bytes is the
// handheld program's format, which the caller supplies as a RecordFormat.
#include "platform/hotsync/PdbFile.h"
#include "platform/vb/Variant.h"
#include <QString>
#include <cstdint>
#include <map>
#include <vector>

namespace tb::hotsync {

class RecordFormat {
public:
    struct Field {
        QString Name;
        QString Type;        // the schema text's type word: "String", "Long", ...
    };
    virtual ~RecordFormat() = default;
    virtual QByteArray SchemaBlock(const QString &tableName, const std::vector<Field> &fields) const = 0;
    // The fields of a schema block; raises for a block it cannot read.
    virtual std::vector<Field> FieldsOf(const QByteArray &schemaBlock) const = 0;
    // One record; raises for a value that does not fit its field.
    virtual QByteArray Encode(const std::vector<Field> &fields, const std::vector<vb::Variant> &values) const = 0;
};

class DesktopDbLibrary {
public:
    explicit DesktopDbLibrary(const RecordFormat &format);

    // An existing file (path without ".pdb") opened to add records to; 0 when there is none.
    // Raises for a damaged file.
    int32_t Open(const QString &path);
    // A new empty file at path + ".pdb" of that type and creator (written at once, replacing any
    // older file); 0 when it cannot be written.
    int32_t Create(const QString &path, uint32_t type, uint32_t creator);
    // The table and its fields, before the first record; EndDefine closes the definition.
    // Raises for a schema text it cannot read.
    void Define(int32_t handle, const QString &tableName, const QString &schemaText);
    void EndDefine(int32_t handle);
    // A record: NewRecord, Fill with the values in schema order, Add.
    void NewRecord(int32_t handle);
    void Fill(int32_t handle, const std::vector<vb::Variant> &values);
    void Add(int32_t handle);
    // A record's bytes made before its file is open (a list read ahead of the file), in the fields
    // of a schema text as Define reads it; AddEncoded adds such bytes as Add adds a filled record.
    QByteArray Encode(const std::vector<RecordFormat::Field> &fields, const std::vector<vb::Variant> &values) const
    {
        return format_.Encode(fields, values);
    }
    void AddEncoded(int32_t handle, QByteArray record);
    // Writes the file (through a temporary file) and lets the handle go.
    void Close(int32_t handle);
    // Lets the handle go without writing: the file stays as it was last written.
    void Discard(int32_t handle);

    // "ClassID Long, ClassName String" -> its fields; raises for a malformed text.
    static std::vector<RecordFormat::Field> ParseSchemaText(const QString &schemaText);

private:
    struct OpenFile {
        QString Path;
        PdbFile File;
        std::vector<RecordFormat::Field> Fields;
        bool Defined = false;
        bool InRecord = false;
        QByteArray Record;
        uint32_t NextID = 1;       // the next free unique ID, kept so that adding stays constant time
    };
    OpenFile &Get(int32_t handle);
    void Append(OpenFile &f, QByteArray &&record);   // moves the bytes only once they are added
    const RecordFormat &format_;
    std::map<int32_t, OpenFile> files_;
    int32_t nextHandle_ = 1;
};

} // namespace tb::hotsync
