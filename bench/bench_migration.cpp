// The Lite migration of a large Lite database (50 000 products, 100 technicians, 2 000 purchase
// orders with 20 000 lines, 5 000 repair orders with 30 000 lines): the work file made from the
// template, MigrateLiteTables and the commit, next to plain SQLite copying the same rows into a
// copy of the template with prepared statements, the same header lookups (one per order) and one
// transaction, the two interleaved (PairedRuns.h; aim: a median within 2 times the plain copy).
#include "BenchProgram.h"
#include "PairedRuns.h"
#include "core/ModDB.h"
#include "core/ModMakeDatabase.h"
#include "core/ModSettings.h"
#include "db_tools/ModMigrateLite.h"
#include "db_tools/ModMigrateLiteSource.h"
#include "platform/dao/Workspace.h"
#include "schema/Schema.h"
#include "support/LiteFixture.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

using namespace tb;

namespace {

// Times two ways of filling a new database from the same generated Lite file. main creates the
// template and the Lite file and sets the two globals here, which the benchmark reads later. For
// the plain side, PlainTables turns the fixture's table list into a description of each target
// column, and PlainCopy builds its SELECT and INSERT from that and steps row by row. The other
// side calls the program's own migration code. Any SQLite error that Check sees on the plain side
// ends the program.
QTemporaryDir *g_dir = nullptr;
QString g_lite;

QString Path(const QString &name) { return g_dir->path() + QLatin1Char('/') + name; }

void Check(sqlite3 *db, int rc, int expected = SQLITE_OK)
{
    if (rc != expected) {
        std::fprintf(stderr, "bench_migration: %s\n", sqlite3_errmsg(db));
        std::exit(1);
    }
}

sqlite3_stmt *Prepare(sqlite3 *db, const std::string &sql)
{
    sqlite3_stmt *s = nullptr;
    Check(db, sqlite3_prepare_v2(db, sql.c_str(), -1, &s, nullptr));
    return s;
}

// What a plain copy writes into one column.
struct Target {
    const char *column;
    const char *old = nullptr;      // the Lite column copied as it is
    // Copy and PackSize take their value from the column named in old; the other kinds leave old
    // null and read nothing from the Lite row. HeaderID and HeaderVendor come from the first and
    // second column of the header lookup.
    enum Kind { Copy, Text, Now, NewID, HeaderID, HeaderVendor, Line, PackSize } kind = Copy;
    // Must point to a string that lives as long as the copy, since it is bound without being
    // copied.
    const char *text = nullptr;
};

struct PlainTable {
    const char *name;
    // Starts with a space when it is not empty, because it is appended directly to the table name.
    const char *order;
    int lines;   // 0 none, 1 purchase, 2 repair
    // The order here is the order of the INSERT parameters, and of the SELECT columns for those
    // entries that have an old column.
    std::vector<Target> targets;
};

std::vector<PlainTable> PlainTables()
{
    using T = Target;
    std::vector<PlainTable> out;
    // The fixture's table order is kept. A header table has to come before its detail table,
    // because PlainCopy looks the headers up among the rows it has already written.
    for (const test::LiteFixture::Table &t : test::LiteFixture::Tables()) {
        PlainTable p{t.name, "", 0, {}};
        const std::string name = t.name;
        for (const test::LiteFixture::Column &c : t.columns) {
            const std::string col = c.name;
            if (name == "Ze18Product" && col == "ReorderQty") p.targets.push_back({"VendorUSize", c.name, T::PackSize});
            else if (name == "Ze18PODetail" && col == "ProductReorderQty") p.targets.push_back({"ProductPOConvQty", c.name});
            else p.targets.push_back({c.name, c.name});
        }
        if (name == "Ze18Product") {
            p.targets.push_back({"VendorID", nullptr, T::Text, "Primary"});
            // A Lite column may feed several target columns, as each entry with an old name gets
            // its own column in the SELECT.
            p.targets.push_back({"POStatusID", "Status"});
        } else if (name == "Ze18POHeader") {
            p.targets.push_back({"POHeaderID", nullptr, T::NewID});
            p.targets.push_back({"DateUploaded", nullptr, T::Now});
        } else if (name == "Ze18PODetail") {
            // Sorting by order brings its lines together, which both the single lookup per order
            // and the line numbers depend on; within an order the lines are numbered by product.
            p.order = " ORDER BY POID, ProductID";
            p.lines = 1;
            p.targets.push_back({"POHeaderID", nullptr, T::HeaderID});
            p.targets.push_back({"VendorID", nullptr, T::HeaderVendor});
            p.targets.push_back({"LineNumber", nullptr, T::Line});
            p.targets.push_back({"VendorUOM", nullptr, T::Text, "EACH"});
            p.targets.push_back({"DateUploaded", nullptr, T::Now});
        } else if (name == "Ze18ROHeader") {
            p.targets.push_back({"ROHeaderID", nullptr, T::NewID});
            for (const char *car : {"CarYear", "CarModel", "CarMake"}) p.targets.push_back({car, nullptr, T::Text, ""});
        } else if (name == "Ze18RODetail") {
            p.order = " ORDER BY ROID, BillID, ProductID";
            p.lines = 2;
            p.targets.push_back({"ROHeaderID", nullptr, T::HeaderID});
            p.targets.push_back({"LineNumber", nullptr, T::Line});
        }
        out.push_back(std::move(p));
    }
    return out;
}

// The same rows copied with plain SQLite: prepared statements, a header lookup per line, one
// transaction.
void PlainCopy(const QString &target)
{
    // QFile::copy refuses to overwrite, so the file left by the previous repetition has to go
    // first.
    QFile::remove(target);
    if (!QFile::copy(strDBFile + QStringLiteral("_empty"), target)) std::exit(1);
    // The copy takes over the template's permissions, so write access is set explicitly before
    // SQLite opens it.
    QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner);
    sqlite3 *in = nullptr, *out = nullptr;
    Check(in, sqlite3_open_v2(g_lite.toUtf8().constData(), &in, SQLITE_OPEN_READONLY, nullptr));
    Check(out, sqlite3_open(target.toUtf8().constData(), &out));
    Check(out, sqlite3_exec(out, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr));
    const std::string now = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toStdString();
    // Runs on through all tables, so the generated IDs BENCH1, BENCH2 and so on never repeat
    // within one copy.
    int id = 0;
    for (const PlainTable &t : PlainTables()) {
        // cols and marks get an entry for each target, read only for those with an old column. A
        // Copy, a Text and another Copy give three marks but two SELECT columns.
        std::string cols, marks, read;
        for (const Target &g : t.targets) {
            cols += std::string(cols.empty() ? "" : ", ") + g.column;
            marks += marks.empty() ? "?" : ", ?";
            if (g.old) read += std::string(read.empty() ? "" : ", ") + g.old;
        }
        sqlite3_stmt *sel = Prepare(in, "SELECT " + read + " FROM " + t.name + t.order);
        sqlite3_stmt *ins = Prepare(out, std::string("INSERT INTO ") + t.name + " (" + cols + ") VALUES (" + marks + ")");
        // Prepared on the target, since the new header IDs exist only there; the same connection
        // sees its own uncommitted rows.
        sqlite3_stmt *look = t.lines == 1 ? Prepare(out, "SELECT POHeaderID, VendorID FROM Ze18POHeader WHERE POID = ?")
                             : t.lines == 2 ? Prepare(out, "SELECT ROHeaderID FROM Ze18ROHeader WHERE ROID = ? AND BillID = ?")
                                            : nullptr;
        int orderCol = -1, billCol = -1;
        for (int c = 0; c < sqlite3_column_count(sel); ++c) {
            const char *n = sqlite3_column_name(sel, c);
            if (!std::strcmp(n, t.lines == 1 ? "POID" : "ROID")) orderCol = c;
            if (!std::strcmp(n, "BillID")) billCol = c;
        }
        std::string previous = "\x1e";   // no order's key
        int line = 0;
        bool found = false;
        while (sqlite3_step(sel) == SQLITE_ROW) {
            if (look) {
                std::string key = reinterpret_cast<const char *>(sqlite3_column_text(sel, orderCol));
                // The separator keeps pairs apart that would otherwise join to the same text, such
                // as R1 with bill 11 and R11 with bill 1.
                if (billCol >= 0) key += "\x1f" + std::to_string(sqlite3_column_int(sel, billCol));
                // One lookup per order, as the migration does.
                if (key != previous) {
                    // SQLite refuses new bindings on a statement that was stepped and not reset.
                    // After the step below, look stays on its row, so all lines of the order can
                    // read the header's values from it.
                    sqlite3_reset(look);
                    sqlite3_bind_value(look, 1, sqlite3_column_value(sel, orderCol));
                    if (t.lines == 2) sqlite3_bind_value(look, 2, sqlite3_column_value(sel, billCol));
                    found = sqlite3_step(look) == SQLITE_ROW;
                    line = 0;
                    previous = key;
                }
                // Lines without a header are left out and use up no line number.
                if (!found) continue;
                ++line;
            }
            // Walks the SELECT columns separately from the parameter number p, and moves on only
            // for the kinds that read one.
            int oldIndex = 0;
            for (size_t i = 0; i < t.targets.size(); ++i) {
                const Target &g = t.targets[i];
                const int p = static_cast<int>(i) + 1;
                switch (g.kind) {
                case Target::Copy: sqlite3_bind_value(ins, p, sqlite3_column_value(sel, oldIndex++)); break;
                case Target::PackSize: {
                    // A missing or non-numeric quantity reads as 0 and so becomes 1, as does 0.5;
                    // 12 is passed on unchanged.
                    const double q = sqlite3_column_double(sel, oldIndex);
                    if (q < 1) sqlite3_bind_int(ins, p, 1);
                    else sqlite3_bind_value(ins, p, sqlite3_column_value(sel, oldIndex));
                    ++oldIndex;
                    break;
                }
                case Target::Text: sqlite3_bind_text(ins, p, g.text, -1, SQLITE_STATIC); break;
                case Target::Now: sqlite3_bind_text(ins, p, now.c_str(), -1, SQLITE_STATIC); break;
                case Target::NewID: {
                    const std::string v = "BENCH" + std::to_string(++id);
                    // v is gone before the insert is stepped, so SQLite must make its own copy;
                    // now and the literals above live long enough to be bound in place.
                    sqlite3_bind_text(ins, p, v.c_str(), -1, SQLITE_TRANSIENT);
                    break;
                }
                case Target::HeaderID: sqlite3_bind_value(ins, p, sqlite3_column_value(look, 0)); break;
                case Target::HeaderVendor: sqlite3_bind_value(ins, p, sqlite3_column_value(look, 1)); break;
                case Target::Line: sqlite3_bind_int(ins, p, line); break;
                }
            }
            Check(out, sqlite3_step(ins), SQLITE_DONE);
            sqlite3_reset(ins);
        }
        if (look) sqlite3_reset(look);
        sqlite3_finalize(sel);
        sqlite3_finalize(ins);
        // look is null for tables without lines, which sqlite3_finalize accepts.
        sqlite3_finalize(look);
    }
    Check(out, sqlite3_exec(out, "COMMIT", nullptr, nullptr, nullptr));
    sqlite3_close(out);
    sqlite3_close(in);
}

