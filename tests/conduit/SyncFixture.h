/*
 * Runs the conduit's uploads on a temporary shop database: it encodes handheld records as
 * big-endian bytes, puts them in .pdb files in the sync user's device folder, and reads back what
 * an upload left in the database, the logs and those files. A test goes from Handheld() through an
 * upload function to Value(), Rows() and the log readers. The conduit keeps its state in globals,
 * so SyncTest sets them before a test and clears them after it. Time comes from a fake clock owned
 * by the fixture, which makes stored dates exact.
 */
#pragma once
// A shop database, a sync root with the user "Shop 1" and a settings file in a temporary program
// folder, for running the conduit's uploads and its whole sync in-process on the fake clock.
#include "conduit/modConduitDB.h"
#include "conduit/modConduitGlobals.h"
#include "conduit/modConduitLog.h"
#include "conduit/modHotSyncLog.h"
#include "conduit/modUpload.h"
#include "conduit/modDownload.h"
#include "conduit/modHandheldSchema.h"
#include "conduit/modHandheldSettings.h"
#include "conduit/modHandheldTables.h"
#include "conduit/modInstallQueue.h"
#include "platform/forms/Form.h"
#include "core/ModDB.h"
#include "core/ModMain.h"
#include "core/ModSettings.h"
#include "core/zModLog.h"
#include "platform/hotsync/HotSyncDB.h"
#include "platform/system/Clock.h"
#include "platform/vb/ErrorText.h"
#include "support/TestDatabase.h"
#include <QDir>
#include <QFile>
#include <QtEndian>
#include <cstring>
#include <gtest/gtest.h>

