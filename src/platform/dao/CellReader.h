#pragma once
// The layer's own reader of result rows (not for use outside platform/dao, included by
// Connection.cpp alone).
#include "platform/dao/FieldType.h"
#include "platform/vb/Variant.h"
#include "platform/vb/VbError.h"
#include <QDateTime>
#include <QString>
#include <sqlite3.h>
#include <cstring>
#include <limits>
#include <memory>
#include <vector>

namespace tb::dao {

// Turns the columns of the current row into the program's values, as FromStored would from the
// stored value, without building the stored value first for the common pairs of declared type and
// storage class. A date column remembers its last text: rows stamped at the same second share the
// parsed value. Short texts that repeat down a column (vendor, maker, status, unit) share one
// string instead of one copy per row: less to allocate while reading, less to hold afterwards.
class CellReader {
public:
    // A reader of one row shares nothing: its tables would cost more than the row.
    // `types` must outlive the reader.
    explicit CellReader(const std::vector<ColumnType> &types, bool shareTexts = true)
        : types_(types), dates_(types_.size()), texts_(types_.size())
    {
        if (!shareTexts)
            for (TextMemo &m : texts_) m.off = true;
    }

    vb::Variant Read(sqlite3_stmt *stmt, int i)
    {
        const ColumnType &t = types_[static_cast<size_t>(i)];
        // The cell is looked up once and read through its value: each column call looks up the
        // row and the column again and checks the statement's state after, three times a text.
        sqlite3_value *cell = sqlite3_column_value(stmt, i);
        switch (sqlite3_value_type(cell)) {
        case SQLITE_NULL: return vb::Null;
        case SQLITE_INTEGER: {
            const int64_t n = sqlite3_value_int64(cell);
            switch (t.Type) {
            case FieldType::Long:
            case FieldType::None:
                if (n >= std::numeric_limits<int32_t>::min() && n <= std::numeric_limits<int32_t>::max()) return int32_t(n);
                break;
            case FieldType::Integer:
                if (n >= -32768 && n <= 32767) return int16_t(n);
                break;
            case FieldType::Byte:
                if (n >= 0 && n <= 255) return uint8_t(n);
                break;
            case FieldType::Boolean: return n != 0;
            case FieldType::Single: return static_cast<float>(static_cast<double>(n));
            case FieldType::Double: return static_cast<double>(n);
            default: break;
            }
            return FromStored(t, vb::Variant(n));
        }
        case SQLITE_FLOAT: {
            const double d = sqlite3_value_double(cell);
            switch (t.Type) {
            case FieldType::Single: return static_cast<float>(d);
            case FieldType::Double: return d;
            case FieldType::Currency:
                try { return vb::Currency::FromDouble(d); } catch (const vb::Error &) { return d; }
            default: break;
            }
            return FromStored(t, vb::Variant(d));
        }
        default: {
            const char *text = reinterpret_cast<const char *>(sqlite3_value_text(cell));
            const int size = sqlite3_value_bytes(cell);
            if (t.Type == FieldType::DateTime) {
                QDateTime d = dates_[static_cast<size_t>(i)].Read(text, size);
                if (!d.isValid()) return QString::fromUtf8(text, size);
                return d;   // moves into the value
            }
            if (t.Type == FieldType::Text) return Text(i, text, size);
            return FromStored(t, vb::Variant(QString::fromUtf8(text, size)));
        }
        }
    }

private:
    static constexpr int kShortText = 40, kSlots = 64, kTrialRows = 512;
    struct TextSlot {
        char bytes[kShortText];
        int size = -1;
        QString value;
    };
    // Per column: a small table of recent short texts by hash. A column whose texts hardly repeat
    // (names, barcodes) stops looking after a trial.
    struct TextMemo {
        std::unique_ptr<TextSlot[]> slots;
        int seen = 0, hits = 0;
        bool off = false;
    };

    QString Text(int i, const char *text, int size)
    {
        TextMemo &m = texts_[static_cast<size_t>(i)];
        if (m.off || size > kShortText) return QString::fromUtf8(text, size);
        if (!m.slots) m.slots.reset(new TextSlot[kSlots]);
        uint32_t h = 2166136261u;
        for (int k = 0; k < size; ++k) h = (h ^ static_cast<unsigned char>(text[k])) * 16777619u;
        TextSlot &slot = m.slots[h & (kSlots - 1)];
        if (++m.seen == kTrialRows && m.hits * 4 < m.seen) {
            m.off = true;
            m.slots.reset();
            return QString::fromUtf8(text, size);
        }
        if (slot.size == size && std::memcmp(slot.bytes, text, static_cast<size_t>(size)) == 0) {
            ++m.hits;
            return slot.value;
        }
        slot.value = QString::fromUtf8(text, size);
        std::memcpy(slot.bytes, text, static_cast<size_t>(size));
        slot.size = size;
        return slot.value;
    }

    const std::vector<ColumnType> &types_;
    std::vector<StoredDateReader> dates_;
    std::vector<TextMemo> texts_;
};

} // namespace tb::dao
