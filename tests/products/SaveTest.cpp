// The product record rules, the save with its ledger rows in one transaction, the hand-back to the
// window that asked, and the shop user's path from the main window through the list and editor.
#include "ProductsFixture.h"

#include "core/ModDB.h"
#include "core/ModMain.h"
#include "core/ModSettings.h"
#include "core/zModCmdLine.h"
#include "shell/frmTechLogin.h"
#include "platform/forms/Controls.h"
#include "platform/vb/NumberTextMessages.h"
#include "shell/ModLaunchers.h"
#include "support/OtherProcess.h"
#include "winbase/CallBacks.h"
#include "winbase/WindowLaunching.h"
#include <QClipboard>
#include <QGuiApplication>
#include <QRegularExpression>
#include <QTest>

using namespace tb;
using namespace tb::forms;
using tb::test::Match;

namespace {

// Shared record of the hand-backs. The caller doubles append to it, so a test must clear it before
// each save it wants to examine.
QStringList g_told;

template <int N> class CallerDouble : public Form, public ProductSelectedCaller {
public:
    CallerDouble() : Form(QStringLiteral("CallerDouble%1").arg(N)) {}
    void ProductSelected(const QString &id, const QString &vendor, const QString &uom) override
    {
        g_told << QStringLiteral("%1(%2,%3,%4)").arg(N).arg(id, vendor, uom);
    }
};

// Fixture whose NewProduct fills just enough boxes to pass validation. A test then changes one or
// two of them, so that a refusal can be traced to that change.
class SaveTest : public test::ProductsTest {
protected:
    // A valid new product in the editor.
    frmProductEdit *NewProduct(const QString &id = "N1")
    {
        frmProductEdit *e = OpenEditor("");
        e->txtItemID->SetText(id);
        e->txtProductName->SetText("New product");
        e->txtBarcode->SetText("NB1");
        e->txtVendorID->SetText("ACME");
        e->txtReorderQty->SetText("1");
        return e;
    }
};

// Every rule's message from one input, with the title and the focused field.
TEST_F(SaveTest, EachRuleRefusesWithItsMessage)
{
    // Texts exactly at the length limits. One more character makes 26 or 51, the shortest input
    // that is too long.
    const QString id25(25, 'I'), name50(50, 'N');
    // Each row breaks a single rule on an otherwise valid product. The barcode rows first raise
    // the box's own maximum length to 40, so that 26 characters can reach the save rule.
    const struct {
        std::function<void(frmProductEdit *)> input;
        const char *message, *title, *focus;
    } cases[] = {
        {[](frmProductEdit *e) { e->txtItemID->SetText(""); }, "The Product ID is missing or is too long (max 25 characters).", "Invalid Information", "txtItemID"},
        {[&](frmProductEdit *e) { e->txtItemID->SetText(id25 + "I"); }, "The Product ID is missing or is too long (max 25 characters).", "Invalid Information", "txtItemID"},
        {[](frmProductEdit *e) { e->txtItemID->SetText(" /X"); }, "The Product ID may not start with the / character.", "Invalid Information", "txtItemID"},
        {[&](frmProductEdit *e) { e->txtProductName->SetText(name50 + "N"); }, "The Product Name is missing or is too long (max 50 characters).", "Invalid Information", "txtProductName"},
        {[](frmProductEdit *e) { e->txtProductName->SetText("\"'#`"); }, "The Product Name is missing or is too long (max 50 characters).", "Invalid Information", "txtProductName"},
        {[](frmProductEdit *e) { e->txtBarcode->setMaxLength(40); e->txtBarcode->SetText(QString(26, 'B')); }, "Barcode is too long (max 25 characters).", "Invalid Information", "txtBarcode"},
        {[](frmProductEdit *e) { e->txtBarcode2->setMaxLength(40); e->txtBarcode2->SetText(QString(26, 'B')); }, "Barcode 2 is too long (max 25 characters).", "Invalid Information", "txtBarcode2"},
        {[](frmProductEdit *e) { e->txtVendorID->SetText(""); }, "The Vendor ID is missing or is too long (max 25 characters).", "Invalid Information", "txtVendorID"},
        {[](frmProductEdit *e) { e->txtReorderQty->SetText("0"); }, "The Order Unit Size must be a positive number.  If unknown please enter 1.", "Invalid Information", "txtReorderQty"},
        {[](frmProductEdit *e) { e->txtReorderQty->SetText(""); }, "The Order Unit Size must be a positive number.  If unknown please enter 1.", "Invalid Information", "txtReorderQty"},
        {[](frmProductEdit *e) { e->txtReorderQty->SetText("-1"); }, "The Order Unit Size must be a positive number.  If unknown please enter 1.", "Invalid Information", "txtReorderQty"},
        {[](frmProductEdit *e) { e->txtMinimumQty->SetText("1-2"); }, "Minimum Quantity 1-2 is not a number. Type the number with a point for decimals and no thousands separator: 1250 or 1.25.", "Invalid Information", "txtMinimumQty"},
        {[](frmProductEdit *e) { e->txtOnHandQty->SetText("1.2.3"); }, "On Hand Quantity 1.2.3 is not a number. Type the number with a point for decimals and no thousands separator: 1250 or 1.25.", "Invalid Information", "txtOnHandQty"},
        {[](frmProductEdit *e) { e->txtCostPrice->SetText("-1"); }, "The Cost must be 0 or a positive number.", "Invalid Information", "txtCostPrice"},
        {[](frmProductEdit *e) { e->txtListPrice->SetText("1..2"); }, "List Price 1..2 is not a number. Type the number with a point for decimals and no thousands separator: 1250 or 1.25.", "Invalid Information", "txtListPrice"},
        {[](frmProductEdit *e) { e->txtListPrice->SetText("-0.5"); }, "The List Price must be 0 or a positive number.", "Invalid Information", "txtListPrice"},
        {[](frmProductEdit *e) { e->txtReorderQty->SetText("2.5"); }, "Order Unit Size 2.5 is not a whole number: type it without decimals.", "Invalid Information", "txtReorderQty"},
        {[](frmProductEdit *e) { e->txtItemID->SetText("1"); }, "The Product ID is a duplicate of an existing ID.", "Duplicate Information", "txtItemID"},
        {[](frmProductEdit *e) { e->txtBarcode->SetText("XB2"); }, "The Barcode is a duplicate of an existing barcode.", "Duplicate Information", "txtBarcode"},
        {[](frmProductEdit *e) { e->txtBarcode->SetText(" "); }, "The Barcode 1 must be populated.", "Invalid Information", "txtBarcode"},
        {[](frmProductEdit *e) { e->txtBarcode2->SetText("B3"); }, "The Barcode 2 is a duplicate of an existing Barcode.", "Duplicate Information", "txtBarcode2"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.message);
        frmProductEdit *e = NewProduct();
        // Validation starts with tab index 1 in front. A faulty box on another tab must therefore
        // be brought forward before it can take the focus checked below.
        e->TabMain->SetTab(1);
        c.input(e);
        // The expected message is announced before the call, because the message box is answered
        // while ValidateItem is still running.
        prompts.ExpectMsgBox(c.title, c.message);
        EXPECT_FALSE(e->ValidateItem());
        // With no active widget the comparison uses an empty name, so the case fails as a mismatch
        // and no null pointer is followed.
        EXPECT_EQ(e->ActiveWidget() ? e->ActiveWidget()->objectName() : QString(), QString(c.focus));
        // Verified inside the loop so that a message that did not appear is reported under its own
        // case.
        prompts.Verify();
        e->Unload();
    }
    // ValidateItem writes nothing itself. An Empty ProductID from Field is how these tests
    // recognise that no such row exists.
    EXPECT_TRUE(Field("N1", "ProductID").IsEmpty());
}

// The accepting side of the rules: an ID of exactly 25 characters, a name that fits once trimmed,
// and barcodes that repeat within the same product.
TEST_F(SaveTest, LimitsTrimmingAndOwnBarcodesPass)
{
    const QString id25(25, 'I'), name50(50, 'N');
    frmProductEdit *e = NewProduct(id25);
    // 51 characters as typed. The text passes because the trailing space is trimmed before the
    // length is compared with 50.
    e->txtProductName->SetText(name50 + " ");
    e->txtBarcode2->SetText("NB1");
    // Validation also cleans the text in the box: the double quote, apostrophe, # and backquote
    // are dropped, which leaves "Makers 1". The same cleaning reduces a name made of nothing but
    // these characters to an empty, refused one.
    e->txtManufacturer->SetText("Mak\"er's #1`");
    EXPECT_TRUE(e->ValidateItem());
    EXPECT_EQ(e->txtManufacturer->Text(), "Makers 1");
    e->Unload();
    frmProductEdit *edit = OpenEditor("2");
    // XB2 is refused as a duplicate when a new product uses it. Here it belongs to the product
    // being edited, so the search for duplicates must leave that product out.
    edit->txtBarcode->SetText("XB2");
    EXPECT_TRUE(edit->ValidateItem()) << "a product's own barcodes are no duplicates";
}

TEST_F(SaveTest, NumbersAreStoredAsReadAndEmptyOnesAsZero)
{
    frmProductEdit *e = NewProduct();
    e->txtCostPrice->SetText("1234.5");
    e->txtListPrice->SetText("");
    e->txtMinimumQty->SetText("");
    // On Hand is kept to two decimals, so 2.345 is stored as 2.35, and the ledger row below must
    // carry the same rounded figure.
    e->txtOnHandQty->SetText("2.345");
    ASSERT_TRUE(e->ValidateItem());
    ASSERT_TRUE(e->SaveItem());
    EXPECT_DOUBLE_EQ(Field("N1", "Cost").ToDouble(), 1234.5);
    EXPECT_DOUBLE_EQ(Field("N1", "ListCost").ToDouble(), 0);
    EXPECT_FLOAT_EQ(Field("N1", "MinimumQty").ToSingle(), 0);
    EXPECT_FLOAT_EQ(Field("N1", "OnHandQty").ToSingle(), 2.35f);
    EXPECT_EQ(Field("N1", "Status").ToLong(), 0);
    // An empty choice differs from an empty number: the number boxes left blank become 0, while
    // the class stays Null.
    EXPECT_TRUE(Field("N1", "ClassID").IsNull()) << "no class chosen, none written";
    // A ledger line reads: adjustment type, cost, list price, quantity before, quantity after,
    // change, technician. Type 1 is the row of a new product, so here the quantity goes from 0 to
    // 2.35, a change of 2.35.
    EXPECT_EQ(Ledger("N1"), QStringList{"1 1234.5 0 0 2.35 2.35 T1"});
}

// Prices are stored, booked and shown again with the digits typed, at their column's decimals:
// no single-precision neighbour of the typed number gets in on the way.
TEST_F(SaveTest, TypedPricesAreStoredAndShownAsTyped)
{
    // Cost keeps four decimals and List Price two, with halves rounded up: 2.675 stays 2.675 as a
    // cost but becomes 2.68 as a list price, and a cost of 12.34565 becomes 12.3457. The nearest
    // double to 2.675 lies slightly below it, so rounding the binary value directly would give
    // 2.67. A Single holds about seven significant digits and could not carry 999999999.9999.
    const struct {
        const char *cost, *list;
        double storedCost, storedList;
        const char *shownCost, *shownList;
    } cases[] = {
        {"1234.5678", "1234.56", 1234.5678, 1234.56, "1,234.5678", "1,234.56"},
        {"0.0001", "0.125", 0.0001, 0.13, "0.0001", "0.13"},
        {"999999999.9999", "2.675", 999999999.9999, 2.68, "999,999,999.9999", "2.68"},
        {"999999999999", "0.01", 999999999999.0, 0.01, "999,999,999,999.0000", "0.01"},
        {"2.675", "1234.5", 2.675, 1234.5, "2.6750", "1,234.50"},
        {"12.34565", "99999999.99", 12.3457, 99999999.99, "12.3457", "99,999,999.99"},
        {"1250", "1250.00", 1250, 1250, "1,250.0000", "1,250.00"},
        {"12.50", "12.50", 12.5, 12.5, "12.5000", "12.50"},
    };
    int n = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.cost);
        const QString id = QStringLiteral("P%1").arg(++n);
        frmProductEdit *e = NewProduct(id);
        // Products saved in earlier passes stay in the table, so each one needs its own barcode to
        // get past the duplicate rule.
        e->txtBarcode->SetText("PB" + id);
        e->txtCostPrice->SetText(c.cost);
        e->txtListPrice->SetText(c.list);
        ASSERT_TRUE(e->ValidateItem());
        ASSERT_TRUE(e->SaveItem());
        // Compared as Currency, a fixed-point type with four decimals, so the check is exact and
        // allows no floating-point tolerance.
        EXPECT_EQ(Field(id, "Cost").ToCurrency(), vb::Currency::FromDouble(c.storedCost));
        EXPECT_EQ(Field(id, "ListCost").ToCurrency(), vb::Currency::FromDouble(c.storedList));
        dao::Recordset rs = database.Db().OpenRecordset(
            "SELECT Cost, ListPrice FROM Ze18Adjustment WHERE ProductID = ? AND AdjType = 1", {id});
        // Stops here if the save booked no row, since the fields below can be read only while the
        // recordset stands on one.
        ASSERT_FALSE(rs.EOF());
        EXPECT_EQ(rs.Fields(0).Value().ToCurrency(), vb::Currency::FromDouble(c.storedCost)) << "the ledger too";
        EXPECT_EQ(rs.Fields(1).Value().ToCurrency(), vb::Currency::FromDouble(c.storedList));
        rs.Close();
        e->Unload();
        // The editor was unloaded first, so the texts checked here come from the stored row and
        // not from what was typed.
        frmProductEdit *shown = OpenEditor(id);
        EXPECT_EQ(shown->txtCostPrice->Text(), c.shownCost);
        EXPECT_EQ(shown->txtListPrice->Text(), c.shownList);
        shown->Unload();
    }
}

