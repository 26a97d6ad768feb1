// A question raised by a scan on a real display, with codes scanned right behind it at a wedge's
// speed: the question stays until the user answers it, nothing opens, and the codes scanned
// meanwhile are added after the answer; a picker opened by a code that names several products
// lists them first and takes nothing from the scanner's Enter. The same with the program held up
// while the codes are scanned, so it reads them all at once, as on a machine with every core busy.
#include "Walk.h"

#include "core/ModDB.h"

#include <QThread>
#include <array>

namespace tb::test {
namespace {

class ScanQuestionWalk : public WalkTest {
protected:
    void SetUp() override
    {
        WalkTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        for (const auto &[id, name, barcode] : {std::array{"P1", "Primer gray", "BC-P1"}, std::array{"P2", "Clear coat", "BC-P2"},
                                                std::array{"P5", "Masking tape", "BC-P5"}, std::array{"P6", "Wax", "BC-P6"},
                                                std::array{"P9", "Old filler", "BC-IN"}})
            AddProduct({.id = QString::fromLatin1(id), .name = QString::fromLatin1(name),
                        .barcode = QString::fromLatin1(barcode), .vendor = QStringLiteral("ACME")});
        dao::Database &db = database->Db();
        db.Execute(QStringLiteral("UPDATE Ze18Product SET Status = 99 WHERE ProductID = 'P9'"));
        db.Execute(QStringLiteral("UPDATE Ze18Product SET Barcode2 = 'BC-P5' WHERE ProductID = 'P6'"));
        AddVendor(QStringLiteral("ACME"), QStringLiteral("Acme Supply"));
        OnlyTechnicianTom();
        WriteSettings("[RequireLogIN]\r\nRO=0\r\nPO=0\r\nProdMain=0\r\nReport=0\r\n");
    }

    // Codes as a scanner user scans them, one right behind the other, each at a wedge's speed;
    // all read at once by a held-up program in the held-up walks.
    void ScanCodes(const QStringList &codes)
    {
        const auto scan = [&] {
            for (const QString &code : codes) Scan(code);
        };
        if (heldUp) HeldUp(scan);
        else scan();
    }
    // The three codes: the one that raises the question, then two more at once.
    void ScanThree(const QString &first) { ScanCodes({first, QStringLiteral("BC-P1"), QStringLiteral("BC-P2")}); }

    void ActivateProductInTheRepairOrderKeepsTheNextScans();
    void AMessageInReceivingKeepsTheNextScans();
    void APickerOpenedByAScanTakesNothingFromTheScanner();

    bool heldUp = false;

    // The question is still up a while after the scans, and no other window came.
    void QuestionStays(const QString &title, const QString &shot)
    {
        ASSERT_TRUE(X().WaitForWindow(title, 20000)) << title.toStdString();
        QThread::msleep(1500);
        EXPECT_TRUE(X().FindWindow(title)) << "a scanner's key answered \"" << title.toStdString() << "\"";
        const ControlMap m = Map();
        EXPECT_FALSE(m.FindWindow(QStringLiteral("frmProductEdit"))) << "the product editor opened";
        Shot(shot);
    }