// Each side starts with the other side's writes on the disk (sync, untimed): a side that began
// while the kernel still wrote the other's 40 MB back waited for it in its own commit, and the
// ratios of the repetitions spread from 0.9 to 8.5.
void BM_MigrateLite(benchmark::State &state)
{
    const QString target = Path(QStringLiteral("plain.mdb"));
    const QString work = MigrateWorkFile();
    bench::RunPaired(
        state, "Lite migration",
        [&] {
            ::sync();
            return bench::Seconds([&] { PlainCopy(target); });
        },
        [&] {
            ::sync();
            // Making the work file and closing both databases are timed here because PlainCopy's
            // time includes the same steps.
            return bench::Seconds([&] {
                if (!MakeDatabase(work)) state.SkipWithError("the work file could not be made");
                dao::Workspace ws;
                const std::unique_ptr<LiteReader> lite = OpenLiteReader(g_lite);
                dao::Database fresh = ws.OpenDatabase(work);
                ws.BeginTrans();
                MigrateLiteTables(*lite, fresh);
                ws.CommitTrans();
                fresh.Close();
                lite->Close();
            });
        });
}

BENCHMARK(BM_MigrateLite)->UseManualTime()->Iterations(9)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    g_dir = &dir;
    // Comes before the template is created, because that file's path is built from strDBFile.
    // PlainCopy later opens the template under the same name.
    bench::UseProgramFolder(dir.path());
    schema::CreateTemplate(strDBFile + QStringLiteral("_empty"), QDateTime::currentDateTime());
    g_lite = Path(QStringLiteral("TBLite.mdb"));
    std::fprintf(stderr, "bench_migration: generating the Lite database...\n");
    test::LiteFixture lite(g_lite);
    // These sizes average 10 lines per purchase order and 6 per repair order, so PlainCopy needs
    // about 7 000 header lookups for 50 000 lines.
    lite.Generate({50000, 100, 2000, 20000, 5000, 30000});

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