// Every number box of the editor, by its rule: a text that is not wholly a typed number (a comma
// in any place: "1,250" is 1250 on one desktop and 1.25 on the next; never cut to its leading
// number, nor its comma dropped) is refused naming the box and the text and saying what to type; a
// number beyond what its column holds, or breaking the box's rule, with the rule's message;
// nothing is stored. A number typed with a point and digits is stored as typed. The rows come from
// the editor's own list of number boxes, so a new box is covered without being named here.
TEST_F(SaveTest, EveryNumberBoxRefusesACommaAndWhatItCannotHold)
{
    // In these patterns %1 is the box's name, %2 the text as typed and %3 the largest value its
    // column holds. A pattern may leave out those it does not need.
    const QString notANumber =
        "%1 %2 is not a number. Type the number with a point for decimals and no thousands separator: 1250 or 1.25.";
    const QString positive = "The Order Unit Size must be a positive number.  If unknown please enter 1.";
    const QString zeroOrMore = "The %1 must be 0 or a positive number.";
    const QString whole = "%1 %2 is not a whole number: type it without decimals.";
    const QString tooLarge = "%1 %2 is too large: at most %3.";
    // What each text gives in a box of each rule: a message pattern, or "" for stored as the value.
    const struct {
        // The three strings are the outcomes for the three masks, and value counts only where the
        // outcome is "". The order of the rules shows in the large negative number: a whole-number
        // or price box reports the broken sign rule, while a box that takes negatives reports the
        // size.
        const char *text;
        QString integer, real, negative;
        double value;
    } cases[] = {
        {"1,250", notANumber, notANumber, notANumber, 0},
        {"1,25", notANumber, notANumber, notANumber, 0},
        {"12,50", notANumber, notANumber, notANumber, 0},
        {"1.234,56", notANumber, notANumber, notANumber, 0},
        {"1,2345", notANumber, notANumber, notANumber, 0},
        {"1e20", notANumber, notANumber, notANumber, 0},
        {"1e3", notANumber, notANumber, notANumber, 0},
        {"abc", notANumber, notANumber, notANumber, 0},
        {"--5", notANumber, notANumber, notANumber, 0},
        // Beyond what a quantity column (a Single) and a price column (Currency) hold.
        {"10000000000000000000000000000000000000000", tooLarge, tooLarge, tooLarge, 0},
        {"-10000000000000000000000000000000000000000", positive, zeroOrMore, tooLarge, 0},
        // No cap below the column's: a large quantity or price is stored as typed.
        {"100000", "", "", "", 100000},
        {"1234567.25", whole, "", "", 1234567.25},
        {"-2", positive, zeroOrMore, "", -2},
        {"12.50", whole, "", "", 12.5},
        {"12.5", whole, "", "", 12.5},
        {"12.0", "", "", "", 12},
        {"7", "", "", "", 7},
    };
    // This editor is opened just to read the list of number boxes. It is closed again before the
    // cases run, each of which opens its own.
    frmProductEdit *probe = NewProduct();
    std::vector<std::pair<QString, forms::TextBox *frmProductEdit::*>> fields;
    // Links each box to its column in the product table. A new number box needs an entry here as
    // well, or the assertion on its column fails.
    const std::pair<forms::TextBox *frmProductEdit::*, const char *> columns[] = {
        {&frmProductEdit::txtReorderQty, "ReorderQty"}, {&frmProductEdit::txtMinimumQty, "MinimumQty"},
        {&frmProductEdit::txtOnHandQty, "OnHandQty"},   {&frmProductEdit::txtCostPrice, "Cost"},
        {&frmProductEdit::txtListPrice, "ListCost"}};
    // Counts the text boxes with a number mask among the window's controls, independently of the
    // editor's own list. A masked box left out of NumberFields would otherwise go untested without
    // notice.
    int masked = 0;
    for (forms::Control *c : probe->AllControls())
        if (auto *box = dynamic_cast<forms::TextBox *>(c); box && box->GetNumberKeys() != forms::NumberKeys::Any) ++masked;
    ASSERT_EQ(int(probe->NumberFields().size()), masked) << "every masked box is in the editor's list";
    // The names are copied because the probe is unloaded before they are used.
    std::vector<QString> names;
    for (const frmProductEdit::NumberField &f : probe->NumberFields()) names.push_back(f.name);
    probe->Unload();
    int n = 0;
    for (size_t i = 0; i < names.size(); ++i) {
        const QString &name = names[i];
        for (const auto &c : cases) {
            const QString id = QStringLiteral("V%1").arg(++n);
            SCOPED_TRACE((name + " " + c.text).toStdString());
            frmProductEdit *e = NewProduct(id);
            e->txtBarcode->SetText("VB" + id);
            // The box is found by its position, so NumberFields must give the same order in every
            // new editor. Otherwise names[i] would belong to a different box.
            forms::TextBox *box = e->NumberFields()[i].box;
            const forms::NumberKeys rule = box->GetNumberKeys();
            box->SetText(QString::fromLatin1(c.text));
            // The mask picks the outcome: Integer must be a positive whole number, Real must be 0
            // or more, and the remaining mask also takes negatives. "-2" is thus refused by the
            // first two and stored by the third.
            const QString &pattern = rule == forms::NumberKeys::Integer ? c.integer
                                     : rule == forms::NumberKeys::Real  ? c.real
                                                                        : c.negative;
            const bool money = box == e->txtCostPrice || box == e->txtListPrice;
            // Currency is a 64-bit integer scaled by 10000, so its maximum is
            // 922337203685477.5807. Cost shows it in full, while List Price, kept to two decimals,
            // shows it cut to .58's neighbourhood as the message states it.
            const QString limit = !money ? vb::kQuantityLimit
                                  : box == e->txtCostPrice ? "922 337 203 685 477.5807"
                                                           : "922 337 203 685 477.58";
            if (!pattern.isEmpty()) {
                QString message = pattern;
                // A placeholder the pattern lacks is simply not replaced. For Cost and "-2" the
                // pattern for prices becomes "The Cost must be 0 or a positive number."
                message.replace("%1", name).replace("%2", QString::fromLatin1(c.text)).replace("%3", limit);
                prompts.ExpectMsgBox("Invalid Information", message);
                EXPECT_FALSE(e->ValidateItem());
                prompts.Verify();
                EXPECT_EQ(e->ActiveWidget(), box);
                e->Unload();
                EXPECT_TRUE(Field(id, "ProductID").IsEmpty());
                // A refused text has nothing to store, so the saving half of the loop is skipped.
                continue;
            }
            ASSERT_TRUE(e->ValidateItem());
            ASSERT_TRUE(e->SaveItem());
            const char *column = nullptr;
            // Compares addresses: the member pointer applied to this editor must give the very box
            // under test. If none matches, column stays null and the assertion below stops the
            // test.
            for (const auto &[member, col] : columns)
                if (e->*member == box) column = col;
            ASSERT_TRUE(column) << "a number box without a column in this test";
            // An exact comparison also works for the Single columns. 1234567.25 needs 23 binary
            // digits and a Single has 24, so it comes back unchanged.
            EXPECT_DOUBLE_EQ(Field(id, column).ToDouble(), c.value);
            e->Unload();
        }
    }
}