    bool WaitForRows(const QString &window, const QStringList &ids)
    {
        return WaitFor([&](const ControlMap &m) {
            for (const QString &id : ids)
                if (!m.FindRow(window, QStringLiteral("grdData"), id)) return false;
            return true;
        }, window + QStringLiteral(" with ") + ids.join(QStringLiteral(", ")));
    }
};

// Quick Invoice: the inactive product's "Activate Product?" takes neither code's Enter; No, and
// both codes are on the bill, the inactive product is not.
void ScanQuestionWalk::ActivateProductInTheRepairOrderKeepsTheNextScans()
{
    Start();
    X().Key(QStringLiteral("Alt+i"));
    ASSERT_TRUE(WaitForFocus(QStringLiteral("frmROEdit"), QStringLiteral("txtItemID")));
    Scan(QStringLiteral("A100"));
    ASSERT_TRUE(WaitForFocus(QStringLiteral("frmROEdit"), QStringLiteral("txtBarcode")));
    ScanThree(QStringLiteral("BC-IN"));
    QuestionStays(QStringLiteral("Activate Product?"), QStringLiteral("walk-scan-question-ro"));
    X().Key(QStringLiteral("n"));
    ASSERT_TRUE(X().WaitForNoWindow(QStringLiteral("Activate Product?")));
    ASSERT_TRUE(WaitForRows(QStringLiteral("frmROEdit"), {QStringLiteral("P1"), QStringLiteral("P2")}));
    Shot(QStringLiteral("walk-scan-question-ro-after"));
    EXPECT_FALSE(Map().FindWindow(QStringLiteral("frmProductEdit")));
    EXPECT_EQ(Value(QStringLiteral("SELECT COUNT(*) FROM Ze18RODetail WHERE ROID = 'A100' AND Qty = 1")).ToLong(), 2);
    EXPECT_EQ(Value(QStringLiteral("SELECT COUNT(*) FROM Ze18RODetail WHERE ProductID = 'P9'")).ToLong(), 0);
    EXPECT_EQ(Value(QStringLiteral("SELECT Status FROM Ze18Product WHERE ProductID = 'P9'")).ToLong(), 99);
}

// The question's access key as a user presses it: Alt+N answers "Activate Product?" with No, and
// neither letter is left in the scan box.
TEST_F(ScanQuestionWalk, AltNAnswersActivateProductAndTypesNothing)
{
    Start();
    X().Key(QStringLiteral("Alt+i"));
    ASSERT_TRUE(WaitForFocus(QStringLiteral("frmROEdit"), QStringLiteral("txtItemID")));
    Scan(QStringLiteral("A100"));
    ASSERT_TRUE(WaitForFocus(QStringLiteral("frmROEdit"), QStringLiteral("txtBarcode")));
    Scan(QStringLiteral("BC-IN"));
    ASSERT_TRUE(X().WaitForWindow(QStringLiteral("Activate Product?"), 20000));
    QThread::msleep(300);
    X().Key(QStringLiteral("Alt+n"));
    ASSERT_TRUE(X().WaitForNoWindow(QStringLiteral("Activate Product?")));
    ASSERT_TRUE(WaitForFocus(QStringLiteral("frmROEdit"), QStringLiteral("txtBarcode")));
    QThread::msleep(500);
    const ControlMap m = Map();
    const ControlMap::Control *box = m.FindControl(QStringLiteral("frmROEdit"), QStringLiteral("txtBarcode"));
    ASSERT_TRUE(box) << m.Text().toStdString();
    EXPECT_EQ(box->text, QString());
    EXPECT_FALSE(m.FindWindow(QStringLiteral("frmProductEdit")));
    Shot(QStringLiteral("walk-scan-question-alt-n"));
}

// Receiving: the inactive product is not on the order; its message takes neither code's Enter,
// the user's Enter closes it, and both codes are received.
void ScanQuestionWalk::AMessageInReceivingKeepsTheNextScans()
{
    dao::Database &db = database->Db();
    db.Execute(QStringLiteral("INSERT INTO Ze18POHeader (POID, VendorID, PODate, Status, TechID) "
                              "VALUES ('PO7', 'ACME', '2026-12-01 00:00:00', 10, 'T1')"));
    for (const auto &[detail, product] : {std::pair{1, "P1"}, std::pair{2, "P2"}})
        db.Execute(QStringLiteral("INSERT INTO Ze18PODetail (PODetailID, POID, VendorID, ProductID, QtyOrdered, "
                                  "QtyReceived, QtyBackOrder, ProductReorderUnit, ProductReorderQty) "
                                  "VALUES (?, 'PO7', 'ACME', ?, 4, 0, 4, 'EA', 1)"),
                   {detail, QString::fromLatin1(product)});
    Start();
    X().Key(QStringLiteral("Alt+p"));
    ASSERT_TRUE(WaitForWindow(QStringLiteral("frmPOMaintenance")));
    ASSERT_NO_FATAL_FAILURE(OpenReceiving(QStringLiteral("PO7")));
    ScanThree(QStringLiteral("BC-IN"));
    QuestionStays(QStringLiteral("Product Not On This Order"), QStringLiteral("walk-scan-question-receiving"));
    X().Key(QStringLiteral("Return"));
    ASSERT_TRUE(X().WaitForNoWindow(QStringLiteral("Product Not On This Order")));
    constexpr int kQtyReceived = 7;
    ASSERT_TRUE(WaitFor([](const ControlMap &m) {
        for (const char *id : {"P1", "P2"}) {
            const ControlMap::Row *r = m.FindRow(QStringLiteral("frmPOReceive"), QStringLiteral("grdData"), QString::fromLatin1(id));
            if (!r || r->cells.size() <= kQtyReceived || r->cells[kQtyReceived].toDouble() != 1.0) return false;
        }
        return true;
    }, QStringLiteral("P1 and P2 received 1 each")));
    Shot(QStringLiteral("walk-scan-question-receiving-after"));
    EXPECT_FALSE(Map().FindWindow(QStringLiteral("frmProductEdit")));
}

// Return to inventory: a code that is one product's barcode and another's second barcode opens
// the picker with those two first; the next scan's Enter picks nothing, Escape leaves it, and the
// next code is then added.
void ScanQuestionWalk::APickerOpenedByAScanTakesNothingFromTheScanner()
{
    Start();
    ClickControl(QStringLiteral("frmMenu"), QStringLiteral("cmdReturnRO"));
    ASSERT_TRUE(WaitForFocus(QStringLiteral("frmTechLogin"), QStringLiteral("txtTechIDLogin")));
    Scan(QStringLiteral("T1"));
    ASSERT_TRUE(WaitForNoWindow(QStringLiteral("frmTechLogin")));
    ASSERT_TRUE(WaitForFocus(QStringLiteral("frmReturnToInventory"), QStringLiteral("txtBarcode")));
    ScanCodes({QStringLiteral("BC-P5"), QStringLiteral("BC-P1")});
    ASSERT_TRUE(WaitForWindow(QStringLiteral("frmSelectItemModal")));
    QThread::msleep(1500);
    ControlMap m = Map();
    ASSERT_TRUE(m.FindWindow(QStringLiteral("frmSelectItemModal"))) << "the scanner's Enter picked a product";
    const std::vector<const ControlMap::Row *> rows = m.Rows(QStringLiteral("frmSelectItemModal"), QStringLiteral("grdData"));
    ASSERT_GE(rows.size(), 2u) << m.Text().toStdString();
    QStringList firstTwo;
    for (int i = 0; i < 2; ++i) firstTwo << (rows[size_t(i)]->cells.isEmpty() ? QString() : rows[size_t(i)]->cells.front());
    firstTwo.sort();
    EXPECT_EQ(firstTwo, (QStringList{"P5", "P6"})) << "the products the code names lead the list";
    Shot(QStringLiteral("walk-scan-question-picker"));
    for (const char *id : {"P1", "P5", "P6"})
        EXPECT_FALSE(m.FindRow(QStringLiteral("frmReturnToInventory"), QStringLiteral("grdData"), QString::fromLatin1(id)))
            << id << " on the list while the picker is up";
    X().Key(QStringLiteral("Escape"));
    ASSERT_TRUE(WaitForNoWindow(QStringLiteral("frmSelectItemModal")));
    ASSERT_TRUE(WaitForRows(QStringLiteral("frmReturnToInventory"), {QStringLiteral("P1")}));
    m = Map();
    EXPECT_FALSE(m.FindRow(QStringLiteral("frmReturnToInventory"), QStringLiteral("grdData"), QStringLiteral("P5")));
    EXPECT_FALSE(m.FindRow(QStringLiteral("frmReturnToInventory"), QStringLiteral("grdData"), QStringLiteral("P6")));
}

TEST_F(ScanQuestionWalk, ActivateProductInTheRepairOrderKeepsTheNextScans) { ActivateProductInTheRepairOrderKeepsTheNextScans(); }
TEST_F(ScanQuestionWalk, AMessageInReceivingKeepsTheNextScans) { AMessageInReceivingKeepsTheNextScans(); }
TEST_F(ScanQuestionWalk, APickerOpenedByAScanTakesNothingFromTheScanner) { APickerOpenedByAScanTakesNothingFromTheScanner(); }

// The program held up while the codes are scanned: it reads the codes behind the one that raises
// the question before that question opens, and the toolkit drops key events it still holds for a
// window a modal window blocks, so today the codes behind the question are lost in all three
// windows (receiving shows neither P1 nor P2 received, the repair order and the return lack P1).
// Disabled until the scan box keeps those codes; then the "DISABLED_" goes.
class ScanQuestionHeldUpWalk : public ScanQuestionWalk {
protected:
    void SetUp() override
    {
        ScanQuestionWalk::SetUp();
        heldUp = true;
    }
};

TEST_F(ScanQuestionHeldUpWalk, DISABLED_ActivateProductInTheRepairOrderKeepsTheNextScans)
{
    ActivateProductInTheRepairOrderKeepsTheNextScans();
}
TEST_F(ScanQuestionHeldUpWalk, DISABLED_AMessageInReceivingKeepsTheNextScans) { AMessageInReceivingKeepsTheNextScans(); }
TEST_F(ScanQuestionHeldUpWalk, DISABLED_APickerOpenedByAScanTakesNothingFromTheScanner)
{
    APickerOpenedByAScanTakesNothingFromTheScanner();
}

} // namespace
} // namespace tb::test
