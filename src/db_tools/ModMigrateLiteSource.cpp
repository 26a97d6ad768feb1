// The two sources of the Lite migration's rows: the Jet file and the SQLite stand-in.
#include "db_tools/ModMigrateLiteSource.h"
#include "platform/vb/VbStrings.h"

#include "core/ErrorTrap.h"
#include "core/SqliteFileHeader.h"
#include "platform/dao/DaoError.h"
#include "platform/dao/Database.h"
#include "platform/dao/Recordset.h"
#include "platform/jet/JetFile.h"
#include "platform/vb/VbDate.h"
#include "platform/vb/VbError.h"

#include <QFile>
#include <algorithm>

namespace tb {

namespace {

// Ends with its own full stop, because the callers put text before it and the sentence "Nothing
// has been changed." after it. It serves both a header of no known kind and a file that dao
// rejects as no database.
const QString kNotReadable = QStringLiteral("it is not a database this program can read.");

// jet::Error keeps its text in Reason, so it is picked out first. The cast is made on a pointer
// and yields null for any other exception, which then goes through ErrorDescription.
QString ReadFailureDescription(const std::exception &e)
{
    if (auto *j = dynamic_cast<const jet::Error *>(&e)) return j->Reason;
    return ErrorDescription(e);
}

// ---- SQLite: the stand-in, read with SQL through dao.

class SqliteRows : public LiteRows {
public:
    explicit SqliteRows(dao::Recordset rs) : rs_(std::move(rs)) {}
    int FieldIndex(const QString &name) const override { return rs_.FieldIndex(name); }
    int RecordCount() const override { return rs_.RecordCount(); }
    bool EOF() const override { return rs_.EOF(); }
    void MoveNext() override { rs_.MoveNext(); }
    vb::Variant Value(int column) override { return rs_.Fields(column).Value(); }

private:
    dao::Recordset rs_;
};

class SqliteReader : public LiteReader {
public:
    explicit SqliteReader(dao::Database db) : db_(std::move(db)), defs_(db_.TableDefs()) {}
    std::optional<QStringList> Columns(const QString &table) override
    {
        if (!defs_.Contains(table)) return std::nullopt;
        QStringList names;
        for (const dao::FieldDef &f : defs_(table).Fields) names << f.Name;
        return names;
    }
    std::unique_ptr<LiteRows> Rows(const QString &table, const QStringList &orderBy) override
    {
        // The names go into the SQL unquoted, so they must be plain identifiers, as the
        // migration's own table list supplies. {"POID", "ProductID"} gives " Order By POID,
        // ProductID"; an empty list adds nothing.
        const QString order = orderBy.isEmpty() ? QString() : QStringLiteral(" Order By ") + orderBy.join(QStringLiteral(", "));
        return std::make_unique<SqliteRows>(db_.OpenRecordset(QStringLiteral("Select * from ") + table + order));
    }
    void Close() override { db_.Close(); }

private:
    // Must stay declared before defs_: members are initialised in this order, and defs_ is taken
    // from db_ after the constructor's argument has been moved into it.
    dao::Database db_;
    dao::TableDefs defs_;
};

// ---- Jet: the Lite edition's own file, read through platform/jet.

// Jet's ascending order: Null first, texts without regard to case, numbers and dates by value.
int CompareStored(const vb::Variant &a, const vb::Variant &b)
{
    // Settled first, so that the comparisons below see two real values: two Nulls are equal, and a
    // single Null sorts before anything else.
    if (a.IsNull() || b.IsNull()) return a.IsNull() == b.IsNull() ? 0 : (a.IsNull() ? -1 : 1);
    if (a.Holds<QString>() && b.Holds<QString>()) return a.Get<QString>().compare(b.Get<QString>(), Qt::CaseInsensitive);
    // A date becomes its serial day number, so dates and numbers share one scale. A text reaches
    // this point only when the other value is not a text.
    const double x = a.Holds<QDateTime>() ? vb::DateToSerial(a.Get<QDateTime>()) : a.ToDouble();
    const double y = b.Holds<QDateTime>() ? vb::DateToSerial(b.Get<QDateTime>()) : b.ToDouble();
    return x < y ? -1 : (x > y ? 1 : 0);
}

// Walks rows already held in memory. The rows are its own, but table_ refers into the reader's
// file, so the JetReader must outlive this object. at_ equal to the row count means the end, which
// an empty table has from the start.
class JetRows : public LiteRows {
public:
    JetRows(const jet::Table &table, std::vector<jet::Row> rows) : table_(table), rows_(std::move(rows)) {}
    int FieldIndex(const QString &name) const override { return table_.ColumnIndex(name); }
    int RecordCount() const override { return static_cast<int>(rows_.size()); }
    bool EOF() const override { return at_ >= rows_.size(); }
    void MoveNext() override
    {
        if (EOF()) dao::Raise(dao::errNoCurrentRecord, dao::DescriptionOf(dao::errNoCurrentRecord));
        ++at_;
    }
    vb::Variant Value(int column) override
    {
        if (EOF()) dao::Raise(dao::errNoCurrentRecord, dao::DescriptionOf(dao::errNoCurrentRecord));
        // A FieldIndex of -1 for an unknown name ends here as an error instead of turning into a
        // huge index in the cast below.
        if (column < 0 || column >= static_cast<int>(rows_[at_].size()))
            dao::Raise(dao::errItemNotFound, dao::DescriptionOf(dao::errItemNotFound));
        return rows_[at_][static_cast<size_t>(column)];
    }

private:
    const jet::Table &table_;
    std::vector<jet::Row> rows_;
    size_t at_ = 0;
};

class JetReader : public LiteReader {
public:
    explicit JetReader(jet::File file) : file_(std::move(file)) {}
    std::optional<QStringList> Columns(const QString &table) override
    {
        const jet::Table *t = file_.FindTable(table);
        if (!t) return std::nullopt;
        QStringList names;
        for (const jet::Column &c : t->Columns) names << c.Name;
        return names;
    }
    std::unique_ptr<LiteRows> Rows(const QString &table, const QStringList &orderBy) override
    {
        const jet::Table *t = file_.FindTable(table);
        if (!t)
            dao::Raise(dao::errMissingTable, QStringLiteral("The database engine cannot find the input table or query '") +
                                                 table + QStringLiteral("'. Make sure it exists and that its name is spelled correctly."));
        std::vector<jet::Row> rows;
        try {
            // A jet::Error is raised again as a dao error that names the table, so a caller gets
            // the same kind of error as for a missing table or column.
            rows = file_.ReadRows(t->Name);
        } catch (const jet::Error &e) {
            dao::Raise(dao::errCorrupt, QStringLiteral("The table ") + t->Name + QStringLiteral(" cannot be read: ") + e.Reason);
        }
        // Sort columns are resolved to positions once, before sorting; an unknown name raises here
        // instead of being ignored.
        std::vector<int> keys;
        for (const QString &name : orderBy) {
            const int k = t->ColumnIndex(name);
            if (k < 0) dao::Raise(dao::errItemNotFound, dao::DescriptionOf(dao::errItemNotFound));
            keys.push_back(k);
        }
        // The first key that differs decides. With keys POID and ProductID, ("A1", "x") and ("a1",
        // "b") tie on POID, so "b" puts the second row first. Rows equal in every key keep the
        // order in which they were read.
        if (!keys.empty())
            std::stable_sort(rows.begin(), rows.end(), [&](const jet::Row &a, const jet::Row &b) {
                for (int k : keys)
                    if (const int c = CompareStored(a[static_cast<size_t>(k)], b[static_cast<size_t>(k)])) return c < 0;
                return false;
            });
        return std::make_unique<JetRows>(*t, std::move(rows));
    }
    // Nothing to do here: file_ lives until the reader is destroyed, and rows already handed out
    // go on referring to its table.
    void Close() override {}

private:
    jet::File file_;
};

} // namespace

LiteFileKind LiteFileKindOf(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return LiteFileKind::Other;
    if (f.size() == 0) return LiteFileKind::SQLite;
    // 32 bytes cover both tests: the Jet signature takes 15 characters from offset 4 and so ends
    // before offset 19. A shorter file yields a shorter text, matches neither signature and falls
    // through to Other.
    const QByteArray head = f.read(32);
    if (head.startsWith(QByteArray(sqlite_header::kMagic, sizeof sqlite_header::kMagic))) return LiteFileKind::SQLite;
    const QByteArray signature = head.mid(4, 15);
    if (signature == "Standard Jet DB" || signature == "Standard ACE DB") return LiteFileKind::Jet;
    return LiteFileKind::Other;
}

std::unique_ptr<LiteReader> OpenLiteReader(const QString &path)
{
    switch (LiteFileKindOf(path)) {
    case LiteFileKind::Other: throw LiteSourceRefused(kNotReadable);
    case LiteFileKind::SQLite:
        // The SqliteReader constructor also fetches the table definitions, so a dao error from
        // that step is turned into a refusal here as well.
        try {
            return std::make_unique<SqliteReader>(dao::OpenDatabaseReadOnly(path));
        } catch (const dao::Error &e) {
            // These three errors get the fixed sentence; any other dao error keeps its own
            // description, since the cause may lie outside the file's format.
            if (e.Number == dao::errUnrecognizedFormat || e.Number == dao::errCorrupt || e.Number == dao::errCannotOpen)
                throw LiteSourceRefused(kNotReadable);
            throw LiteSourceRefused(QStringLiteral("it cannot be opened - ") + e.Description);
        }
    case LiteFileKind::Jet: break;
    }
    // The header is read before the file is opened in full, because its edition chooses the
    // opening words for both refusals below.
    const jet::Header h = jet::ReadHeader(path);
    const bool ace = h.edition == jet::Edition::Ace;
    const QString what = ace ? QStringLiteral("it is an Access 2007 or later (.accdb) database that this program cannot read: ")
                             : QStringLiteral("it is a damaged Jet database: ");
    // The header's problem is reported without trying to open the file. WithFullStop closes the
    // sentence, as users of Reason append further text directly.
    if (!h.problem.isEmpty()) throw LiteSourceRefused(what + vb::WithFullStop(h.problem));
    try {
        return std::make_unique<JetReader>(jet::File::Open(path));
    } catch (const std::exception &e) {
        throw LiteSourceRefused(what + vb::WithFullStop(ReadFailureDescription(e)));
    }
}

} // namespace tb
