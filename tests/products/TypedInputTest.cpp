// What a user types or pastes into the product editor is what it stores: the number boxes take
// their keys by their masks (the keypad's decimal key is the point, a swallowed key sounds the
// alert) and refuse a text that is no number with their message; every single-line box keeps a
// paste on one line. The program runs these again under a German locale.
#include "ProductsFixture.h"

#include "platform/forms/Controls.h"
#include "platform/system/Sound.h"
#include "platform/vb/NumberText.h"
#include <QRegularExpression>

using namespace tb;
using namespace tb::forms;

namespace {

class TypedInputTest : public test::ProductsTest {
protected:
    void SetUp() override
    {
        ProductsTest::SetUp();
        sys::SetPlayObserver([this](const QString &path) {
            if (path.endsWith(QLatin1String("BadScan.WAV"), Qt::CaseInsensitive)) ++alerts;
        });
    }
    void TearDown() override
    {
        sys::SetPlayObserver({});
        ProductsTest::TearDown();
    }
    frmProductEdit *NewProduct(const QString &id)
    {
        frmProductEdit *e = OpenEditor("");
        e->txtItemID->SetText(id);
        e->txtProductName->SetText("New product");
        e->txtBarcode->SetText("B" + id);
        e->txtVendorID->SetText("ACME");
        e->txtReorderQty->SetText("1");
        return e;
    }
    int alerts = 0;
};

struct NumberBox {
    TextBox *frmProductEdit::*box;
    const char *field;
    NumberKeys mask;
    const char *name;
};

const NumberBox kBoxes[] = {
    {&frmProductEdit::txtReorderQty, "ReorderQty", NumberKeys::Integer, "Order Unit Size"},
    {&frmProductEdit::txtMinimumQty, "MinimumQty", NumberKeys::RealNegative, "Minimum Quantity"},
    {&frmProductEdit::txtOnHandQty, "OnHandQty", NumberKeys::RealNegative, "On Hand Quantity"},
    {&frmProductEdit::txtCostPrice, "Cost", NumberKeys::Real, "Cost"},
    {&frmProductEdit::txtListPrice, "ListCost", NumberKeys::Real, "List Price"},
};

// What the keys leave in a box of each mask: the text shown, the alerts, and the number stored
// (nullptr: refused, as no number or, in a whole-number box, as not whole). No key that is part of
// a written number is dropped, so the box never holds another number than the one typed.
struct Typed {
    const char *keys;
    struct Outcome {
        const char *shown;
        int alerts;
        const char *stored;
    } integer, real, negative;
};

const Typed kTyped[] = {
    {"12,50", {"12,50", 0, nullptr}, {"12,50", 0, nullptr}, {"12,50", 0, nullptr}},
    {"2,5", {"2,5", 0, nullptr}, {"2,5", 0, nullptr}, {"2,5", 0, nullptr}},
    {"1,250", {"1,250", 0, nullptr}, {"1,250", 0, nullptr}, {"1,250", 0, nullptr}},
    {"1,25", {"1,25", 0, nullptr}, {"1,25", 0, nullptr}, {"1,25", 0, nullptr}},
    {"2K,5", {"2.5", 0, nullptr}, {"2.5", 0, "2.5"}, {"2.5", 0, "2.5"}},   // German keypad
    {"2K.5", {"2.5", 0, nullptr}, {"2.5", 0, "2.5"}, {"2.5", 0, "2.5"}},   // English keypad
    {"12.50", {"12.50", 0, nullptr}, {"12.50", 0, "12.5"}, {"12.50", 0, "12.5"}},
    {"1e20", {"1e20", 0, nullptr}, {"1e20", 0, nullptr}, {"1e20", 0, nullptr}},
    {"1.234,56", {"1.234,56", 0, nullptr}, {"1.234,56", 0, nullptr}, {"1.234,56", 0, nullptr}},
    {"--5", {"--5", 0, nullptr}, {"--5", 0, nullptr}, {"--5", 0, nullptr}},
    {"12.5.0", {"12.5.0", 0, nullptr}, {"12.5.0", 0, nullptr}, {"12.5.0", 0, nullptr}},
    {"1x2", {"12", 1, "12"}, {"12", 1, "12"}, {"12", 1, "12"}},   // a letter is no part of a number
};

TEST_F(TypedInputTest, NumberBoxesStoreWhatTheyShowOrRefuseIt)
{
    int n = 0;
    for (const NumberBox &b : kBoxes)
        for (const Typed &t : kTyped) {
            const Typed::Outcome &o = b.mask == NumberKeys::Integer ? t.integer
                                      : b.mask == NumberKeys::Real  ? t.real
                                                                    : t.negative;
            const QString id = QStringLiteral("T%1").arg(++n);
            SCOPED_TRACE(std::string(b.field) + " typed " + t.keys);
            frmProductEdit *e = NewProduct(id);
            TextBox *box = e->*b.box;
            ASSERT_EQ(box->GetNumberKeys(), b.mask);
            box->SetFocus();
            box->selectAll();
            alerts = 0;
            test::TypeKeys(box, t.keys);
            // A box takes no more keys than its length (Minimum's six hold "1.234," of "1.234,56").
            QString shown = QString::fromLatin1(o.shown);
            if (box->MaxLength() > 0) shown = shown.left(box->MaxLength());
            EXPECT_EQ(box->Text(), shown);
            EXPECT_EQ(alerts, o.alerts);
            if (!o.stored) {
                double v = 0;
                const QString name = QString::fromLatin1(b.name);
                prompts.ExpectMsgBox("Invalid Information",
                                     vb::ReadTypedNumber(shown, &v)
                                         ? name + " " + shown + " is not a whole number: type it without decimals."
                                         : name + " " + shown +
                                               " is not a number. Type the number with a point for decimals and no "
                                               "thousands separator: 1250 or 1.25.");
                EXPECT_FALSE(e->ValidateItem());
                prompts.Verify();
                e->Unload();
                EXPECT_TRUE(Field(id, "ProductID").IsEmpty());
                continue;
            }
            ASSERT_TRUE(e->ValidateItem());
            ASSERT_TRUE(e->SaveItem());
            EXPECT_EQ(QString::number(Field(id, b.field).ToDouble(), 'g', 15), QString::fromLatin1(o.stored));
            e->Unload();
        }
}

// A paste into each single-line box of the editor, whichever boxes it has: a plain box keeps it on
// one line, a number box's mask swallows the paste key; what is saved is what the boxes show.
TEST_F(TypedInputTest, APasteIntoAnyBoxOfTheEditorIsOneLine)
{
    frmProductEdit *e = NewProduct("P1N");
    int plain = 0;
    QList<TextBox *> done;
    for (int tab = 0; tab < e->TabMain->count(); ++tab) {
        e->TabMain->SetTab(tab);
        test::ProcessEvents();
        for (Control *c : e->AllControls()) {
            auto *box = dynamic_cast<TextBox *>(c);
            if (!box || done.contains(box) || !box->isVisibleTo(e) || !box->isEnabled() || box->isReadOnly()) continue;
            done << box;
            SCOPED_TRACE(box->Name().toStdString());
            const QString before = box->Text();
            box->SetFocus();
            box->selectAll();
            test::Paste(box, QStringLiteral("Tab\there\nL\x01"
                                            "F"));
            if (box->GetNumberKeys() != NumberKeys::Any) {
                EXPECT_EQ(box->Text(), before);
                continue;
            }
            ++plain;
            EXPECT_EQ(box->Text().right(11), "Tab here LF");
            if (box == e->txtItemID)
                box->SetText("P1N");
            else if (box == e->txtBarcode)
                box->SetText("BP1N");
            else if (box == e->txtVendorID)
                box->SetText("ACME");
        }
    }
    EXPECT_GE(plain, 6);
    const QString manufacturer = e->txtManufacturer->Text(), unit = e->txtReOrderUnit->Text();
    ASSERT_TRUE(e->ValidateItem());
    ASSERT_TRUE(e->SaveItem());
    EXPECT_EQ(Field("P1N", "Manufacturer").ToString(), manufacturer);
    EXPECT_EQ(Field("P1N", "ReorderUnit").ToString(), unit);
    EXPECT_EQ(Field("P1N", "ProductName").ToString(), "Tab here LF");
    EXPECT_FALSE(Field("P1N", "Manufacturer").ToString().contains(QRegularExpression("[\\x00-\\x1f]")));
}

} // namespace