// IDs, barcodes and the name pasted with a tab, a CR or an LF: one line in their boxes at once, and
// saved so (an ID or barcode holding a Tab or Enter could never be scanned). A control character the
// program itself left in one is refused by the save rule.
TEST_F(SaveTest, PastedTabsAndLineBreaksAreSavedAsOneLine)
{
    // Here field is the column read back after a save, and word is the name the refusal message
    // uses for the box.
    const struct {
        forms::TextBox *frmProductEdit::*box;
        const char *field, *word;
    } boxes[] = {
        {&frmProductEdit::txtItemID, "ProductID", "Product ID"},
        {&frmProductEdit::txtProductName, "ProductName", "Product Name"},
        {&frmProductEdit::txtBarcode, "Barcode", "Barcode 1"},
        {&frmProductEdit::txtBarcode2, "Barcode2", "Barcode 2"},
    };
    int n = 0;
    for (const auto &b : boxes)
        for (const char *pasted : {"\tX", "\rX", "\nX", "\r\nX"}) {
            const QString id = QStringLiteral("Q%1").arg(++n);
            // The pasted text is traced in hex because tabs and line breaks would be invisible in
            // the test output.
            SCOPED_TRACE(std::string(b.word) + " " + QString::fromLatin1(pasted).toUtf8().toHex().toStdString());
            frmProductEdit *e = NewProduct(id);
            e->txtBarcode->SetText("QB" + id);
            forms::TextBox *box = e->*b.box;
            // Barcode 2 is empty in a new product. Text put in first keeps the pasted break in the
            // middle of the value, away from the edge where trimming could remove it.
            if (box->Text().isEmpty()) box->SetText("Z" + id);
            box->SetFocus();
            // With the cursor at the end the paste is appended, so the box's earlier text stays in
            // front of the separator.
            box->setCursorPosition(int(box->Text().size()));
            QGuiApplication::clipboard()->setText(QString::fromLatin1(pasted));
            box->paste();
            const QString line = box->Text();
            // Requires a space before the X but leaves open how many spaces "\r\n" turns into.
            EXPECT_TRUE(line.endsWith(" X")) << line.toStdString();
            ASSERT_TRUE(e->ValidateItem());
            ASSERT_TRUE(e->SaveItem());
            // When the paste went into the ID box, the product is stored under the changed ID, so
            // the row must be looked up by that text. For the other boxes the original id still
            // finds it.
            const QString stored = Field(b.field == QLatin1String("ProductID") ? line : id, b.field).ToString();
            EXPECT_EQ(stored, line);
            EXPECT_FALSE(stored.contains(QRegularExpression("[\\x00-\\x1f]")));
            e->Unload();
        }
    // The second half sets the text from code. That way does not turn control characters into
    // spaces as a paste does, so they are still there when ValidateItem looks.
    for (const auto &b : boxes)
        for (const char *left : {"A\tB", "A\nB", "A\x01"}) {
            SCOPED_TRACE(std::string(b.word) + " " + QByteArray(left).toHex().toStdString());
            frmProductEdit *e = NewProduct("R1");
            (e->*b.box)->SetText(QString::fromLatin1(left));
            prompts.ExpectMsgBox("Invalid Information", QStringLiteral("The ") + b.word +
                                                            " may not hold a tab, a line break or another control character.");
            EXPECT_FALSE(e->ValidateItem());
            prompts.Verify();
            e->Unload();
        }
    EXPECT_TRUE(Field("R1", "ProductID").IsEmpty());
}

