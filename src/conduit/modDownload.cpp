#include "conduit/modDownload.h"
#include "conduit/modConduitDB.h"
#include "conduit/modConduitGlobals.h"
#include "conduit/modConduitLog.h"
#include "conduit/modConduitStatus.h"
#include "conduit/modHandheldSchema.h"
#include "conduit/modHandheldTables.h"
#include "conduit/modHotSyncLog.h"
#include "conduit/modInstallQueue.h"
#include "conduit/modSyncSummary.h"
#include "conduit/modUpload.h"
#include "conduit/HandheldRecordFormat.h"
#include "core/DocumentStatus.h"
#include "core/ModDB.h"
#include "core/zModGeneral.h"
#include "core/zModStatus.h"
#include "platform/dao/DaoError.h"
#include "platform/hotsync/PdbFile.h"
#include "platform/system/Clock.h"
#include "platform/vb/ErrorText.h"
#include <optional>
#include <vector>

namespace tb {
namespace {

// One master list: the handheld table it fills, where its rows come from and the source column
// of each record field, in the order of the table's schema text.
struct DownloadMember {
    HandheldTableModule *Table;
    const char *Source;
    const char *Filter;          // "" or " WHERE ...", its values bound from FilterValues
    dao::Params FilterValues;
    const char *Order;
    const char *Label;           // the per-user line of a record, before its key
    const char *KeyColumn;
    std::vector<const char *> Columns;
};

// The record loop lets the status window repaint, but a repaint per record would cost more than
// the record: at most every 50 ms, and never taking the user's input.
constexpr int64_t kYieldEveryMs = 50;

class ThrottledYield {
public:
    void operator()()
    {
        const int64_t now = sys::CurrentClock().MonotonicMs();
        if (last_ && now - *last_ < kYieldEveryMs) return;
        last_ = now;
        LetEventsRun();
    }

private:
    std::optional<int64_t> last_;
};

// A database statement: a database error the retry rule asks to retry runs it again; any other
// answer raises the error to the builder's failure path.
template <class F> auto Retried(F &&fn) -> decltype(fn())
{
    for (;;) {
        int32_t number = 0;
        QString description;
        if constexpr (std::is_void_v<decltype(fn())>) {
            if (CatchDBError(fn, number, description)) return;
        } else {
            std::optional<decltype(fn())> result;
            if (CatchDBError([&] { result.emplace(fn()); }, number, description)) return std::move(*result);
        }
        if (!ConduitDBErrorHandler(number, description)) throw dao::Error(number, description);
    }
}

// The value a field of that schema type receives from a column (Null and empty give "", 0, false);
// a value that does not fit raises.
vb::Variant FieldValue(int32_t type, const vb::Variant &v)
{
    const bool blank = v.IsNull() || v.IsEmpty();
    switch (type) {
    case hhString: return blank ? QString() : v.Holds<QString>() ? v : vb::Variant(v.ToString());
    case hhFloat: return blank ? 0.0f : v.ToSingle();
    case hhLong: return blank ? int32_t(0) : v.ToLong();
    case hhBoolean: return blank ? false : v.ToBool();
    default: throw vb::Error(vb::errInvalidCall, QStringLiteral("Invalid procedure call or argument: field type ") + QString::number(type));
    }
}

// The text the user log gives a record's key.
QString KeyText(const vb::Variant &v) { return v.Holds<QString>() ? v.Get<QString>() : NullToBlank(v).ToString(); }

// A row's values made into a record's bytes, each value as its field's type takes it: the same
// for a list read ahead and for one read into a recordset.
class RecordMaker {
public:
    RecordMaker(std::vector<hotsync::RecordFormat::Field> fields, size_t key)
        : fields_(std::move(fields)), values_(fields_.size()), key_(key)
    {
        for (const auto &f : fields_) types_.push_back(HandheldTypeCode(f.Type));
    }
    size_t Key() const { return key_; }
    // A row of fewer columns than the record's fields, or without its key, raises 3265.
    void CheckColumns(size_t columns) const
    {
        if (types_.size() > columns || key_ >= columns) throw dao::Error(dao::errItemNotFound, dao::DescriptionOf(dao::errItemNotFound));
    }
    // `cell(i)`: the row's value of column i.
    template <class Cell> QByteArray Make(Cell &&cell)
    {
        for (size_t i = 0; i < types_.size(); ++i) values_[i] = FieldValue(types_[i], cell(i));
        return DesktopDb().Encode(fields_, values_);
    }

private:
    std::vector<hotsync::RecordFormat::Field> fields_;
    std::vector<int32_t> types_;
    std::vector<vb::Variant> values_;
    size_t key_;
};

// A list read ahead of its file: every record as the file will hold it and the key of each for
// the user log, made in one pass over the rows with no recordset kept (a product list is 65 535
// rows of eleven values). `rows` counts every row, also those past the limit, which are not made.
struct ListAhead {
    int64_t rows = 0;
    std::vector<QString> keys;
    std::vector<QByteArray> records;
};

// Empty when anything fails: a database error, or a value that does not fit its field. The list
// is then read the usual way, which meets the same failure where it always has, with its retries,
// log lines and messages.
std::optional<ListAhead> ReadListAhead(const QString &query, const dao::Params &params, RecordMaker &maker)
{
    ListAhead list;
    try {
        dbMain.ReadEachRow(query, params, [&](const std::vector<vb::Variant> &row) {
            if (++list.rows > hotsync::kPdbMaxRecords) return;
            maker.CheckColumns(row.size());
            list.keys.push_back(KeyText(row[maker.Key()]));
            list.records.push_back(maker.Make([&](size_t i) -> const vb::Variant & { return row[i]; }));
        });
    } catch (...) {
        return std::nullopt;
    }
    return list;
}

// The query as the log shows it: the filter's values in the places they are bound to.
QString LoggedQuery(const QString &query, const dao::Params &values)
{
    QString shown = query;
    for (const vb::Variant &v : values)
        if (const qsizetype at = shown.indexOf(QLatin1Char('?')); at >= 0) shown.replace(at, 1, v.ToString());
    return shown;
}

QString QueryOf(const DownloadMember &m)
{
    QStringList columns;
    for (const char *c : m.Columns) columns << QString::fromLatin1(c);
    return QStringLiteral("SELECT ") + columns.join(QStringLiteral(", ")) + QStringLiteral(" FROM ") + QString::fromLatin1(m.Source) +
           QString::fromLatin1(m.Filter) + QString::fromLatin1(m.Order);
}

size_t KeyIndexOf(const DownloadMember &m)
{
    return size_t(std::find_if(m.Columns.begin(), m.Columns.end(), [&](const char *c) { return qstrcmp(c, m.KeyColumn) == 0; }) -
                  m.Columns.begin());
}

// One build of a member's file, in its steps: the records read ahead (or a recordset), the
// limit, the file made, the records written, the file closed and queued. A step that answers
// false has written its line and ends the build; an error of any step takes the builder's
// failure path, and what the build got to (a file left open, a file queued) stays here for it.
class ListBuild {
public:
    explicit ListBuild(const DownloadMember &m)
        : m_(m), module_(*m.Table), table_(module_.TableName()), file_(strPalmInstallFolder + table_ + QStringLiteral(".pdb"))
    {
    }
    const QString &Table() const { return table_; }
    const QString &File() const { return file_; }

