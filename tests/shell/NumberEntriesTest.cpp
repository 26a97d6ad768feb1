// Every number entry of every registered window reads back what the program wrote into it and
// follows the one typed-number rule. The rows come from the window registry: each registered
// window is loaded and each of its number boxes (a text box with a number mask) is a row; a box
// that no case below knows fails the test, so a new number entry cannot stay off the rule.
//
// Filled from a stored value (1 234 567.8912, the largest the entry's column holds, a negative one
// where the entry takes one) and saved as it is: saved, the value unchanged, no message. Typed
// "12,5", "1,250", "3,75" or "1e3": refused with the field's message, the text selected again,
// nothing stored. The table editor's number columns are rows of the db_tools tests.
#include "LauncherFixture.h"

#include "counts_returns/LineQtyDialog.h"
#include "labels/frmLabelSetup.h"
#include "platform/vb/Currency.h"
#include "platform/vb/Interaction.h"
#include "platform/vb/NumberText.h"
#include "platform/vb/NumberTextMessages.h"
#include "platform/vb/VbStrings.h"
#include "products/frmProductEdit.h"
#include "repair_orders/editor/frmROProductQty.h"
#include "shell/frmConfig.h"

#include <QTest>
#include <functional>
#include <limits>
#include <map>
#include <set>
#include <gtest/gtest.h>

namespace tb::test {
namespace {

using forms::Form;
using forms::Forms;
using forms::TextBox;

const char *const kRefused[] = {"12,5", "1,250", "3,75", "1e3"};
constexpr float kMaxSingle = std::numeric_limits<float>::max();
const vb::Currency kMaxCurrency = vb::Currency::FromRaw(std::numeric_limits<int64_t>::max());
const vb::Currency kBigCurrency = vb::Currency::FromRaw(12345678912);   // 1 234 567.8912
// The largest a price column holds: the database keeps a Currency column as a double, which holds
// 922 337 203 685 477.5 and reads it back as that Currency (the last .5807 of the largest Currency
// it does not keep).
const vb::Currency kMaxPriceColumn = vb::Currency::FromRaw(9223372036854775000);

class NumberEntriesTest : public LauncherFixture {
protected:
    void SetUp() override
    {
        LauncherFixture::SetUp();
        bytReqLoginRO = bytReqLoginPO = bytReqLoginProdMain = bytReqLoginReport = 0;
        strCurrentTechID = QStringLiteral("T1");
        db.Db().Execute("INSERT INTO Ze18Vendor (VendorID, VendorName) VALUES ('ACME', 'Acme Paint')");
    }
    void TearDown() override
    {
        strCurrentTechID.clear();
        LauncherFixture::TearDown();
    }

    // A window's loading may say what this test does not look at (the sync set-up misses the
    // programs beside it): every box is answered with its first button while the registry is read.
    struct QuietPrompts : vb::PromptHandler {
        vb::PromptHandler *previous = vb::CurrentPromptHandler();
        QuietPrompts() { vb::SetPromptHandler(this); }
        ~QuietPrompts() override { vb::SetPromptHandler(previous); }
        int MsgBox(const QString &, int style, const QString &) override
        {
            const int buttons = style & 7;
            return buttons == vb::vbYesNo || buttons == vb::vbYesNoCancel ? vb::vbYes
                   : buttons == vb::vbRetryCancel                        ? vb::vbRetry
                   : buttons == vb::vbAbortRetryIgnore                   ? vb::vbAbort
                                                                         : vb::vbOK;
        }
        QString InputBox(const QString &, const QString &, const QString &, bool *cancelled) override
        {
            if (cancelled) *cancelled = true;
            return QString();
        }
        QString OpenFileName(const QString &, const QString &, const QString &) override { return QString(); }
        QString SaveFileName(const QString &, const QString &, const QString &) override { return QString(); }
        QString FolderName(const QString &, const QString &) override { return QString(); }
    };