TEST_F(SaveTest, EditBooksOnlyWhatChangedOnHandFirst)
{
    frmProductEdit *e = OpenEditor("1");
    // Saving an untouched product succeeds and is counted as an edit, but it books nothing.
    ASSERT_TRUE(e->SaveItem());
    EXPECT_TRUE(Ledger("1").isEmpty()) << "no change, no row";
    e->ShowItem("2");
    e->txtOnHandQty->SetText("9");
    e->txtCostPrice->SetText("3.25");
    e->txtListPrice->SetText("5");
    e->txtProductName->SetText("Clip fifty");
    ASSERT_TRUE(e->SaveItem());
    // The quantity row (type 4) comes first and still carries the old prices, 2.5 and 4, for the
    // change from 4 to 9. The cost row (type 2) and the list price row (type 3) follow, each with
    // just its new price. The new name books no row.
    EXPECT_EQ(Ledger("2"), (QStringList{"4 2.5 4 4 9 5 T1", "2 3.25 0 0 0 0 T1", "3 0 5 0 0 0 T1"}));
    EXPECT_EQ(Field("2", "ProductName").ToString(), "Clip fifty");
    EXPECT_FLOAT_EQ(Field("2", "OnHandQty").ToSingle(), 9);
    // Two saves in the same window: the unchanged product 1 and the changed product 2.
    EXPECT_EQ(e->EditedCount(), 2);
}