    void Build()
    {
        query_ = QueryOf(m_);
        maker_.emplace(hotsync::DesktopDbLibrary::ParseSchemaText(module_.SchemaText()), KeyIndexOf(m_));
        // The list's records are made first, and its rows counted for the limit below: one pass
        // over the table instead of a count and then the read. A read that fails here is left to
        // the count and the read in their own places, with the retry rule and its lines, as if it
        // had not been tried.
        early_ = ReadListAhead(query_, m_.FilterValues, *maker_);
        if (!WithinLimit() || !CreateFile()) return;
        WriteRecords(OpenRecords());
        FinishFile();
    }

    // After the build, whether it failed or not.
    void CleanUp()
    {
        if (!queued_) NoteTable(TableOutcome::NotSent, table_);
        // A build that stopped early lets its handle go unwritten, so that the file keeps what was
        // last written and a later build of the table starts afresh.
        if (fileOpen_) IgnoreErrors([&] { module_.DiscardHandheldTable(); });
        IgnoreErrors([&] { rs_.reset(); });
        ResetStatusProgress();
    }

private:
    // A handheld database holds at most 65535 records: a bigger list is refused before anything
    // is built.
    bool WithinLimit()
    {
        const QString countQuery = QStringLiteral("SELECT COUNT(*) FROM ") + QString::fromLatin1(m_.Source) + QString::fromLatin1(m_.Filter);
        const int64_t rows = early_ ? early_->rows : Retried([&] {
            dao::Recordset c = dbMain.OpenRecordset(countQuery, m_.FilterValues);
            return c.Fields(0).Value().ToLongLong();
        });
        if (rows <= hotsync::kPdbMaxRecords) return true;
        HotSyncLogError(QStringLiteral("Error syncing ") + table_ + QStringLiteral(" - ") + QString::number(rows) +
                        QStringLiteral(" records are more than a handheld table holds (65535)"));
        return false;
    }