    // window name -> its number boxes, from the registry: every registered window loaded (and left
    // loaded: unloading the main menu would end the database), every text box with a number mask.
    std::map<QString, std::vector<QString>> RegisteredNumberEntries()
    {
        std::map<QString, std::vector<QString>> entries;
        QuietPrompts quiet;
        for (const QString &name : Forms::RegisteredNames()) {
            Form *f = Forms::ByName(name);
            if (!f) continue;
            for (forms::Control *c : f->AllControls())
                if (auto *b = dynamic_cast<TextBox *>(c); b && b->GetNumberKeys() != forms::NumberKeys::Any)
                    entries[f->Name()].push_back(c->Name());
        }
        return entries;
    }

    vb::Variant Stored(const QString &column)
    {
        return db.Db().OpenRecordset(QStringLiteral("SELECT ") + column + QStringLiteral(" FROM Ze18Product WHERE ProductID = 'N1'"))
            .Fields(0)
            .Value();
    }
    int LedgerRows() { return db.Db().OpenRecordset("SELECT COUNT(*) FROM Ze18Adjustment").Fields(0).Value().ToLong(); }

    // The product editor on product N1 whose `column` holds `value` (the others valid).
    frmProductEdit *EditorOn(const QString &column, const vb::Variant &value)
    {
        db.Db().Execute("DELETE FROM Ze18Product");
        db.Db().Execute("INSERT INTO Ze18Product (ProductID, ProductName, Barcode, VendorID, ReorderQty, OnHandQty, "
                        "MinimumQty, Cost, ListCost, Status) VALUES ('N1', 'Primer', 'B1', 'ACME', 1, 0, 0, 0, 0, 0)");
        db.Db().Execute(QStringLiteral("UPDATE Ze18Product SET ") + column + QStringLiteral(" = ? WHERE ProductID = 'N1'"),
                        {value});
        auto *e = Forms::Get<frmProductEdit>();
        e->ShowItem(QStringLiteral("N1"), QString(), QString());
        e->Show();
        ProcessEvents();
        return e;
    }

    void ProductEditorEntry(const QString &control)
    {
        const struct {
            const char *box, *column;
            std::vector<vb::Variant> values;
        } columns[] = {
            {"txtReorderQty", "ReorderQty", {1234567.8912f, kMaxSingle}},
            {"txtMinimumQty", "MinimumQty", {1234567.8912f, kMaxSingle, -1234567.8912f, -kMaxSingle}},
            {"txtOnHandQty", "OnHandQty", {1234567.8912f, kMaxSingle, -1234567.8912f, -kMaxSingle}},
            {"txtCostPrice", "Cost", {kBigCurrency, kMaxPriceColumn}},
            {"txtListPrice", "ListCost", {kBigCurrency, kMaxPriceColumn}},
        };
        for (const auto &c : columns) {
            if (control != QLatin1String(c.box)) continue;
            for (const vb::Variant &value : c.values) {
                SCOPED_TRACE(vb::NzText(value).toStdString());
                frmProductEdit *e = EditorOn(QString::fromLatin1(c.column), value);
                const vb::Variant before = Stored(QString::fromLatin1(c.column));
                const int ledger = LedgerRows();
                TextBox *box = e->Find<TextBox>(control);
                ASSERT_TRUE(box);
                e->txtManufacturer->SetText(QStringLiteral("Acme"));
                e->cmdSave->ClickByUser();   // any message box fails the test
                ProcessEvents();
                EXPECT_FALSE(e->IsLoaded()) << "saved and closed";
                EXPECT_EQ(Stored(QStringLiteral("Manufacturer")).ToString(), "Acme");
                EXPECT_EQ(Stored(QString::fromLatin1(c.column)), before) << "the stored value unchanged";
                EXPECT_EQ(LedgerRows(), ledger) << "nothing booked";
                if (e->IsLoaded()) e->Unload();
            }
            for (const char *typed : kRefused) {
                SCOPED_TRACE(typed);
                frmProductEdit *e = EditorOn(QString::fromLatin1(c.column), vb::Variant(int32_t(7)));
                TextBox *box = e->Find<TextBox>(control);
                ASSERT_TRUE(box);
                QString name;
                for (const frmProductEdit::NumberField &f : e->NumberFields())
                    if (f.box == box) name = f.name;
                box->SetText(QString::fromLatin1(typed));
                prompts.ExpectMsgBox("Invalid Information", vb::NotANumberMessage(name, QString::fromLatin1(typed)));
                e->cmdSave->ClickByUser();
                prompts.Verify();
                EXPECT_TRUE(e->IsLoaded());
                EXPECT_EQ(box->selectedText(), QString::fromLatin1(typed)) << "the refused text selected again";
                EXPECT_EQ(Stored(QString::fromLatin1(c.column)).ToDouble(), 7.0) << "nothing stored";
                e->Unload();
            }
            return;
        }
        ADD_FAILURE() << "a number box of the product editor no case knows: " << control.toStdString();
    }