TEST_F(SaveTest, ANewProductBooksOneRowAlsoWithNothingOnHand)
{
    frmProductEdit *e = NewProduct();
    e->txtOnHandQty->SetText("0");
    ASSERT_TRUE(e->SaveItem());
    // The type 1 row records that the product was created, so it is written even when the prices
    // and the quantity are all 0.
    EXPECT_EQ(Ledger("N1"), QStringList{"1 0 0 0 0 0 T1"});
    EXPECT_EQ(e->AddedCount(), 1);
}

TEST_F(SaveTest, ARefusedStoreLeavesNoLedgerRow)
{
    frmProductEdit *e = NewProduct();
    ASSERT_TRUE(e->ValidateItem());
    test::OtherProcess other(database.Path());
    // The other process takes the ID after validation has passed. The duplicate rule can no longer
    // catch it, so the refusal has to come from the database during SaveItem.
    ASSERT_EQ(other.Run("INSERT INTO Ze18Product (ProductID, ProductName) VALUES ('N1', 'Elsewhere')"), 0);
    // Just the start of the message is compared, because the database's own error text follows it.
    prompts.ExpectMsgBox("Error", "Unable to save Product N1 - ", vb::vbOK, Match::Contains);
    EXPECT_FALSE(e->SaveItem());
    EXPECT_TRUE(Ledger("N1").isEmpty());
    // The row from the other process must survive: a failed insert may not overwrite or delete it.
    EXPECT_EQ(Field("N1", "ProductName").ToString(), "Elsewhere");
}