    bool CreateFile()
    {
        ConduitLogExtended(QStringLiteral("Creating ") + file_ + QStringLiteral(" on PC"));
        if (!module_.OpenHandheldTable()) {
            HotSyncLogError(QStringLiteral("Unable to create ") + file_ + QStringLiteral(" on the PC"));
            return false;
        }
        fileOpen_ = true;
        LetEventsRun();
        if (!FileExists(file_)) {
            HotSyncLogError(QStringLiteral("File not found: ") + file_);
            return false;
        }
        ConduitLogExtended(table_ + QStringLiteral(" created on PC"));
        return true;
    }

    // The records to write, counted whole before the first is written.
    int OpenRecords()
    {
        ConduitLogExtended(QStringLiteral("Opening PC table with SQL: ") + LoggedQuery(query_, m_.FilterValues));
        if (!early_) rs_.emplace(Retried([&] { return dbMain.OpenRecordset(query_, m_.FilterValues); }));
        TB_Conduit::StatusLog(QStringLiteral("Syncing all data to ") + table_, true);
        const int records = early_ ? int(early_->records.size()) : rs_->RawRecordCount();
        if (records == 0) {
            ConduitLogExtended(QStringLiteral("PC table is empty"));
            return 0;
        }
        if (rs_) Retried([&] {
            rs_->MoveLast();
            rs_->MoveFirst();
        });
        ConduitLogExtended(QString::number(records) + QStringLiteral(" records"));
        SetStatusProgressRange(0, records);
        return records;
    }

    void WriteRecords(int records)
    {
        const QString label = QString::fromLatin1(m_.Label);
        ThrottledYield yield;
        hotsync::DesktopDbLibrary &library = DesktopDb();
        const UserLogBatch batch;
        const auto added = [&] {
            ++count_;
            SetStatusProgress(count_);
            yield();
        };
        if (early_) {
            for (int row = 0; row < records; ++row) {
                AppendUserLog(label, early_->keys[size_t(row)]);
                library.AddEncoded(module_.Handle(), std::move(early_->records[size_t(row)]));
                added();
            }
        } else {
            // Each record is made from the recordset's values where they are kept, with no move
            // of the current record and no copy of a field per record.
            maker_->CheckColumns(size_t(rs_->FieldCount()));
            for (int row = 0; row < records; ++row) {
                AppendUserLog(label, KeyText(rs_->CellAt(row, int(maker_->Key()))));
                library.AddEncoded(module_.Handle(),
                                   maker_->Make([&](size_t i) -> const vb::Variant & { return rs_->CellAt(row, int(i)); }));
                added();
            }
        }
        early_.reset();
    }

