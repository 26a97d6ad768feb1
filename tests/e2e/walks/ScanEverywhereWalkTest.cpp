// On a real display a scanner's codes are scans wherever the keyboard is: in the repair order's
// lines after the arrow keys they open no quantity dialog, and under the Delete question they
// answer nothing and are booked once the user has answered it.
#include "Walk.h"

#include <QThread>

namespace tb::test {
namespace {

class ScanEverywhereWalk : public WalkTest {
protected:
    void SetUp() override
    {
        WalkTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        AddProduct({.id = QStringLiteral("P1"), .name = QStringLiteral("Primer gray"), .barcode = QStringLiteral("BC-P1"),
                    .vendor = QStringLiteral("ACME")});
        AddProduct({.id = QStringLiteral("P2"), .name = QStringLiteral("Clear coat"), .barcode = QStringLiteral("BC-P2"),
                    .vendor = QStringLiteral("ACME")});
        AddVendor(QStringLiteral("ACME"), QStringLiteral("Acme Supply"));
        OnlyTechnicianTom();
        WriteSettings("[RequireLogIN]\r\nRO=0\r\nPO=0\r\nProdMain=0\r\nReport=0\r\n");
    }

    long Qty(const char *product)
    {
        return Value(QStringLiteral("SELECT Qty FROM Ze18RODetail WHERE ROID = 'A100' AND ProductID = ?"),
                     {QString::fromLatin1(product)})
            .ToLong();
    }

    bool WaitForQty(const char *product, long qty)
    {
        return WaitFor([&](const ControlMap &) { return Qty(product) == qty; },
                       QString::fromLatin1(product) + QStringLiteral(" x ") + QString::number(qty));
    }

    void ClickLine(const char *product)
    {
        const QString id = QString::fromLatin1(product);
        ControlMap m;
        ASSERT_TRUE(WaitFor([&](const ControlMap &c) { return c.FindRow(QStringLiteral("frmROEdit"), QStringLiteral("grdData"), id); },
                            id + QStringLiteral("'s line shown"), 20000, &m));
        const ControlMap::Row *r = m.FindRow(QStringLiteral("frmROEdit"), QStringLiteral("grdData"), id);
        ASSERT_NE(r, nullptr);
        X().Click(r->rect.center());
        ASSERT_TRUE(WaitForFocus(QStringLiteral("frmROEdit"), QStringLiteral("grdData")));
    }
};

TEST_F(ScanEverywhereWalk, CodesInTheLinesAndUnderTheDeleteQuestionAreScans)
{
    ASSERT_NO_FATAL_FAILURE(StartInQuickInvoice(QStringLiteral("A100")));
    Scan(QStringLiteral("BC-P1"));
    Scan(QStringLiteral("BC-P2"));
    ASSERT_TRUE(WaitForQty("P2", 1));

    // A line clicked, the arrow up: the keyboard is in the lines. Two codes: two scans.
    ASSERT_NO_FATAL_FAILURE(ClickLine("P2"));
    X().Key(QStringLiteral("Up"));
    Scan(QStringLiteral("BC-P1"));
    Scan(QStringLiteral("BC-P2"));
    ASSERT_TRUE(WaitForQty("P1", 2));
    ASSERT_TRUE(WaitForQty("P2", 2));
    EXPECT_FALSE(Map().FindWindow(QStringLiteral("frmROProductQty"))) << "a code's Enter opened the quantity dialog";
    Shot(QStringLiteral("walk-scan-in-the-lines"));

    // The Delete question on P1's line; a code scanned while it is up answers nothing.
    ASSERT_NO_FATAL_FAILURE(ClickLine("P1"));
    QThread::msleep(150);
    X().Key(QStringLiteral("Delete"));
    ASSERT_TRUE(X().WaitForWindow(QStringLiteral("Delete Repair Order?")));
    QThread::msleep(300);
    Scan(QStringLiteral("BC-P2"));
    QThread::msleep(1500);
    EXPECT_TRUE(X().FindWindow(QStringLiteral("Delete Repair Order?"))) << "the code answered the question";
    EXPECT_EQ(Qty("P2"), 2) << "booked while the question was up";
    Shot(QStringLiteral("walk-scan-under-the-delete-question"));
    X().Key(QStringLiteral("n"));
    ASSERT_TRUE(X().WaitForNoWindow(QStringLiteral("Delete Repair Order?")));
    ASSERT_TRUE(WaitForQty("P2", 3)) << "the code scanned under the question, booked after it";
    EXPECT_EQ(Qty("P1"), 2) << "the line asked about is still there";
}

} // namespace
} // namespace tb::test