// A ledger row the database refuses: one message, after the rollback, and the product unchanged.
TEST_F(SaveTest, ARefusedLedgerRowRollsTheProductBack)
{
    frmProductEdit *e = OpenEditor("2");
    e->txtOnHandQty->SetText("9");
    e->txtProductName->SetText("Clip fifty");
    strCurrentTechID = QString(60, 'T');   // longer than the ledger's technician column
    prompts.ExpectMsgBox("Error", "Unable to save Product 2 - Error in CreateOnHandQtyAdjustment - ", vb::vbOK,
                         Match::Contains);
    EXPECT_FALSE(e->SaveItem());
    // The ledger step and the save could each report the failure. A single entry in the history
    // proves that the user sees one message.
    EXPECT_EQ(prompts.History().size(), 1u);
    // Name and quantity are both back at their old values, which shows that the product row and
    // its ledger row succeed or fail together.
    EXPECT_EQ(Field("2", "ProductName").ToString(), "Clip 50%");
    EXPECT_FLOAT_EQ(Field("2", "OnHandQty").ToSingle(), 4);
    EXPECT_TRUE(Ledger("2").isEmpty());
}

TEST_F(SaveTest, DisplayModeRefusesToSave)
{
    // The second argument, 3, opens the editor in its display mode, where SaveItem refuses before
    // anything is written.
    frmProductEdit *e = OpenEditor("1", 3);
    prompts.ExpectMsgBox("Save Prohibited", "Changes to Product are not allowed to be saved.");
    EXPECT_FALSE(e->SaveItem());
}