    // A line quantity dialog shown on `qty`; `act` runs while it is up. Whether Save handed it back.
    template <class D, class Q> bool ShowDialog(D *d, Q qty, const std::function<void(D *)> &act)
    {
        d->ProductName = QStringLiteral("Primer");
        d->Qty = qty;
        modals.Expect(d->Name(), [&](Form *) { act(d); });
        d->Show(forms::vbModal);
        modals.Verify();
        return d->OKPressed;
    }

    void LineQtyDialogEntry(const QString &window, const QString &control)
    {
        ASSERT_EQ(control, "txtQty");
        auto *d = dynamic_cast<LineQtyDialog *>(Forms::ByName(window));
        ASSERT_TRUE(d);
        for (const vb::Currency value : {kBigCurrency, kMaxCurrency}) {
            SCOPED_TRACE(vb::CurrencyToString(value).toStdString());
            EXPECT_TRUE(ShowDialog<LineQtyDialog>(d, value, [](LineQtyDialog *q) { q->cmdSave->ClickByUser(); }));
            EXPECT_EQ(d->Qty, value) << "the line's quantity back unchanged";
        }
        const QString field = d->lblQty->Caption().remove('&');
        for (const char *typed : kRefused) {
            SCOPED_TRACE(typed);
            EXPECT_FALSE(ShowDialog<LineQtyDialog>(d, vb::Currency::FromInt(3), [&](LineQtyDialog *q) {
                q->txtQty->SetText(QString::fromLatin1(typed));
                prompts.ExpectMsgBox("Invalid Information", vb::NotANumberMessage(field, QString::fromLatin1(typed)));
                q->cmdSave->ClickByUser();
                prompts.Verify();
                EXPECT_EQ(q->txtQty->selectedText(), QString::fromLatin1(typed)) << "the refused text selected again";
                q->cmdCancel->ClickByUser();
            }));
            EXPECT_EQ(d->Qty, vb::Currency::FromInt(3)) << "nothing handed back";
        }
        d->Unload();
    }

    void ROLineQtyEntry(const QString &control)
    {
        ASSERT_EQ(control, "txtQty");
        auto *d = dynamic_cast<frmROProductQty *>(Forms::ByName(QStringLiteral("frmROProductQty")));
        ASSERT_TRUE(d);
        for (const float value : {1234567.8912f, kMaxSingle, -1234567.8912f, -kMaxSingle}) {
            SCOPED_TRACE(value);
            EXPECT_TRUE(ShowDialog<frmROProductQty>(d, value, [](frmROProductQty *q) { q->cmdSave->ClickByUser(); }));
            EXPECT_EQ(d->Qty, value) << "the line's quantity back unchanged";
        }
        for (const char *typed : kRefused) {
            SCOPED_TRACE(typed);
            EXPECT_FALSE(ShowDialog<frmROProductQty>(d, 3.0f, [&](frmROProductQty *q) {
                q->txtQty->SetText(QString::fromLatin1(typed));
                prompts.ExpectMsgBox("Invalid Information",
                                     vb::NotANumberMessage(QStringLiteral("Quantity"), QString::fromLatin1(typed)));
                q->cmdSave->ClickByUser();
                prompts.Verify();
                EXPECT_EQ(q->txtQty->selectedText(), QString::fromLatin1(typed)) << "the refused text selected again";
                q->cmdCancel->ClickByUser();
            }));
            EXPECT_EQ(d->Qty, 3.0f) << "nothing handed back";
        }
        d->Unload();
    }

