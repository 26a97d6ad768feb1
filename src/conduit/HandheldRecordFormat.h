#pragma once
// The handheld program's record format for the desktop database file library: the schema block
// of BuildAppInfo (String 5, Boolean 1, Long 3, Float 4) and records encoded as the record codec
// reads them (texts with a zero byte, big-endian Longs and Floats, one byte per Boolean).
#include "platform/hotsync/DesktopDbLibrary.h"

namespace tb {

class HandheldRecordFormat : public hotsync::RecordFormat {
public:
    QByteArray SchemaBlock(const QString &tableName, const std::vector<Field> &fields) const override;
    std::vector<Field> FieldsOf(const QByteArray &schemaBlock) const override;
    // Values convert as CStr, CLng, CSng and CBool do; Null and Empty give "", 0 and false.
    QByteArray Encode(const std::vector<Field> &fields, const std::vector<vb::Variant> &values) const override;
};

// The conduit's one library, on that format.
hotsync::DesktopDbLibrary &DesktopDb();

} // namespace tb
