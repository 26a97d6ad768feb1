// Tools > Recover Database on a shop whose file has damaged pages, on a real 1024x768 screen: the
// question that weighs the rows recovered per table against what the damaged file holds must be
// whole on the screen, its buttons within reach, before the user answers it.
#include "Walk.h"

#include "core/ModDB.h"

#include <QFile>
#include <QThread>
#include <sqlite3.h>

namespace tb::test {
namespace {

class RecoveryWalk : public WalkTest {
protected:
    static void SetUpTestSuite() { StartDisplay({1024, 768}); }

    static void Sql(const QString &path, const QString &sql)
    {
        sqlite3 *db = nullptr;
        ASSERT_EQ(sqlite3_open(path.toUtf8().constData(), &db), SQLITE_OK);
        EXPECT_EQ(sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
        sqlite3_close(db);
    }
    // `count` rows of `insert` (a SELECT over n(i), i = 1..count).
    static QString Rows(int count, const QString &insert)
    {
        return QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) ").arg(count) +
               insert + QStringLiteral(";");
    }
    // Overwrites the middle one of the table's leaf pages that hold `marker` with junk, as a
    // failing disk does.
    static void DamageLeafPage(const QString &path, const QByteArray &marker)
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        const QByteArray bytes = f.readAll();
        const int size = (uint8_t(bytes[16]) << 8) | uint8_t(bytes[17]);
        std::vector<int> pages;
        for (int p = 2; qint64(p) * size <= bytes.size(); ++p)
            if (uint8_t(bytes[(p - 1) * size]) == 0x0D && bytes.mid((p - 1) * size, size).contains(marker)) pages.push_back(p);
        ASSERT_GT(pages.size(), 4u) << marker.constData();
        f.seek(qint64(pages[pages.size() / 2] - 1) * size);
        f.write(QByteArray(size, char(0x5A)));
    }
};

TEST_F(RecoveryWalk, TheRecoveryQuestionIsWholeOnTheScreen)
{
    // Every table of a shop holds rows; the product list and the ledger lose a page each.
    const QString file = database->Path();
    dbMain.Close();
    Sql(file,
        Rows(3000, "INSERT INTO Ze18Product (ProductID, ProductName, VendorID) SELECT 'P' || i, 'Item ' || i || ' body filler', "
                   "'V' || (i % 30) FROM n") +
            Rows(30, "INSERT INTO Ze18Vendor (VendorID, VendorName) SELECT 'V' || (i - 1), 'Vendor ' || i FROM n") +
            Rows(40, "INSERT INTO Ze18Class (ClassID, ClassName) SELECT i, 'Class ' || i FROM n") +
            Rows(12, "INSERT OR IGNORE INTO Ze18Technician (TechID, TechName) SELECT 'T' || i, 'Tech ' || i FROM n") +
            Rows(8, "INSERT INTO Ze18UseLocation (UseLocationID, UseLocationName) SELECT 'B' || i, 'Bay ' || i FROM n") +
            Rows(200, "INSERT INTO Ze18POHeader (POID, VendorID, Status) SELECT 'PO' || i, 'V' || (i % 30), 1 FROM n") +
            Rows(1500, "INSERT INTO Ze18PODetail (PODetailID, POID, ProductID, QtyOrdered) SELECT i, 'PO' || (i % 200 + 1), "
                       "'P' || (i % 3000 + 1), 2 FROM n") +
            Rows(600, "INSERT INTO Ze18ROHeader (BillID, ROID, Status) SELECT 0, 'RO' || i, 1 FROM n") +
            Rows(4000, "INSERT INTO Ze18RODetail (RODetailID, BillID, ROID, ProductID, Qty) SELECT i, 0, 'RO' || (i % 600 + 1), "
                       "'P' || (i % 3000 + 1), 1 FROM n") +
            Rows(20000, "INSERT INTO Ze18Adjustment (AdjType, ProductID, AdjDate, AdjQty, Comment) SELECT 1, 'P' || (i % 3000 + 1), "
                        "printf('2024-%02d-%02d %02d:%02d:00', i % 12 + 1, i % 28 + 1, i % 24, i % 60), 1, 'ledger line ' || i "
                        "FROM n") +
            Rows(20, "INSERT INTO Ze18Kits (KitID, KitName) SELECT i, 'Kit ' || i FROM n") +
            Rows(100, "INSERT INTO Ze18KitComponents (KitComponentID, KitID, ProductID, Qty) SELECT i, i % 20 + 1, 'P' || i, 1 "
                      "FROM n") +
            Rows(6, "INSERT INTO Ze18LockCab (TechID, LockNumber) SELECT 'T' || i, i FROM n") +
            Rows(50, "INSERT INTO Ze18HandheldUpload (HotSyncUser, TableName, DBCreated, RecordUID) SELECT 'Palm', 'Counts', 1, i "
                     "FROM n"));
    DamageLeafPage(file, "body filler");
    DamageLeafPage(file, "ledger line");
    const QByteArray damaged = database->Folder().Read(QStringLiteral("TalBay.mdb"));
    Start(false, true);
    // The start-up's own errors on the damaged file (the monthly on-hand adjustments) come first,
    // before or after the main window has the keyboard; the start-up is over once none is left.
    for (;;) {
        ControlMap m;
        ASSERT_TRUE(WaitFor([](const ControlMap &c) { return c.started || c.FindWindow(QStringLiteral("QMessageBox")); },
                            QStringLiteral("a box of the start-up or its end"), 120000, &m));
        if (!m.FindWindow(QStringLiteral("QMessageBox"))) break;
        X().Key(QStringLiteral("Return"));
        ASSERT_TRUE(WaitForNoWindow(QStringLiteral("QMessageBox")));
    }
    SettleInMainMenu();

    // Two entries of the menu answer to "v": the second is Recover.
    Menu(QStringLiteral("Alt+t"), {QStringLiteral("v"), QStringLiteral("v"), QStringLiteral("Return")});
    ASSERT_TRUE(X().WaitForWindow(QStringLiteral("Recover?"), 20000)) << Log().toStdString();
    X().Key(QStringLiteral("Return"));
    const std::optional<XSession::Window> question = X().WaitForWindow(QStringLiteral("Accept Recovery?"), 120000);
    ASSERT_TRUE(question) << Log().toStdString();
    QThread::msleep(500);
    Shot(QStringLiteral("recovery-question"));
    const QRect screen(QPoint(0, 0), X().ScreenSize());
    EXPECT_TRUE(screen.contains(question->frame)) << "the question at " << question->frame.x() << "," << question->frame.y()
                                                  << " " << question->frame.width() << "x" << question->frame.height();

    // No: the damaged file stays as it was, the recovered copy goes.
    X().Key(QStringLiteral("n"));
    ASSERT_TRUE(WaitForNoWindow(QStringLiteral("QMessageBox"), 20000));
    // The copy goes after the answer, as soon as a loaded machine lets the program get to it.
    const QString recovered = database->Folder().File(QStringLiteral("Recover.mdb"));
    EXPECT_TRUE(Poll([&](const ControlMap &) { return !QFile::exists(recovered); }, 20000)) << "the recovered copy stays";
    program->kill();
    program->waitForFinished(5000);
    EXPECT_TRUE(database->Folder().Read(QStringLiteral("TalBay.mdb")) == damaged);
}

} // namespace
} // namespace tb::test