namespace tb::test {

// A handheld record built field by field, as the handheld program writes them.
class Rec {
public:
    // The text goes in as Latin-1 with a zero byte to mark its end, so an empty string is that one
    // zero byte.
    Rec &Str(const QString &s) { bytes_ += s.toLatin1(); bytes_ += '\0'; return *this; }
    Rec &Long(int32_t v) { char b[4]; qToBigEndian(v, b); bytes_.append(b, 4); return *this; }
    // The float's bits are copied into an integer before the byte swap: 1.0f is 3F800000 and goes
    // in as the bytes 3F 80 00 00.
    Rec &Single(float f) { uint32_t u; std::memcpy(&u, &f, 4); char b[4]; qToBigEndian(u, b); bytes_.append(b, 4); return *this; }
    Rec &Byte(uint8_t v) { bytes_ += char(v); return *this; }
    // PdbSeconds must return a 32-bit type, because qToBigEndian writes as many bytes as its
    // argument's type has and the buffer holds four.
    Rec &Date(const QDateTime &t) { char b[4]; qToBigEndian(hotsync::PdbSeconds(t), b); bytes_.append(b, 4); return *this; }
    operator QByteArray() const { return bytes_; }
private:
    QByteArray bytes_;
};

// The record follows the order of the calls, not of the parameters: the unit stands before the
// reorder quantity in the bytes but after it in the argument list.
inline QByteArray PODetail(const QString &po, const QString &product, float qty, float cost = 1, float list = 2,
                           float reorderQty = 1, const QString &unit = QStringLiteral("EA"))
{
    return Rec().Long(0).Str(po).Str(product).Single(qty).Single(cost).Single(list).Str(unit).Single(reorderQty).Byte(0);
}
inline QByteArray POHeader(const QString &po, const QString &tech = QStringLiteral("T1"), const QString &vendor = QStringLiteral("V1"))
{
    return Rec().Str(po).Date(QDateTime(QDate(2007, 1, 1), QTime(8, 0))).Str(tech).Str(vendor);
}
// In the bytes the technician comes before the quantity and the flag before the location. The flag
// is a raw byte, so a test can offer 2 as well as 0 and 1.
inline QByteArray RODetail(const QString &ro, const QString &product, float qty, const QString &tech = QStringLiteral("T1"),
                           const QString &location = QStringLiteral("L1"), uint8_t billable = 1, float cost = 1, float list = 2)
{
    return Rec().Long(0).Str(ro).Str(product).Str(tech).Single(qty).Single(cost).Single(list).Byte(billable).Str(location);
}
inline QByteArray ROHeader(const QString &ro) { return Rec().Str(ro).Date(QDateTime(QDate(2007, 1, 1), QTime(9, 0))); }
inline QByteArray Count(const QString &product, float qty, const QString &tech = QStringLiteral("T1"),
                        const QString &comment = QStringLiteral("shelf"))
{
    return Rec().Str(product).Single(qty).Str(tech).Str(comment);
}

class SyncTest : public DatabaseTest {
protected:
    void SetUp() override
    {
        sys::SetClock(&clock);
        ResetLogState();
        ResetConduitDBErrorHandler();
        ResetConduitGlobals();
        InstallConduitLogWriters();
        InstallConduitRetryRule();
        // The lambda holds this fixture's address, so TearDown must replace it before the fixture
        // is destroyed.
        SetHotSyncSession([this] { return Run(); });
        Root().MakeUserFolders(QStringLiteral("Shop 1"));     // as the launcher does
        hotsync::UserRegistry(Root().RegistryFile()).Register(QStringLiteral("Shop 1"));
        ClearCompressionQueue();
        ResetHandheldSettingsState();
        // The closing slash is needed: WorkFile() appends the table name directly to this folder.
        strPalmInstallFolder = database.Folder().File(QStringLiteral("PalmInstall/"));
        QDir().mkpath(strPalmInstallFolder);
        ResetConduitHotSyncDB();
        strLogFile = database.Folder().File(QStringLiteral("tallybay.log"));
        strHotSyncUser = QStringLiteral("Shop 1");
        strUserLogFile = database.Folder().File(QStringLiteral("PDA Shop 1.log"));
        strCreatorID = QStringLiteral("Ze18");
        lngCreatorID = CreatorIDToLong(strCreatorID);
        strProgramName = QStringLiteral("Tallybay");
        bytExtendedLog = 1;
        lngErrorCount = 0;
        // P1 is the product with stock (5). The last two IDs, one with a double quote and one
        // equal to a column name, would go wrong if an ID were pasted into SQL between double
        // quotes.
        Sql("INSERT INTO Ze18Product (ProductID, ProductName, OnHandQty, Cost, ListCost) VALUES "
            "('P1', 'Primer', 5, 2, 3), ('P2', 'Tape', 0, 1, 2), ('P3', 'Filler', 0, 1, 2), ('A\"B', 'Quote', 0, 1, 1), "
            "('ProductName', 'Literal', 0, 1, 1)");
        // dbMain is open by now, as the INSERT above ran on it; only the conduit's own flag is
        // still to be set.
        blnDBOpen = true;
    }
    // The program folder as the install queue finds it: the handheld program file's name and the
    // load archive beside the program.
    void UseInstallFiles()
    {
        strAppPath = database.Folder().Path() + QLatin1Char('/');
        strPDAFile = QStringLiteral("Tallybay.prc");
        strLoadArchiveFile = strAppPath + QStringLiteral("TBLoad.prc");
    }
    void TearDown() override
    {
        // Errors are ignored per module, so one that cannot discard its table does not stop the
        // clean-up of the others or the resets below.
        for (HandheldTableModule *m : {&modZe18Product, &modZe18Barcode, &modZe18Vendor, &modZe18Technician, &modZe18UseLocation, &modZe18Class})
            IgnoreErrors([m] { m->DiscardHandheldTable(); });
        ClearCompressionQueue();
        ResetHandheldSettingsState();
        forms::Forms::Reset();           // the conduit's status window, made by the lines it shows
        SetKillPointHook({});
        SetHotSyncSession({});
        ResetConduitHotSyncDB();
        SetRetryRule({});
        ResetLogState();
        ResetConduitDBErrorHandler();
        ResetConduitGlobals();
        ResetModMainState();
        strLogFile.clear();
        bytExtendedLog = 0;
        // The clock is a member and dies with the fixture, so the global pointer to it must go.
        // Doing it last keeps the resets above on fake time.
        sys::SetClock(nullptr);
    }

    hotsync::HotSyncRun Run()
    {
        return {QStringLiteral("Shop 1"), 1, database.Folder().File(QStringLiteral("HotSync")), 1, QStringLiteral("t")};
    }
    hotsync::HotSyncRoot Root() { return hotsync::HotSyncRoot(Run().Root); }
    QString DeviceFile(const QString &table) { return Root().DeviceFolder(QStringLiteral("Shop 1")) + QLatin1Char('/') + table + QStringLiteral(".pdb"); }

