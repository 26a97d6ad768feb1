/*
 * Turns table definitions into schema blocks and rows of values into handheld record bytes;
 * DesktopDb supplies this format to the desktop database library. SchemaBlock maps type words to
 * codes and FieldsOf maps codes back to words, so a field list read from a file can drive Encode.
 * Encode pairs values with fields by position and writes them without separators or padding. An
 * unknown type raises an error, since a skipped field would shift everything after it.
 */
#include "conduit/HandheldRecordFormat.h"
#include "conduit/modCDKConversions.h"
#include "conduit/modHandheldSchema.h"
#include "platform/vb/CodePage1252.h"
#include "platform/vb/VbError.h"
#include <bit>
#include <string>
#include <limits>

namespace tb {
namespace {

[[noreturn]] void BadSchema(const QString &why) { throw vb::Error(vb::errInvalidCall, QStringLiteral("Invalid procedure call or argument: ") + why); }

void AppendWord(std::string &record, uint32_t w)
{
    // The shifts fix the byte order whatever the machine's own: 0x00000102 becomes 00 00 01 02.
    const char bytes[4] = {char(w >> 24), char(w >> 16), char(w >> 8), char(w)};
    record.append(bytes, 4);
}

QString TypeWord(int32_t code)
{
    switch (code) {
    case hhString: return QStringLiteral("String");
    case hhFloat: return QStringLiteral("Float");
    case hhLong: return QStringLiteral("Long");
    case hhBoolean: return QStringLiteral("Boolean");
    default: BadSchema(QStringLiteral("field type code ") + QString::number(code));
    }
}

} // namespace

QByteArray HandheldRecordFormat::SchemaBlock(const QString &tableName, const std::vector<Field> &fields) const
{
    HandheldTableInfo info;
    info.TableName = tableName;
    for (const Field &f : fields) {
        const int32_t code = HandheldTypeCode(f.Type);
        if (code == 0) BadSchema(QStringLiteral("field type ") + f.Type);
        info.FieldDefs.push_back({f.Name, code});
    }
    return BuildAppInfo(info);
}

std::vector<hotsync::RecordFormat::Field> HandheldRecordFormat::FieldsOf(const QByteArray &schemaBlock) const
{
    std::vector<Field> fields;
    for (const HandheldFieldDef &f : ParseAppInfo(schemaBlock).FieldDefs) fields.push_back({f.FieldName, TypeWord(f.FieldType)});
    if (fields.empty()) BadSchema(QStringLiteral("the file has no table definition"));
    return fields;
}

QByteArray HandheldRecordFormat::Encode(const std::vector<Field> &fields, const std::vector<vb::Variant> &values) const
{
    if (values.size() != fields.size())
        BadSchema(QStringLiteral("%1 values for %2 fields").arg(values.size()).arg(fields.size()));
    // A download encodes every record of a table: the record is built in one buffer (growing in
    // place, without QByteArray's general insert), each text encoded straight into it, and copied
    // once into the record's bytes.
    thread_local std::string record;
    record.clear();
    for (size_t i = 0; i < fields.size(); ++i) {
        const vb::Variant &v = values[i];
        const bool blank = v.IsNull() || v.IsEmpty();
        switch (HandheldTypeCode(fields[i].Type)) {
        case hhString: {
            const QString text = blank ? QString() : v.Holds<QString>() ? v.Get<QString>() : v.ToString();
            const size_t at = record.size();
            // Summed in 64 bits and checked before the buffer grows, so the record stays within
            // 32-bit positions.
            if (qint64(at) + text.size() + 1 > std::numeric_limits<int32_t>::max()) vb::RaiseOverflow();
            // Makes room for one byte per UTF-16 unit plus the zero byte, then trims to what was
            // written: "AB" at offset 4 grows the record to 7 bytes, with the zero at 6.
            record.resize(at + size_t(text.size()) + 1);
            const qsizetype written = vb::ToWindows1252(QStringView(text), record.data() + at);
            record.resize(at + size_t(written) + 1);
            record[at + size_t(written)] = '\0';
            break;
        }
        case hhLong: AppendWord(record, std::bit_cast<uint32_t>(blank ? int32_t(0) : v.ToLong())); break;
        // The float's bits are stored, not a rounded whole number: 1.0 gives 3F 80 00 00.
        case hhFloat: AppendWord(record, std::bit_cast<uint32_t>(blank ? 0.0f : v.ToSingle())); break;
        case hhBoolean: record.push_back(char(!blank && v.ToBool() ? 1 : 0)); break;
        default: BadSchema(QStringLiteral("field type ") + fields[i].Type);
        }
    }
    return QByteArray(record.data(), qsizetype(record.size()));
}

hotsync::DesktopDbLibrary &DesktopDb()
{
    // Declared before the library, which is built on it; statics are destroyed in reverse order,
    // so the format outlives the library.
    static const HandheldRecordFormat format;
    static hotsync::DesktopDbLibrary library(format);
    return library;
}

} // namespace tb
