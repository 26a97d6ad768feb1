// Two workstations scanning one open repair order at once, each with its own copy of the built
// program on its own display, both on one database file: the scanners' codes reach both copies
// in turn, each at a wedge's speed, so the two copies' adds of the same products overlap. Every
// scan must end on the line of the product scanned: none lost, none booked onto another product's
// line, no second line of a product, no box.
#include "Walk.h"

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QThread>
#include <map>
#include <utility>
#include <vector>

namespace tb::test {
namespace {

const QString kRO = QStringLiteral("R84");

// A scanner's codes as runs of one product: a run repeats the code, which the editor takes as a
// repeat of the last scan, and the next run switches product.
using Runs = std::vector<std::pair<QString, int>>;

class TwoCopiesScanWalk : public WalkTest {
protected:
    void SetUp() override
    {
        WalkTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        for (int n = 1306; n <= 1309; ++n)
            AddProduct({.id = QString::number(n), .name = QStringLiteral("Supply %1").arg(n), .barcode = Barcode(n),
                        .vendor = QStringLiteral("ACME"), .onHand = 100});
        AddVendor(QStringLiteral("ACME"), QStringLiteral("Acme Supply"));
        OnlyTechnicianTom();
        // The open bill both workstations show, already holding 24 of 1306.
        dao::Database &db = database->Db();
        db.Execute(QStringLiteral("INSERT INTO Ze18ROHeader (ROID, BillID, Status, RODate) VALUES (?, 0, 0, ?)"),
                   {kRO, QDateTime(QDate(2024, 5, 1), QTime(8, 0))});
        db.Execute(QStringLiteral("INSERT INTO Ze18RODetail (RODetailID, ROID, BillID, ProductID, ProductName, Qty, "
                                  "ProductCost, ProductList, Billable, TechID, UseLocationID) VALUES "
                                  "(1, ?, 0, '1306', 'Supply 1306', 24, 2.5, 4, -1, 'T1', '')"),
                   {kRO});
        WriteSettings("[RequireLogIN]\r\nRO=0\r\nPO=0\r\nProdMain=0\r\nReport=0\r\n");
        ASSERT_TRUE(otherFolder_.isValid());
        ASSERT_TRUE(PrepareOtherCopy(other_, otherFolder_.path()));
    }

    void TearDown() override
    {
        if (other_.session && other_.session->Ok() && HasFailure())
            AsOther(other_, [&] { Shot(QStringLiteral("failure-other-copy")); });
        if (other_.program && other_.program->state() != QProcess::NotRunning) {
            other_.program->kill();
            other_.program->waitForFinished(5000);
        }
        WalkTest::TearDown();
    }

    static QString Barcode(int product) { return QStringLiteral("0700000%1").arg(product - 1000); }

    // The started copy in Quick Invoice with the open bill shown, the keyboard in its scan box.
    void OpenTheBill()
    {
        Start();
        X().Key(QStringLiteral("Alt+i"));
        ASSERT_TRUE(WaitForFocus(QStringLiteral("frmROEdit"), QStringLiteral("txtItemID")));
        Scan(kRO);
        ASSERT_TRUE(WaitForFocus(QStringLiteral("frmROEdit"), QStringLiteral("txtBarcode")));
        ASSERT_TRUE(WaitForCell(QStringLiteral("frmROEdit"), QStringLiteral("grdData"), QStringLiteral("1306")));
    }

    // The codes of the runs in the order scanned.
    static QStringList Codes(const Runs &runs)
    {
        QStringList codes;
        for (const auto &[product, times] : runs)
            for (int i = 0; i < times; ++i) codes << product;
        return codes;
    }

    // Both scanners at once: one code to this copy, one to the other, in turn, each code's keys and
    // Enter typed as a wedge types them.
    void ScanBoth(const Runs &mine, const Runs &theirs)
    {
        const QStringList a = Codes(mine), b = Codes(theirs);
        XSession &other = *other_.session;
        const int pauseA = X().PauseMs(), pauseB = other.PauseMs();
        X().Pause(2);
        other.Pause(2);
        for (qsizetype i = 0; i < std::max(a.size(), b.size()); ++i)
            for (auto [x, codes] : {std::pair<XSession *, const QStringList *>{&X(), &a}, {&other, &b}})
                if (i < codes->size()) x->Type(codes->at(i) + QLatin1Char('\n'));
        X().Pause(pauseA);
        other.Pause(pauseB);
    }