    // A handheld table holding these records.
    void Handheld(const QString &table, const QList<QByteArray> &records)
    {
        // The records get their numbers 1, 2 and so on in list order, which the uploads use to
        // recognize them. An empty list still makes a table, which is a different case from a
        // missing one.
        hotsync::HotSyncDB db(Run(), QStringLiteral("Ze18"));
        auto adapter = db.Create(table);
        for (const QByteArray &r : records) adapter->Write(0, 0, 0, r);
        adapter->Close();
    }
    bool OnHandheld(const QString &table) { return QFile::exists(DeviceFile(table)); }
    QByteArray FileBytes(const QString &table)
    {
        // A missing file reads as empty bytes, so tests that compare contents take their first
        // copy while the table exists.
        QFile f(DeviceFile(table));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    // The handheld's settings table as the handheld program keeps it: its schema block and one
    // record per (name, value).
    void Settings(const QList<std::pair<QString, QString>> &items)
    {
        hotsync::HotSyncDB db(Run(), QStringLiteral("Ze18"));
        // There may be no settings table yet, so a failed delete is ignored and the table is built
        // from nothing.
        IgnoreErrors([&] { db.Delete(QStringLiteral("Ze18Setting")); });
        auto adapter = db.Create(QStringLiteral("Ze18Setting"));
        HandheldTableInfo info;
        info.TableName = QStringLiteral("Ze18Setting");
        info.FieldDefs = {{QStringLiteral("ItemName"), hhString}, {QStringLiteral("ItemValue"), hhString}};
        adapter->WriteAppInfo(BuildAppInfo(info));
        for (const auto &[name, value] : items) adapter->Write(0, 0, 0, Rec().Str(name).Str(value));
        adapter->Close();
    }
    // The records of a handheld database file.
    static std::vector<QByteArray> Records(const QString &pdbPath)
    {
        std::vector<QByteArray> out;
        for (const hotsync::PdbRecord &r : hotsync::ReadPdbFile(pdbPath).Records) out.push_back(r.Data);
        return out;
    }
    QString WorkFile(const QString &table) const { return strPalmInstallFolder + table + QStringLiteral(".pdb"); }

    void Sql(const char *sql) { dbMain.Execute(QString::fromUtf8(sql)); }
    vb::Variant Value(const QString &sql, const dao::Params &params = {})
    {
        // Gives the first column of the first row, or an empty Variant when the query finds no
        // row.
        dao::Recordset rs = dbMain.OpenRecordset(sql, params);
        return rs.EOF() ? vb::Variant() : rs.Fields(0).Value();
    }
    // The text lands right after FROM, so it can carry a condition: "Ze18ROHeader WHERE ROID =
    // 'R1'".
    int Rows(const QString &sql, const dao::Params &params = {}) { return Value(QStringLiteral("SELECT COUNT(*) FROM ") + sql, params).ToLong(); }

    QStringList HotSyncLines()
    {
        QFile f(Root().LogFile(QStringLiteral("Shop 1")));
        if (!f.open(QIODevice::ReadOnly)) return {};
        QStringList lines = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'));
        // The newline that ends the last line leaves an empty piece after the split, which is
        // dropped so that sizes count real lines.
        if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
        return lines;
    }
    QStringList UserLog()
    {
        QStringList lines = QString::fromLatin1(database.Folder().Read(QStringLiteral("PDA Shop 1.log"))).split(QStringLiteral("\r\n"));
        if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
        return lines;
    }
    QStringList MainLog()
    {
        // Unlike the two readers above, this one keeps the empty piece after the last line break,
        // so the newest log line is the last but one element.
        QStringList out;
        for (const QString &line : QString::fromUtf8(database.Folder().Read(QStringLiteral("tallybay.log"))).split(QStringLiteral("\r\n"))) {
            // Lines written before the HotSync user is known carry an empty user.
            const qsizetype at = line.indexOf(QLatin1String(" - Shop 1: "));
            const qsizetype early = line.indexOf(QLatin1String(" - : "));
            // The text starts after the prefix: " - Shop 1: " has 11 characters and " - : " has 5.
            // A line with neither prefix is kept whole.
            out << (at >= 0 ? line.mid(at + 11) : early >= 0 ? line.mid(early + 5) : line);
        }
        return out;
    }

    // Uploads that run before a test moves the clock stamp their rows 2007-01-02 15:04:05.
    sys::FakeClock clock{QDateTime(QDate(2007, 1, 2), QTime(15, 4, 5))};
};

} // namespace tb::test
