// The line quantity dialog on its own (what it refuses and hands back) and as the editor opens it
// on a double-click.
#include "ROEditFixture.h"

#include "platform/forms/Controls.h"
#include <QApplication>
#include "repair_orders/editor/frmROProductQty.h"

using namespace tb;
using namespace tb::forms;
using tb::test::Match;

namespace {

// Exercises a modal quantity dialog by two routes: most tests fill it themselves through Run,
// while the last lets the editor open it from a grid row. Run sets the line's values on the form,
// queues a callback to act as the user, and shows the form. Once the callback has hidden it, the
// test reads OKPressed, Qty and UseLocationID from that same form. Message boxes are arranged
// before the key press or focus change that raises them. The editor route is judged by the stored
// lines and the grid instead.
class DialogTest : public test::ROEditTest {
protected:
    // Shows the dialog on a line of quantity 3 at B1; `act` runs while it is up and must hide it.
    frmROProductQty *Run(std::function<void(frmROProductQty *)> act)
    {
        // The values go in before Show, because the boxes are filled from them: the first test
        // finds Primer gray, 3 and B1 already on screen.
        auto *d = Forms::Get<frmROProductQty>();
        d->ProductName = QStringLiteral("Primer gray");
        d->Qty = 3;
        d->UseLocationID = QStringLiteral("B1");
        // Queued ahead of the modal Show, which does not return until the dialog is hidden, so no
        // later statement here could work the boxes. The callback keeps its own copy of act.
        modals.Expect("frmROProductQty", [act](Form *f) { act(static_cast<frmROProductQty *>(f)); });
        d->Show(vbModal);
        modals.Verify();
        // The form is handed back hidden so that callers can read its results; the tests that loop
        // unload it only after doing so.
        return d;
    }
    // Empties the box first so the new keys do not join the old text: with B1 in it, typing ZZ
    // must leave ZZ alone. Focus is placed here so that a later SetFocus on another box counts as
    // leaving this one, which is what sets off the location check.
    static void Type(TextBox *box, const QString &text)
    {
        box->SetFocus();
        box->SetText(QString());
        test::TypeText(box, text);
    }
};

TEST_F(DialogTest, OpensOnTheLineWithTheQuantitySelected)
{
    Run([](frmROProductQty *d) {
        EXPECT_EQ(d->lblProductName->Caption(), "Primer gray");
        EXPECT_EQ(d->txtQty->Text(), "3");
        // One character, the whole of "3", is selected, so the first key typed replaces the old
        // quantity instead of adding to it.
        EXPECT_EQ(d->txtQty->SelLength(), 1);
        EXPECT_EQ(d->txtUseLocationID->Text(), "B1");
        EXPECT_EQ(d->lblUseLocationName->Caption(), "Bay 1");
        EXPECT_EQ(d->Caption(), "Repair Order Product Quantity");
        test::PressKey(d->txtQty, Qt::Key_Up);
        EXPECT_EQ(d->txtQty->Text(), "4");
        test::PressKey(d->txtQty, Qt::Key_5);   // typing replaces the selection as a user expects
        test::PressKey(d->txtQty, Qt::Key_Escape);
    });
    // The box was stepped to 4 and then typed over, yet Qty still holds the 3 it was given: Escape
    // hands nothing back.
    EXPECT_FALSE(Forms::Instance<frmROProductQty>()->OKPressed);
    EXPECT_FLOAT_EQ(Forms::Instance<frmROProductQty>()->Qty, 3);
}

// A quantity typed, then Enter: refused with its message (the dialog stays up) or handed back.
TEST_F(DialogTest, QuantitiesAreCheckedAndRounded)
{
    // The limits themselves pass and values just outside do not: 10000 is taken, 10000.01 is
    // refused. Zero is taken although 0.005 is too small, because zero is the request to delete
    // the line. Accepted values are rounded to two decimals, so 1.006 comes back as 1.01 and 1.004
    // as 1. The last column is read only for accepted rows.
    const struct {
        const char *typed;
        const char *title, *message;   // nullptr: accepted
        float handedBack;
    } cases[] = {
        {"0.005", "", "Quantity entered must be >= 0.01 or <= -0.01.", 0},
        {"-0.005", "", "Quantity entered must be >= 0.01 or <= -0.01.", 0},
        {"10000.01", "", "Quantity entered must be <= 10000 or >= -10000.", 0},
        {"", "Invalid Information",
         "The quantity is blank.  If you want to delete this product from the repair order, enter a zero.", 0},
        {"   ", "Invalid Information", "Quantity is not a number. Type the number with a point for decimals and no thousands separator: 1250 or 1.25.", 0},
        {"1.006", nullptr, nullptr, 1.01f},
        {"1.004", nullptr, nullptr, 1.0f},
        {"0", nullptr, nullptr, 0.0f},
        {"-2", nullptr, nullptr, -2.0f},
        {"10000", nullptr, nullptr, 10000.0f},
        // The whole text is the number, typed with a point; never its leading part, and a comma in
        // any place is none ("1,250" is 1250 on one desktop and 1.25 on the next).
        {"12.50", nullptr, nullptr, 12.5f},
        {"12.5", nullptr, nullptr, 12.5f},
        {"1250", nullptr, nullptr, 1250.0f},
        {"1,250", "Invalid Information", "Quantity 1,250 is not a number. Type the number with a point for decimals and no thousands separator: 1250 or 1.25.", 0},
        {"1,25", "Invalid Information", "Quantity 1,25 is not a number. Type the number with a point for decimals and no thousands separator: 1250 or 1.25.", 0},
        {"12,50", "Invalid Information", "Quantity 12,50 is not a number. Type the number with a point for decimals and no thousands separator: 1250 or 1.25.", 0},
        {"1,250.00", "Invalid Information", "Quantity 1,250.00 is not a number. Type the number with a point for decimals and no thousands separator: 1250 or 1.25.", 0},
        {"1.234,56", "Invalid Information", "Quantity 1.234,56 is not a number. Type the number with a point for decimals and no thousands separator: 1250 or 1.25.", 0},
        {"1e20", "Invalid Information", "Quantity 1e20 is not a number. Type the number with a point for decimals and no thousands separator: 1250 or 1.25.", 0},
        {"1e3", "Invalid Information", "Quantity 1e3 is not a number. Type the number with a point for decimals and no thousands separator: 1250 or 1.25.", 0},
        {"abc", "Invalid Information", "Quantity abc is not a number. Type the number with a point for decimals and no thousands separator: 1250 or 1.25.", 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed);
        frmROProductQty *d = Run([&](frmROProductQty *dlg) {
            dlg->txtQty->SetText(QString::fromLatin1(c.typed));   // blanks cannot be typed: the mask drops them
            if (c.message) prompts.ExpectMsgBox(QString::fromLatin1(c.title), QString::fromLatin1(c.message));
            test::PressKey(dlg->txtQty, Qt::Key_Return);
            prompts.Verify();
            if (c.message) {
                EXPECT_TRUE(dlg->Shown()) << "a refused value keeps the dialog up";
                // After a refusal the dialog is still up, and Run cannot return until it is
                // hidden. Cancel closes it and leaves OKPressed false, as the check after Run
                // expects.
                dlg->cmdCancel->ClickByUser();
            }
        });
        EXPECT_EQ(d->OKPressed, c.message == nullptr);
        if (!c.message) {
            EXPECT_FLOAT_EQ(d->Qty, c.handedBack);
            // Changing only the quantity must leave the line's location as it was.
            EXPECT_EQ(d->UseLocationID, "B1");
        }
        d->Unload();
    }
}

// Keys typed over the selected quantity, then Enter ("K," the German keypad's decimal key): the
// line gets what the box shows, or the dialog refuses it; every key the mask drops sounds. Print
// would book exactly this quantity.
TEST_F(DialogTest, TypedQuantitiesAreHandedBackAsShownOrRefused)
{
    // The keypad's decimal key enters a point, so "2K,5" shows 2.5 and is accepted, whereas the
    // ordinary comma in "2,5" stays a comma and is refused on Enter. In "1x2" the mask drops the x
    // with one alert and 12 is handed back. Letters such as the e in "1e2" pass the mask without a
    // sound and are caught only on Enter.
    const struct {
        const char *keys, *shown;
        int alerts;
        bool ok;
        float handedBack;
    } cases[] = {
        {"2K,5", "2.5", 0, true, 2.5f},        {"2K.5", "2.5", 0, true, 2.5f},  {"-2K,5", "-2.5", 0, true, -2.5f},
        {"2,5", "2,5", 0, false, 0},           {"12,50", "12,50", 0, false, 0}, {"1,250", "1,250", 0, false, 0},
        {"1e2", "1e2", 0, false, 0},           {"--5", "--5", 0, false, 0},     {"12.5.0", "12.5.0", 0, false, 0},
        {"1.234,56", "1.234,56", 0, false, 0},
        {"1x2", "12", 1, true, 12.0f},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.keys);
        // Alerts() is a running count, so each row is measured from its own starting value.
        const int before = Alerts();
        frmROProductQty *d = Run([&](frmROProductQty *dlg) {
            test::TypeKeys(dlg->txtQty, c.keys);
            EXPECT_EQ(dlg->txtQty->Text(), c.shown);
            EXPECT_EQ(Alerts() - before, c.alerts);
            if (!c.ok)
                prompts.ExpectMsgBox(QStringLiteral("Invalid Information"),
                                     "Quantity " + QString::fromLatin1(c.shown) +
                                         " is not a number. Type the number with a point for decimals and no "
                                         "thousands separator: 1250 or 1.25.");
            test::PressKey(dlg->txtQty, Qt::Key_Return);
            prompts.Verify();
            if (!c.ok) dlg->cmdCancel->ClickByUser();
        });
        EXPECT_EQ(d->OKPressed, c.ok);
        if (c.ok) {
            EXPECT_FLOAT_EQ(d->Qty, c.handedBack);
        }
        d->Unload();
    }
}