TEST_F(SaveTest, TheSavedProductGoesBackToTheWindowThatAsked)
{
    // The doubles are registered under the names of the real windows, so the editor's hand-back
    // reaches them without those windows being opened.
    Forms::Register<CallerDouble<1>>("frmROEdit");
    Forms::Register<CallerDouble<2>>("frmReturnToInventory");
    Forms::Register<CallerDouble<3>>("frmPOReceive");
    // The tag names the window that asked. Only the inventory return is given vendor and unit, the
    // other two callers get empty strings. The maintenance tag and an empty tag hand nothing back
    // and raise no error.
    const struct {
        const char *tag, *told, *error;
    } cases[] = {
        {"frmroeditproduct", "1(N1,,)", ""},
        {"frmreturntoinventoryproduct", "2(N1,ACME,BOX)", ""},
        {"frmporeceiveproduct", "3(N1,,)", ""},
        {"frmproductmaintenance", "", ""},
        {"", "", ""},
        {"frmxyz", "", "Invalid calling window name \"frmxyz\" passed to frmProductEdit"},
        {"frmkiteditproduct", "", "Invalid calling window name \"frmkiteditproduct\" passed to frmProductEdit"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.tag);
        g_told.clear();
        // The product left by the previous case is removed, otherwise the next insert of N1 would
        // be refused.
        database.Db().Execute("DELETE FROM Ze18Product WHERE ProductID = 'N1'");
        frmProductEdit *e = NewProduct();
        e->CallingWindow = c.tag;
        e->txtReOrderUnit->SetText("BOX");
        // An unknown caller is reported, yet SaveItem still returns true and the product stays
        // stored, because the hand-back is not a condition of the save.
        if (*c.error) prompts.ExpectMsgBox("Internal Error", c.error);
        EXPECT_TRUE(e->SaveItem());
        EXPECT_EQ(g_told.join(""), QString(c.told));
        EXPECT_FALSE(Field("N1", "ProductID").IsEmpty());
        prompts.Verify();
        e->Unload();
    }
    // Unregistered so that later tests do not find the doubles under these names.
    for (const char *n : {"frmROEdit", "frmReturnToInventory", "frmPOReceive"}) Forms::Unregister(n);
}

TEST_F(SaveTest, KeepWindowOpenClearsForTheNextProduct)
{
    frmProductEdit *e = NewProduct();
    e->KeepWindowOpen = true;
    // The click goes through the button's handler, which saves and then, with KeepWindowOpen set,
    // empties the editor for another product.
    e->cmdSave->ClickByUser();
    EXPECT_TRUE(e->IsLoaded());
    EXPECT_EQ(e->WindowMode(), frmProductEdit::modeAdd);
    EXPECT_EQ(e->txtItemID->Text(), "");
    EXPECT_EQ(e->ActiveWidget(), e->txtItemID);
    EXPECT_FALSE(Field("N1", "ProductID").IsEmpty());
}

// With the SHUTDOWN switch, closing the task's window ends the program.
TEST_F(SaveTest, ClosingTheTaskWindowEndsTheProgram)
{
    blnCmdShutdown = blnCmdProdAdd = true;
    frmProductEdit *e = OpenEditor("");
    // KeepWindowOpen concerns what follows a save. Cancel must still close the window and so end
    // the program.
    e->KeepWindowOpen = true;
    e->cmdCancel->ClickByUser();
    test::ProcessEvents();
    // The counter adds up over the test, so the second ending below is expected to bring it to 2.
    EXPECT_EQ(database.Services().terminated, 1);
    // Moves the task from adding a product to maintaining products, so that closing the list is
    // now what ends the program.
    blnCmdProdAdd = false;
    blnCmdProdMaint = true;
    OpenList();
    list->cmdClose->ClickByUser();
    test::ProcessEvents();
    EXPECT_EQ(database.Services().terminated, 2);
}

