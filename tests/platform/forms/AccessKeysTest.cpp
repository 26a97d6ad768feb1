// Access keys and the keyboard in the main window: Alt+letter reaches the window the user is in
// before the main window's menus and never a window behind it; an open menu keeps its keys; the
// window system's re-activation of the main window after a box does not hand the keyboard to
// another child than the one the user was in.
#include "platform/forms/Form.h"
#include "platform/forms/MDIForm.h"
#include "platform/grid/FlexGrid.h"
#include "platform/vb/VbError.h"
#include "support/FormTestHelpers.h"
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <gtest/gtest.h>

using namespace tb;
using namespace tb::forms;

namespace {

QStringList g_clicks;   // "<window>.<control>" of every button pressed, in order

class frmKeysMain : public MDIForm {
public:
    frmKeysMain() : MDIForm("frmKeysMain") {}

protected:
    void CreateControls() override
    {
        for (const char *m : {"&File", "&Lists", "&Adjustments", "&Windows"}) {
            MenuItem *menu = AddMenu(QString::fromLatin1("mnu") + QString::fromLatin1(m + 1), QString::fromLatin1(m));
            menu->AddItem(QStringLiteral("mnuEntry") + QString::fromLatin1(m + 1), QStringLiteral("&Entry"))->Click = [m] {
                g_clicks << QStringLiteral("menu ") + QString::fromLatin1(m + 1);
            };
        }
    }
};

// A child with a scan box and buttons whose captions carry access keys.
class frmKeysChild : public Form {
public:
    frmKeysChild(const char *name, std::vector<const char *> captions) : Form(QString::fromLatin1(name)), captions_(std::move(captions))
    {
        SetMDIChild(true);
    }
    TextBox *txtBarcode = nullptr;
    int activations = 0;

protected:
    void CreateControls() override
    {
        SetClientSize(6000, 3500);
        txtBarcode = Add<TextBox>(QStringLiteral("txtBarcode"));
        txtBarcode->Move(120, 120, 2400, 315);
        int top = 600;
        for (const char *caption : captions_) {
            auto *b = Add<CommandButton>(QStringLiteral("cmd") + QString::fromLatin1(caption).remove(QLatin1Char('&')).remove(QLatin1Char(' ')));
            b->SetCaption(QString::fromLatin1(caption));
            b->Move(3000, top, 2000, 375);
            b->Click = [this, b] { g_clicks << Name() + QLatin1Char('.') + b->Name(); };
            top += 450;
        }
    }
    void Form_Activate() override { ++activations; }

private:
    std::vector<const char *> captions_;
};

// The oldest child, as the main menu is.
class frmKeysMenu : public frmKeysChild {
public:
    frmKeysMenu() : frmKeysChild("frmKeysMenu", {"Quick &Invoice", "&Purchase Orders"}) {}
};

// A picker in front of it: Select is the Default button, as the picker's is; a label with its box
// and a check box with access keys of their own.
class frmKeysPicker : public frmKeysChild {
public:
    frmKeysPicker() : frmKeysChild("frmKeysPicker", {"&Select", "&Find", "&Add"}) {}
    Label *lblNote = nullptr;
    TextBox *txtNote = nullptr;
    CheckBox *chkAll = nullptr;

protected:
    void CreateControls() override
    {
        frmKeysChild::CreateControls();
        Find<CommandButton>(QStringLiteral("cmdSelect"))->SetDefault(true);
        lblNote = Add<Label>(QStringLiteral("lblNote"));
        lblNote->SetCaption(QStringLiteral("N&ote"));
        lblNote->Move(120, 600, 900, 255);
        txtNote = Add<TextBox>(QStringLiteral("txtNote"));
        txtNote->Move(1100, 600, 1400, 315);
        chkAll = Add<CheckBox>(QStringLiteral("chkAll"));
        chkAll->SetCaption(QStringLiteral("Show A&ll"));
        chkAll->Move(120, 1100, 1800, 315);
    }
};

class AccessKeysTest : public test::FormsTest {
protected:
    void SetUp() override
    {
        g_clicks.clear();
        main = Forms::Get<frmKeysMain>();
        main->resize(1000, 760);
        main->Show();
        menu = Forms::Get<frmKeysMenu>();
        menu->Show();
        picker = Forms::Get<frmKeysPicker>();
        picker->Show();
        picker->txtBarcode->SetFocus();
        test::ProcessEvents();
    }
    void TearDown() override
    {
        if (QWidget *popup = QApplication::activePopupWidget()) popup->close();
        test::FormsTest::TearDown();
    }
    static QMenu *OpenMenu() { return qobject_cast<QMenu *>(QApplication::activePopupWidget()); }