TEST_F(DialogTest, AnUnknownLocationIsRefusedOnLeavingTheBoxAndOnEnter)
{
    frmROProductQty *d = Run([&](frmROProductQty *dlg) {
        // The lookup ignores case: b2 is found as B2, and leaving the box fills in both the stored
        // spelling and the name Bay 2.
        Type(dlg->txtUseLocationID, QStringLiteral("b2"));
        dlg->txtQty->SetFocus();
        test::ProcessEvents();
        EXPECT_EQ(dlg->txtUseLocationID->Text(), "B2") << "spelled as stored";
        EXPECT_EQ(dlg->lblUseLocationName->Caption(), "Bay 2");

        // Leaving the box with an unknown code clears the code and the name together, so Bay 2
        // cannot remain beside a location that was refused.
        Type(dlg->txtUseLocationID, QStringLiteral("ZZ"));
        prompts.ExpectMsgBox("Invalid Location", "Invalid usage location ID.");
        dlg->txtQty->SetFocus();
        test::ProcessEvents();
        EXPECT_EQ(dlg->txtUseLocationID->Text(), "");
        EXPECT_EQ(dlg->lblUseLocationName->Caption(), "");

        // The same code, but Enter is pressed while still in the box. This raises the save check's
        // own message instead of the one for leaving, and the dialog stays up.
        Type(dlg->txtUseLocationID, QStringLiteral("ZZ"));
        prompts.ExpectMsgBox("Invalid Information", "The usage location is not valid");
        test::PressKey(dlg->txtUseLocationID, Qt::Key_Return);
        prompts.Verify();
        EXPECT_TRUE(dlg->Shown());
        dlg->txtUseLocationID->SetText(QString());
        dlg->cmdSave->Press();
    });
    EXPECT_TRUE(d->OKPressed);
    EXPECT_EQ(d->UseLocationID, "") << "no location is a valid choice";
}