// A shop user opens Products from the main window, logs in, adds a product with the vendor from the
// drop-down, edits its quantity and deletes it.
TEST_F(SaveTest, ShopUserAddsEditsAndDeletesAProduct)
{
    const uint8_t saved = bytReqLoginProdMain;
    bytReqLoginProdMain = 1;
    strCurrentTechID.clear();
    // The log-in window is modal and blocks the call that opens it, so the handler that scans the
    // ID must be in place before ShowProductMaintenance.
    modals.Expect("frmTechLogin", [](Form *f) {
        auto *p = static_cast<frmTechLogin *>(f);
        test::Scan(p->txtTechIDLogin, "t1");
    });
    ShowProductMaintenance();
    // Put back before the first assertion, because a failing ASSERT leaves the test at once and
    // would skip a later restore.
    bytReqLoginProdMain = saved;
    list = Forms::Instance<frmProductMaintenance>();
    ASSERT_TRUE(list->IsLoaded());
    ASSERT_EQ(strCurrentTechID, "T1");

    list->cmdAdd->ClickByUser();
    auto *e = Forms::Instance<frmProductEdit>();
    ASSERT_TRUE(e->isVisible());
    Enter(e->txtItemID, "20");
    Enter(e->txtProductName, "Body filler");
    Enter(e->txtBarcode, "0002000");
    e->cmdDropVendorID->ClickByUser();
    test::ProcessEvents();
    Form *drop = Forms::Find("frmDropdownDAO");
    ASSERT_TRUE(drop);
    auto *fg = drop->Find<grid::FlexGrid>("fg");
    ASSERT_TRUE(fg);
    // Confirms that row 2 holds the expected vendor before it is chosen, so a change in the list's
    // order fails here and not as a puzzling vendor below.
    ASSERT_EQ(fg->TextMatrix(2, 0), "BESTCO");
    fg->SetRow(2);
    QTest::keyClick(fg, Qt::Key_Return);
    test::ProcessEvents();
    EXPECT_EQ(e->txtVendorID->Text(), "BESTCO");
    EXPECT_EQ(e->lblVendorName->Caption(), "Best Co");
    Enter(e->txtReorderQty, "1");
    Enter(e->txtCostPrice, "12.5");
    Enter(e->txtOnHandQty, "4");
    e->cmdSave->ClickByUser();
    test::ProcessEvents();
    // KeepWindowOpen is not set here, so a successful save closes the editor and returns the user
    // to the list.
    EXPECT_FALSE(e->IsLoaded());
    ASSERT_TRUE(list->isVisible());
    EXPECT_EQ(list->grdData->TextMatrix(list->grdData->Row(), 0), "20") << "the list shows it selected";
    EXPECT_EQ(Ledger("20"), QStringList{"1 12.5 0 0 4 4 T1"});

    list->cmdEdit->ClickByUser();
    // The list reopens the same editor object, so the pointer from the first part still serves and
    // now shows product 20.
    ASSERT_EQ(e->LoadedID(), "20");
    Enter(e->txtOnHandQty, "6");
    e->cmdSave->ClickByUser();
    // The row for the new product stays as it was, and the edit adds a type 4 row: from 4 to 6, a
    // change of 2.
    EXPECT_EQ(Ledger("20"), (QStringList{"1 12.5 0 0 4 4 T1", "4 12.5 0 4 6 2 T1"}));

    prompts.ExpectMsgBox("Delete Product?", "\"20\" - \"Body filler\"", vb::vbYes, Match::Contains);
    list->cmdDelete->ClickByUser();
    EXPECT_TRUE(Field("20", "ProductID").IsEmpty());
}

// The editor stayed open while the main menu logged the technician out: Save asks for the log-in
// again before it books, and the ledger row carries the technician; given up, nothing is written.
// A technician deleted at another workstation meanwhile books nothing.
TEST_F(SaveTest, ABookingNeedsALoggedInTechnicianThatStillExists)
{
    // Gives the editor the launchers it needs to open the log-in window by itself. They are taken
    // out again at the end of the test.
    InstallShellLaunchers();
    strCurrentTechID = "T1";
    frmProductEdit *e = OpenEditor("2");
    // The log-out comes after the editor was opened, so SaveItem has to check the technician at
    // the moment of saving.
    ClearTechLogin();
    e->txtOnHandQty->SetText("9");
    modals.Expect("frmTechLogin", [](Form *f) { static_cast<frmTechLogin *>(f)->cmdCancel->ClickByUser(); });
    EXPECT_FALSE(e->SaveItem());
    modals.Verify();
    EXPECT_TRUE(Ledger("2").isEmpty()) << "no log-in, no booking";
    EXPECT_FLOAT_EQ(Field("2", "OnHandQty").ToSingle(), 4);

    modals.Expect("frmTechLogin", [](Form *f) { test::Scan(static_cast<frmTechLogin *>(f)->txtTechIDLogin, "t1"); });
    // The same editor is saved again without retyping: the cancelled log-in left the 9 in its box,
    // and this time the scan supplies the technician for the row.
    ASSERT_TRUE(e->SaveItem());
    modals.Verify();
    EXPECT_EQ(Ledger("2"), QStringList{"4 2.5 4 4 9 5 T1"});

    test::OtherProcess other(database.Path());
    // T1 is still logged in here while its record disappears elsewhere, so the save must look in
    // the database and not rely on the remembered ID.
    ASSERT_EQ(other.Run("DELETE FROM Ze18Technician WHERE TechID = 'T1'"), SQLITE_OK);
    e->txtOnHandQty->SetText("12");
    prompts.ExpectMsgBox("No Tech ID", "The Technician ID T1 has been deleted by another workstation.  Please log in "
                                       "again before you save.");
    EXPECT_FALSE(e->SaveItem());
    prompts.Verify();
    EXPECT_EQ(Ledger("2").size(), 1);
    // The quantity is still 9 from the second save, and the typed 12 was not stored.
    EXPECT_FLOAT_EQ(Field("2", "OnHandQty").ToSingle(), 9);
    InstallWindowLaunchers(nullptr);
}

} // namespace