    double Quantity(const QString &product)
    {
        return Value(QStringLiteral("SELECT COALESCE(SUM(Qty), 0) FROM Ze18RODetail WHERE ROID = ? AND ProductID = ?"), {kRO, product})
            .ToDouble();
    }

    // The copy's window after the scans: no box up, the scan box empty and with the keyboard.
    void Idle(const QString &who)
    {
        ControlMap m;
        const bool idle = Poll([](const ControlMap &c) {
            const ControlMap::Control *box = c.FindControl(QStringLiteral("frmROEdit"), QStringLiteral("txtBarcode"));
            return !c.FindWindow(QStringLiteral("QMessageBox")) && box && box->text.isEmpty() &&
                   c.HasFocus(QStringLiteral("frmROEdit"), QStringLiteral("txtBarcode"));
        }, 20000, &m);
        EXPECT_TRUE(idle) << who.toStdString() << " is not back in its empty scan box:\n" << m.Text().toStdString();
        Shot(QStringLiteral("walk-two-copies-") + who);
    }

    QTemporaryDir otherFolder_;
    OtherCopy other_;
};

// Thirty scans on each copy of three products each, two of them shared, with repeats and switches:
// each product's one line ends with exactly its own scans (1306 on top of the 24 it held).
TEST_F(TwoCopiesScanWalk, EveryScanOfBothCopiesIsOnItsProductsLine)
{
    ASSERT_NO_FATAL_FAILURE(OpenTheBill());
    AsOther(other_, [&] { OpenTheBill(); });
    ASSERT_FALSE(HasFatalFailure());

    const auto code = [](int product) { return Barcode(product); };
    const Runs mine = {{code(1307), 5}, {code(1306), 3}, {code(1307), 4}, {code(1308), 6}, {code(1306), 2}, {code(1307), 10}};
    const Runs theirs = {{code(1308), 4}, {code(1307), 7}, {code(1309), 3}, {code(1307), 5}, {code(1308), 6}, {code(1309), 5}};
    std::map<QString, double> expected = {{QStringLiteral("1306"), 24}};
    for (const Runs *runs : {&mine, &theirs})
        for (const auto &[barcode, times] : *runs) expected[QString::number(barcode.right(3).toInt() + 1000)] += times;
    double total = 0;
    for (const auto &[product, qty] : expected) total += qty;
    ASSERT_EQ(total, 24 + 60);

    ScanBoth(mine, theirs);

    // Done when every scan is stored, or a while after the last key when one never will be (a
    // loaded machine takes its time over sixty scans through two programs).
    QElapsedTimer t;
    t.start();
    while (Value(QStringLiteral("SELECT SUM(Qty) FROM Ze18RODetail WHERE ROID = ?"), {kRO}).ToDouble() < total &&
           t.elapsed() < 60000)
        QThread::msleep(100);
    Idle(QStringLiteral("first"));
    AsOther(other_, [&] { Idle(QStringLiteral("second")); });

    for (const auto &[product, qty] : expected) {
        EXPECT_EQ(Quantity(product), qty) << "product " << product.toStdString();
        EXPECT_EQ(Value(QStringLiteral("SELECT COUNT(*) FROM Ze18RODetail WHERE ROID = ? AND ProductID = ?"), {kRO, product})
                      .ToLong(), 1) << "lines of product " << product.toStdString();
    }
    EXPECT_EQ(Value(QStringLiteral("SELECT SUM(Qty) FROM Ze18RODetail WHERE ROID = ?"), {kRO}).ToDouble(), total);
    // No code was cut into one the program offered as a new product, and nothing was refused.
    EXPECT_EQ(Value(QStringLiteral("SELECT COUNT(*) FROM Ze18Product")).ToLong(), 4);
    for (const QString &log : {Log(), other_.Log()})
        EXPECT_FALSE(log.contains(QStringLiteral("Unable to")) || log.contains(QStringLiteral("changed by another")))
            << log.toStdString();
}

} // namespace
} // namespace tb::test