// The real message box over the dialog takes its Enter (a wedge scanner sends one after every
// code): the message closes, the dialog stays up under no other box, its location box focused.
TEST_F(DialogTest, EnterOnTheInvalidLocationMessageClosesThatMessageOnly)
{
    frmROProductQty *d = Run([&](frmROProductQty *dlg) {
        Type(dlg->txtUseLocationID, QStringLiteral("ZZ"));
        test::RealPrompts boxes;
        // Arranged before the focus moves, since the box comes up while the location box is being
        // left and waits there for its answer.
        boxes.Answer("Invalid Location");
        dlg->txtQty->SetFocus();
        test::ProcessEvents();
        EXPECT_EQ(boxes.Texts(), QStringList{"Invalid usage location ID."});
        EXPECT_TRUE(dlg->Shown());
        EXPECT_EQ(QApplication::activeModalWidget(), dlg) << "no box left over the dialog";
        // The focus was on its way to the quantity box; after the refusal it is back where the
        // code has to be corrected.
        EXPECT_EQ(dlg->ActiveWidget(), dlg->txtUseLocationID);
        dlg->cmdCancel->ClickByUser();
    });
    EXPECT_FALSE(d->OKPressed);
}

TEST_F(DialogTest, ADoubleClickEditsTheLineThroughTheDialog)
{
    AddHeader("R4", 0, 0);
    AddLine(1, "R4", 0, "P1", 3, "B1");
    // This line starts with quantity 1 and no location, so the 4 and the B2 found later can only
    // have come through the dialog.
    AddLine(2, "R4", 0, "P2", 1);
    Open(QStringLiteral("R4"));
    modals.Expect("frmROProductQty", [](Form *f) {
        auto *d = static_cast<frmROProductQty *>(f);
        d->txtQty->SetText(QStringLiteral("4"));
        d->txtUseLocationID->SetText(QStringLiteral("B2"));
        d->cmdSave->Press();
    });
    ClickRow(2, true);
    modals.Verify();
    // Database and grid are compared separately, as the edit has to reach both; the P1 line shows
    // that the neighbouring row was left alone.
    EXPECT_EQ(StoredLines("R4"), QStringList({"P1@B1 x 3", "P2@B2 x 4"}));
    EXPECT_EQ(GridLines(), QStringList({"P1@B1 x 3", "P2@B2 x 4"}));
    EXPECT_FALSE(Forms::Instance<frmROProductQty>()->IsLoaded()) << "the dialog lives for one edit";

    modals.Expect("frmROProductQty", [](Form *f) {
        auto *d = static_cast<frmROProductQty *>(f);
        d->txtQty->SetText(QStringLiteral("0"));
        d->cmdSave->Press();
    });
    // Row 1 is still the P1 line, because the first edit changed values and not the order of the
    // rows.
    ClickRow(1, true);
    EXPECT_EQ(StoredLines("R4"), QStringList({"P2@B2 x 4"})) << "a quantity of 0 removes the line";
}

} // namespace