    // The label set-up's sizes come from the stock catalogue, not the database: their round trip
    // is the labels tests'; here the rule's refusal.
    void LabelSetupEntry(const QString &window, const QString &control)
    {
        auto *w = dynamic_cast<frmLabelSetup *>(Forms::ByName(window));
        ASSERT_TRUE(w);
        w->Show();
        w->SetFocus();
        ProcessEvents();
        TextBox *box = w->Find<TextBox>(control);
        ASSERT_TRUE(box);
        // The cabinet's fixed sizes are shown, not typed: what they show reads as a typed number.
        if (!box->Enabled()) {
            EXPECT_TRUE(vb::TypedPlainNumber(box->Text()).has_value()) << box->Text().toStdString();
            return;
        }
        for (const char *typed : kRefused) {
            SCOPED_TRACE(typed);
            const frmLabelSetup::PageValues before = w->Page();
            box->SetFocus();
            box->SetText(QString::fromLatin1(typed));
            prompts.ExpectMsgBox("Error", "You must enter a valid number.");
            QTest::keyClick(box, Qt::Key_Tab);
            ProcessEvents();
            prompts.Verify();
            EXPECT_EQ(w->ActiveControl(), static_cast<forms::Control *>(box)) << "the focus stays";
            EXPECT_EQ(box->selectedText(), QString::fromLatin1(typed)) << "the refused text selected again";
            EXPECT_EQ(w->Page().LabelWidth, before.LabelWidth);
            EXPECT_EQ(w->Page().HSpacing, before.HSpacing);
            EXPECT_EQ(w->Page().Top, before.Top);
            box->SetText(QStringLiteral("1"));
            QTest::keyClick(box, Qt::Key_Tab);
            ProcessEvents();
        }
    }

    // The options' timer box holds no stored number (it starts at 1 and is never saved): the rule's
    // refusal, and its own values read as they are.
    void ConfigTimerEntry(const QString &control)
    {
        ASSERT_EQ(control, "txtTimer");
        auto *w = dynamic_cast<frmConfig *>(Forms::ByName(QStringLiteral("frmConfig")));
        ASSERT_TRUE(w);
        w->Show();
        w->TabMain->SetTab(0);
        ProcessEvents();
        for (const char *typed : kRefused) {
            SCOPED_TRACE(typed);
            w->txtTimer->SetFocus();
            w->txtTimer->SetText(QString::fromLatin1(typed));
            prompts.ExpectMsgBox("Invalid Information", vb::NotANumberMessage("Check RO List Timer", QString::fromLatin1(typed)));
            w->txtShopID->SetFocus();
            ProcessEvents();
            prompts.Verify();
            EXPECT_EQ(w->txtTimer->selectedText(), QString::fromLatin1(typed)) << "the refused text selected again";
            w->txtTimer->SetText(QStringLiteral("1"));
            w->txtShopID->SetFocus();
            ProcessEvents();
            EXPECT_EQ(w->txtTimer->Text(), "1");
        }
    }
};

TEST_F(NumberEntriesTest, EveryNumberEntryReadsBackItsStoredValueAndRefusesACommaOrAnExponent)
{
    const std::map<QString, std::vector<QString>> entries = RegisteredNumberEntries();
    ASSERT_FALSE(entries.empty());
    std::set<QString> windows;
    for (const auto &[window, controls] : entries) {
        windows.insert(window);
        for (const QString &control : controls) {
            SCOPED_TRACE((window + "." + control).toStdString());
            if (window == QLatin1String("frmProductEdit")) ProductEditorEntry(control);
            else if (window == QLatin1String("frmPhysicalProductQty") || window == QLatin1String("frmReturnToVendorProductQty"))
                LineQtyDialogEntry(window, control);
            else if (window == QLatin1String("frmROProductQty")) ROLineQtyEntry(control);
            else if (window == QLatin1String("frmLabelSetup") || window == QLatin1String("frmLabelCabinetSetup"))
                LabelSetupEntry(window, control);
            else if (window == QLatin1String("frmConfig")) ConfigTimerEntry(control);
            else ADD_FAILURE() << "a number entry no case knows";
        }
    }
    // The windows known to hold number entries are all found in the registry.
    for (const char *known : {"frmProductEdit", "frmPhysicalProductQty", "frmReturnToVendorProductQty", "frmROProductQty",
                              "frmLabelSetup", "frmLabelCabinetSetup", "frmConfig"})
        EXPECT_TRUE(windows.count(QString::fromLatin1(known))) << known;
}

} // namespace
} // namespace tb::test