    frmKeysMain *main = nullptr;
    frmKeysMenu *menu = nullptr;
    frmKeysPicker *picker = nullptr;
};

TEST_F(AccessKeysTest, AltLetterGoesToTheWindowInFrontThenToTheMenuBarNeverBehind)
{
    const struct {
        Qt::Key key;
        QStringList pressed;
        QString menu;          // the menu bar entry opened, if any
        bool ticked = false;   // "Show A&ll"
        const char *focus = "txtBarcode";
    } cases[] = {
        {Qt::Key_F, {"frmKeysPicker.cmdFind"}, {}, false, "cmdFind"},   // the picker's Find before the File menu
        {Qt::Key_A, {"frmKeysPicker.cmdAdd"}, {}, false, "cmdAdd"},     // its Add before Adjustments
        {Qt::Key_L, {}, {}, true, "chkAll"},                            // its check box before Lists
        {Qt::Key_O, {}, {}, false, "txtNote"},        // its label's box
        {Qt::Key_W, {}, "&Windows"},                  // none of its own: the menu bar's
        {Qt::Key_I, {}, {}},                          // Quick Invoice is the window's behind
        {Qt::Key_P, {}, {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(QKeySequence(c.key).toString().toStdString());
        g_clicks.clear();
        picker->chkAll->SetValue(0);
        picker->txtBarcode->SetFocus();
        test::PressKey(picker->txtBarcode, c.key, Qt::AltModifier);
        test::ProcessEvents();
        EXPECT_EQ(g_clicks, c.pressed);
        QMenu *open = OpenMenu();
        EXPECT_EQ(open && main->MenuBar()->activeAction() ? main->MenuBar()->activeAction()->text() : QString(), c.menu);
        if (open) open->close();
        EXPECT_EQ(picker->chkAll->Value(), c.ticked ? 1 : 0);
        EXPECT_EQ(picker->ActiveControl(), picker->Controls(QString::fromLatin1(c.focus)));
        EXPECT_EQ(picker->txtBarcode->Text(), "") << "the letter was typed into the scan box";
        EXPECT_EQ(Forms::ActiveForm(), picker);
    }
}

TEST_F(AccessKeysTest, TheMainWindowsMenusTakeTheKeyWhenTheWindowHasNone)
{
    menu->SetFocus();
    menu->txtBarcode->SetFocus();
    test::ProcessEvents();
    ASSERT_EQ(Forms::ActiveForm(), menu);
    test::PressKey(menu->txtBarcode, Qt::Key_A, Qt::AltModifier);
    ASSERT_NE(OpenMenu(), nullptr);
    EXPECT_EQ(main->MenuBar()->activeAction()->text(), "&Adjustments");
    OpenMenu()->close();
    test::PressKey(menu->txtBarcode, Qt::Key_I, Qt::AltModifier);
    EXPECT_EQ(g_clicks, QStringList{"frmKeysMenu.cmdQuickInvoice"});
}

// A status window of its own shown and hidden while the program starts: the window system may
// still deliver the next keys to it. They were pressed for the main menu on the screen.
class frmKeysStatus : public Form {
public:
    frmKeysStatus() : Form("frmKeysStatus") {}
    TextBox *txtStatus = nullptr;

protected:
    void CreateControls() override
    {
        SetClientSize(4000, 1500);
        txtStatus = Add<TextBox>(QStringLiteral("txtStatus"));
        txtStatus->Move(120, 120, 3700, 900);
    }
};

TEST_F(AccessKeysTest, KeysDeliveredToAWindowThatWentReachTheWindowOnTheScreen)
{
    picker->Unload();
    auto *status = Forms::Get<frmKeysStatus>();
    status->Show();
    status->txtStatus->SetFocus();
    test::ProcessEvents();
    status->Hide();
    menu->SetFocus();
    menu->txtBarcode->SetFocus();
    test::ProcessEvents();
    ASSERT_EQ(Forms::ActiveForm(), menu);
    test::PressKey(status->txtStatus, Qt::Key_I, Qt::AltModifier);
    test::ProcessEvents();
    EXPECT_EQ(g_clicks, QStringList{"frmKeysMenu.cmdQuickInvoice"});
    menu->txtBarcode->SetFocus();
    test::TypeText(status->txtStatus, "A100");
    EXPECT_EQ(menu->txtBarcode->Text(), "A100");
    EXPECT_EQ(status->txtStatus->Text(), "");
}

// Enter and the letters typed while a menu is open are the menu's: the Default button of the window
// behind it is not pressed, nothing is typed into its scan box.
TEST_F(AccessKeysTest, KeysWhileAMenuIsOpenGoToTheMenu)
{
    test::PressKey(picker->txtBarcode, Qt::Key_W, Qt::AltModifier);
    QMenu *open = OpenMenu();
    ASSERT_NE(open, nullptr);
    test::TypeText(open, "prim");   // no entry has these keys
    test::PressKey(open, Qt::Key_Return);
    test::ProcessEvents();
    EXPECT_EQ(g_clicks, QStringList{});
    EXPECT_EQ(picker->txtBarcode->Text(), "");
}

// A child whose grid cell editor had the keyboard raises an error box (its ValidateEdit fails);
// the editor is gone when the box closes. The window system then activates the main window again
// and gives the keyboard to the first control it finds, in the oldest child: the child the user
// was in keeps it, and the oldest child (the main menu, whose activation logs out) stays behind.
class frmKeysLines : public Form {
public:
    frmKeysLines() : Form("frmKeysLines") { SetMDIChild(true); }
    grid::FlexGrid *grdData = nullptr;

protected:
    void CreateControls() override
    {
        SetClientSize(5000, 3000);
        grdData = Add<grid::FlexGrid>(QStringLiteral("grdData"));
        grdData->Move(120, 120, 4700, 2500);
        grdData->SetCols(2);
        grdData->SetTextMatrix(0, 0, "Product ID");
        grdData->SetTextMatrix(0, 1, "Qty Received");
        grdData->AddItem("P1\t1");
        grdData->SetEditable(grid::Editable::KeyboardMouse);
        grdData->ValidateEdit = [](int, int, bool &) { throw vb::Error(6, QStringLiteral("Overflow")); };
    }
};

TEST_F(AccessKeysTest, AnErrorBoxClosingLeavesTheKeyboardInTheWindowTheUserWasIn)
{
    picker->Unload();
    auto *lines = Forms::Get<frmKeysLines>();
    lines->Show();
    test::ProcessEvents();
    const int menuActivations = menu->activations;
    grid::FlexGrid *g = lines->grdData;
    g->Select(1, 1);
    ASSERT_TRUE(g->Control::SetFocus());
    g->EditCell();
    ASSERT_TRUE(g->IsEditing());
    test::RealPrompts boxes;
    boxes.Answer("Internal Error");
    QTest::keyClick(g->EditorWidget(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(g->EditorWidget(), "1e20");
    QTest::keyClick(g->EditorWidget(), Qt::Key_Return);
    test::ProcessEvents();
    boxes.Verify();
    EXPECT_EQ(boxes.Texts(), QStringList{"Error in grdData_ValidateEdit - Overflow"});
    EXPECT_EQ(g->TextMatrix(1, 1), "1") << "the value its check failed on was stored";
    EXPECT_EQ(Forms::ActiveForm(), lines);
    EXPECT_EQ(main->ActiveMDIChild(), lines);
    EXPECT_EQ(menu->activations, menuActivations) << "the oldest child was activated";
    QWidget *focus = QApplication::focusWidget();
    ASSERT_NE(focus, nullptr);
    EXPECT_TRUE(focus == g || g->isAncestorOf(focus)) << focus->objectName().toStdString();
}

} // namespace