    void FinishFile()
    {
        module_.CloseHandheldTable();
        fileOpen_ = false;
        LetEventsRun();
        if (!FileExists(file_)) {
            HotSyncLogError(QStringLiteral("File not found: ") + file_);
            return;
        }
        HotSyncLogStatus(QStringLiteral("Finished with ") + table_ + QStringLiteral(" (") + QString::number(count_) +
                         QStringLiteral(" records queued)"));
        // An empty list travels too: installed, it replaces the handheld's old one.
        AddToCompressionQueue(file_);
        queued_ = true;
        ConduitLogExtended(QStringLiteral("Queuing for compression: ") + file_);
        ConduitKillPoint(table_ + QStringLiteral(":queued"));
    }

    const DownloadMember &m_;
    HandheldTableModule &module_;
    QString table_;
    QString file_;
    QString query_;
    std::optional<RecordMaker> maker_;
    std::optional<ListAhead> early_;
    std::optional<dao::Recordset> rs_;
    int32_t count_ = 0;
    bool fileOpen_ = false;
    bool queued_ = false;
};

void RunDownload(const DownloadMember &m)
{
    ListBuild build(m);
    ConduitLogExtended(QStringLiteral("Staring sync: ") + build.Table());
    ConduitKillPoint(build.Table() + QStringLiteral(":download"));
    // An old file of this table on the PC goes first. The handheld's own copy is never touched
    // here: the installation of the archive replaces it, so a sync cut off before then, or an
    // archive that cannot be installed, leaves the handheld the list it had.
    IgnoreErrors([&] {
        if (FileExists(build.File())) KillFile(build.File());
    });
    int32_t number = 0;
    QString description;
    if (!CatchDBError([&] { build.Build(); }, number, description))
        HotSyncLogError(QStringLiteral("Error syncing ") + build.Table() + QStringLiteral(" - ") + description);
    build.CleanUp();
}

// Only active products reach the handheld.
const DownloadMember kProducts{&modZe18Product, "Ze18Product", " WHERE Status = ?", {kProductActive}, " ORDER BY ProductID", "Product ID = ", "ProductID",
                               {"ProductID", "Barcode", "ProductName", "ReorderUnit", "ReorderQty", "VendorID", "Manufacturer",
                                "Cost", "ListCost", "ClassID", "Billable"}};
const DownloadMember kBarcodes{&modZe18Barcode, "Ze18Product", " WHERE Status = ?", {kProductActive}, " ORDER BY Barcode", "Barcode ID = ", "Barcode",
                               {"Barcode", "ProductID"}};
const DownloadMember kVendors{&modZe18Vendor, "Ze18Vendor", "", {}, " ORDER BY VendorID", "Vendor ID = ", "VendorID",
                              {"VendorID", "VendorName"}};
const DownloadMember kTechnicians{&modZe18Technician, "Ze18Technician", "", {}, " ORDER BY TechID", "Technician ID = ", "TechID",
                                  {"TechID", "TechName"}};
const DownloadMember kUseLocations{&modZe18UseLocation, "Ze18UseLocation", "", {}, " ORDER BY UseLocationID", "UseLocation ID = ",
                                   "UseLocationID", {"UseLocationID", "UseLocationName"}};
const DownloadMember kClasses{&modZe18Class, "Ze18Class", "", {}, " ORDER BY ClassID", "Class ID = ", "ClassID", {"ClassID", "ClassName"}};

} // namespace

void DownloadProducts() { RunDownload(kProducts); }
void DownloadBarcodes() { RunDownload(kBarcodes); }
void DownloadVendors() { RunDownload(kVendors); }
void DownloadTechnicians() { RunDownload(kTechnicians); }
void DownloadUseLocations() { RunDownload(kUseLocations); }
void DownloadClasses() { RunDownload(kClasses); }

} // namespace tb
