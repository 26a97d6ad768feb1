// The window life cycle and the controls' events, driven as a user and a scanner drive them.
#include "platform/forms/EscapeKey.h"
#include "platform/forms/Form.h"
#include "platform/forms/Handlers.h"
#include "platform/forms/KeyCodes.h"
#include "platform/forms/MDIForm.h"
#include "platform/forms/Placement.h"
#include "platform/vb/VbError.h"
#include "support/FormTestHelpers.h"
#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QScreen>
#include <QTest>
#include <gtest/gtest.h>

using namespace tb;
using namespace tb::forms;
using tb::test::Match;

namespace {

// A scan window: the scan box processes a code on Enter (swallowing the key), Save asks first.
class frmScan : public Form {
public:
    frmScan() : Form("frmScan") {}
    QStringList events;           // what ran, in order
    QStringList scanned;
    int saveAnswer = 0;
    int queryUnloadCancels = 0;   // how many unload requests to refuse
    TextBox *txtBarcode = nullptr;
    TextBox *txtNotes = nullptr;
    CommandButton *cmdSave = nullptr;
    CommandButton *cmdBoom = nullptr;

protected:
    void CreateControls() override
    {
        SetCaption("Scan");
        SetClientSize(6000, 3000);
        txtBarcode = Add<TextBox>("txtBarcode");
        txtBarcode->Move(120, 120, 3000, 315);
        txtBarcode->SetMaxLength(25);
        txtBarcode->GotFocus = [this] { events << "txtBarcode_GotFocus"; };
        txtBarcode->LostFocus = [this] {
            events << "txtBarcode_LostFocus";
            if (!txtBarcode->Text().isEmpty()) {   // an entry left in the box: take it, wait for the next
                scanned << txtBarcode->Text();
                txtBarcode->SetText(QString());
                txtBarcode->SetFocus();
            }
        };
        txtBarcode->KeyPress = [this](int &k) {
            if (k == 13) {
                k = 0;
                scanned << txtBarcode->Text().trimmed();
                txtBarcode->SetText(QString());
            }
        };
        txtNotes = Add<TextBox>("txtNotes");
        txtNotes->Move(120, 600, 3000, 315);
        // Upper-cases what is typed, as many ID boxes do.
        txtNotes->KeyPress = [](int &k) {
            if (k >= 'a' && k <= 'z')
                k -= 32;
        };
        cmdSave = Add<CommandButton>("cmdSave");
        cmdSave->SetCaption("&Save");
        cmdSave->Move(3300, 120, 1200, 375);
        cmdSave->GotFocus = [this] { events << "cmdSave_GotFocus"; };
        cmdSave->Click = [this] {
            events << "cmdSave_Click";
            saveAnswer = vb::MsgBox("Save the changes?", vb::vbYesNo + vb::vbQuestion, "Save");
        };
        cmdBoom = Add<CommandButton>("cmdBoom");
        cmdBoom->Move(3300, 600, 1200, 375);
        cmdBoom->Click = [] { throw vb::Error(11, "Division by zero"); };
    }
    void Form_Load() override { events << "Form_Load"; }
    void Form_QueryUnload(int &Cancel, int UnloadMode) override
    {
        events << QString("Form_QueryUnload %1").arg(UnloadMode);
        if (queryUnloadCancels > 0) {
            --queryUnloadCancels;
            Cancel = 1;
        }
    }
    void Form_Unload(int &) override { events << "Form_Unload"; }
};

// A modal dialog that hands its answer back through a public value.
class frmAsk : public Form {
public:
    frmAsk() : Form("frmAsk") {}
    QString Answer;
    bool Cancelled = false;
    int activations = 0;
    TextBox *txtAnswer = nullptr;
    CommandButton *cmdOK = nullptr;
    CommandButton *cmdCancel = nullptr;

protected:
    void CreateControls() override
    {
        SetCaption("Ask");
        txtAnswer = Add<TextBox>("txtAnswer");
        txtAnswer->Move(120, 120, 2000, 315);
        cmdOK = Add<CommandButton>("cmdOK");
        cmdOK->SetCaption("OK");
        cmdOK->SetDefault(true);
        cmdOK->Move(120, 600, 1000, 375);
        cmdOK->Click = [this] {
            Answer = txtAnswer->Text();
            Cancelled = false;
            Hide();
        };
        cmdCancel = Add<CommandButton>("cmdCancel");
        cmdCancel->SetCaption("E&xit");
        cmdCancel->SetCancel(true);
        cmdCancel->Move(1200, 600, 1000, 375);
        cmdCancel->Click = [this] {
            Cancelled = true;
            Hide();
        };
    }
    void Form_Activate() override { ++activations; }
};

// A window whose way out is a button captioned as the program captions them, without Cancel set.
class frmLeave : public Form {
public:
    frmLeave() : Form("frmLeave") {}
    QString exitCaption = "E&xit";
    int exits = 0;
    TextBox *txtCode = nullptr;

protected:
    void CreateControls() override
    {
        SetClientSize(4000, 2000);
        txtCode = Add<TextBox>("txtCode");
        txtCode->Move(120, 120, 2000, 315);
        if (exitCaption.isEmpty()) return;
        auto *b = Add<CommandButton>("cmdClose");
        b->SetCaption(exitCaption);
        b->Move(2400, 1200, 1200, 375);
        b->Click = [this] {
            ++exits;
            Unload();
        };
    }
};

class FormTest : public test::FormsTest {};

// Escape in a window without a Cancel button presses its Exit, Close or Cancel button, as a click
// does; a window that keeps Escape from its Exit, and a window with no such button, stay.
TEST_F(FormTest, EscapeLeavesAWindowByItsExitButton)
{
    const struct {
        const char *caption;
        bool kept;
        int exits;
    } cases[] = {{"E&xit", false, 1}, {"&Close", false, 1}, {"Cancel", false, 1}, {"&Save", false, 0}, {"E&xit", true, 0}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.caption);
        auto *f = Forms::Instance<frmLeave>();
        f->exitCaption = c.caption;
        f->exits = 0;
        SetEscapeLeaves(f, !c.kept);
        f->Show();
        f->txtCode->SetFocus();
        test::PressKey(f->txtCode, Qt::Key_Escape);
        EXPECT_EQ(f->exits, c.exits);
        EXPECT_EQ(f->IsLoaded(), c.exits == 0);
        f->Unload();
    }
    // A modal window without any button closes as by its close box.
    auto *f = Forms::Instance<frmLeave>();
    f->exitCaption.clear();
    SetEscapeLeaves(f, true);
    modals.Expect("frmLeave", [](Form *w) { test::PressKey(static_cast<frmLeave *>(w)->txtCode, Qt::Key_Escape); });
    f->Show(vbModal);
    EXPECT_FALSE(f->IsLoaded());
}

// A top-level window opens centred over the screen's free area (there is no main window here), and
// one its code placed off the screen is moved onto it.
TEST_F(FormTest, ATopLevelWindowOpensCentredAndOnTheScreen)
{
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    auto *f = Forms::Get<frmLeave>();
    f->Show();
    const QRect frame = f->frameGeometry();
    EXPECT_LE(std::abs(frame.center().x() - screen.center().x()), 2);
    EXPECT_LE(std::abs(frame.center().y() - screen.center().y()), 2);
    f->Hide();
    f->Move(-3000, 90000);
    f->Show();
    EXPECT_TRUE(screen.contains(f->frameGeometry()));
    EXPECT_EQ(f->frameGeometry().left(), screen.left());
    EXPECT_EQ(f->frameGeometry().bottom(), screen.bottom());
    f->Unload();
}

TEST_F(FormTest, ScanThenClickRunsLostFocusBeforeClickAndAnswersPrompt)
{
    auto *f = Forms::Get<frmScan>();
    f->Show();
    ASSERT_TRUE(f->txtBarcode->SetFocus());
    test::Scan(f->txtBarcode, "ABC");
    EXPECT_EQ(f->scanned, QStringList{"ABC"});
    EXPECT_EQ(f->txtBarcode->Text(), "");   // Enter swallowed: the box was emptied, no Enter typed

    prompts.ExpectMsgBox("Save", "Save the changes?", vb::vbNo);
    f->events.clear();
    test::Click(f->cmdSave);
    EXPECT_EQ(f->events, (QStringList{"txtBarcode_LostFocus", "cmdSave_GotFocus", "cmdSave_Click"}));
    EXPECT_EQ(f->saveAnswer, vb::vbNo);
    EXPECT_EQ(prompts.History().back().style, vb::vbYesNo + vb::vbQuestion);
    EXPECT_EQ(f->ActiveControl(), f->cmdSave);
}

// A scan box that takes its entry when left and wants the next scan keeps the focus against the
// click that left it, as it does against Tab.
TEST_F(FormTest, ALostFocusHandlersOwnMoveStandsAgainstAClick)
{
    auto *f = Forms::Get<frmScan>();
    f->Show();
    f->activateWindow();   // focus events need the active window, as a user's click has it
    ASSERT_TRUE(QTest::qWaitForWindowActive(f));
    ASSERT_TRUE(f->txtBarcode->SetFocus());
    f->txtBarcode->SetText("B3");
    test::Click(f->txtNotes);
    EXPECT_EQ(f->scanned, QStringList{"B3"});
    EXPECT_EQ(f->ActiveControl(), f->txtBarcode);
    EXPECT_TRUE(f->txtBarcode->hasFocus());
    // With nothing left in the box the click moves the focus as usual.
    test::Click(f->txtNotes);
    EXPECT_EQ(f->ActiveControl(), f->txtNotes);
    EXPECT_TRUE(f->txtNotes->hasFocus());
}

TEST_F(FormTest, KeyPressCanChangeTheTypedCharacterAndMaxLengthLimitsTyping)
{
    auto *f = Forms::Get<frmScan>();
    f->Show();
    test::TypeText(f->txtNotes, "ab1");
    EXPECT_EQ(f->txtNotes->Text(), "AB1");
    test::TypeText(f->txtBarcode, QString(30, 'x'));
    EXPECT_EQ(f->txtBarcode->Text().size(), 25);
}

TEST_F(FormTest, AcceleratorAndTabMoveTheFocusWithEvents)
{
    auto *f = Forms::Get<frmScan>();
    f->Show();
    f->txtBarcode->SetFocus();
    f->events.clear();
    test::PressKey(f->txtBarcode, Qt::Key_Tab);
    EXPECT_EQ(f->events, QStringList{"txtBarcode_LostFocus"});
    EXPECT_EQ(f->ActiveControl(), f->txtNotes);

    f->events.clear();
    prompts.ExpectMsgBox("Save", "Save the changes?", vb::vbYes);
    f->cmdSave->ClickByUser();   // what Alt+S does
    EXPECT_EQ(f->events, (QStringList{"cmdSave_GotFocus", "cmdSave_Click"}));
}

TEST_F(FormTest, ValidateCancelKeepsTheFocusAndTheClickDoesNotRun)
{
    auto *f = Forms::Get<frmScan>();
    f->Show();
    f->txtBarcode->Validate = [&](bool &cancel) { cancel = f->txtBarcode->Text().isEmpty(); };
    f->txtBarcode->SetFocus();
    f->events.clear();
    test::Click(f->cmdSave);
    EXPECT_EQ(f->events, QStringList{});
    EXPECT_EQ(f->ActiveControl(), f->txtBarcode);

    test::TypeText(f->txtBarcode, "1");
    prompts.ExpectMsgBox("Save", "Save the changes?");
    test::Click(f->cmdSave);
    EXPECT_TRUE(f->events.contains("cmdSave_Click"));
}

TEST_F(FormTest, EscapingExceptionIsLoggedAndShownAsInternalError)
{
    QStringList logged;
    SetErrorLogger([&](const QString &l) { logged << l; });
    auto *f = Forms::Get<frmScan>();
    f->Show();
    prompts.ExpectMsgBox("Internal Error", "Error in cmdBoom_Click - Division by zero");
    test::Click(f->cmdBoom);
    EXPECT_EQ(logged, QStringList{"Error in cmdBoom_Click - Division by zero"});
    SetErrorLogger({});
}

TEST_F(FormTest, ModalDialogHidesItselfAndTheCallerReadsItsValues)
{
    auto *ask = Forms::Get<frmAsk>();
    modals.Expect("frmAsk", [](Form *f) {
        auto *a = static_cast<frmAsk *>(f);
        test::TypeText(a->txtAnswer, "42");
        test::Click(a->cmdOK);
    });
    ask->Show(vbModal);
    EXPECT_EQ(ask->Answer, "42");
    EXPECT_FALSE(ask->Cancelled);
    EXPECT_TRUE(ask->IsLoaded());
    EXPECT_FALSE(ask->Shown());

    // Enter presses the Default button and Escape the Cancel button wherever the focus is.
    struct Case { Qt::Key key; bool cancelled; };
    for (const Case c : {Case{Qt::Key_Escape, true}, Case{Qt::Key_Return, false}}) {
        modals.Expect("frmAsk", [c](Form *f) {
            auto *a = static_cast<frmAsk *>(f);
            a->txtAnswer->SetFocus();
            test::PressKey(a->txtAnswer, c.key);
        });
        ask->Show(vbModal);
        EXPECT_EQ(ask->Cancelled, c.cancelled) << c.key;
    }
}

// A dialog answered before the window system reports it active: that late report must not
// activate the hidden dialog again (its Form_Activate would reset what the caller reads).
TEST_F(FormTest, ADialogAnsweredAtOnceIsActivatedOnce)
{
    auto *ask = Forms::Get<frmAsk>();
    modals.Expect("frmAsk", [](Form *f) { static_cast<frmAsk *>(f)->cmdOK->Press(); });
    ask->Show(vbModal);
    // The window system's word, arriving now, as it may after the dialog is hidden again.
    QEvent late(QEvent::WindowActivate);
    QApplication::sendEvent(ask, &late);
    EXPECT_FALSE(ask->Shown());
    EXPECT_EQ(ask->activations, 1);
    EXPECT_NE(Forms::ActiveForm(), ask);
}

TEST_F(FormTest, UnloadCancelledOnceThenDestroysControlsButKeepsMembers)
{
    auto *f = Forms::Get<frmScan>();
    f->Show();
    f->txtBarcode->SetText("typed");
    f->queryUnloadCancels = 1;
    f->events.clear();
    EXPECT_FALSE(f->Unload());
    EXPECT_TRUE(f->IsLoaded());
    EXPECT_TRUE(Forms::IsLoaded("FRMSCAN"));
    EXPECT_TRUE(f->Unload());
    EXPECT_EQ(f->events, (QStringList{"Form_QueryUnload 1", "Form_QueryUnload 1", "Form_Unload"}));
    EXPECT_FALSE(Forms::IsLoaded("frmScan"));
    EXPECT_EQ(f->Controls("txtBarcode"), nullptr);
    EXPECT_EQ(f->scanned.size(), 0);   // members stay as they were

    // The next use builds the design again, on the same object.
    f->scanned << "kept";
    EXPECT_EQ(Forms::Get<frmScan>(), f);
    EXPECT_EQ(f->txtBarcode->Text(), "");
    EXPECT_EQ(f->scanned, QStringList{"kept"});
    EXPECT_EQ(f->events.back(), "Form_Load");
}

TEST_F(FormTest, CloseBoxGoesThroughQueryUnloadWithControlMenuMode)
{
    auto *f = Forms::Get<frmScan>();
    f->Show();
    f->queryUnloadCancels = 1;
    f->close();
    EXPECT_TRUE(f->IsLoaded());
    EXPECT_TRUE(f->events.contains(QString("Form_QueryUnload %1").arg(vbFormControlMenu)));
    f->close();
    EXPECT_FALSE(f->IsLoaded());
}

TEST_F(FormTest, ControlsByNameAndGeometryInTwips)
{
    auto *f = Forms::Get<frmScan>();
    Control *c = f->Controls("TXTBARCODE");
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c, static_cast<Control *>(f->txtBarcode));
    EXPECT_EQ(c->Left(), 120);
    EXPECT_EQ(c->Width(), 3000);
    c->Move(30, 90, 7335, 1095);
    EXPECT_EQ(c->Top(), 90);
    EXPECT_EQ(c->Height(), 1095);
    EXPECT_EQ(f->ScaleWidth(), 6000);
    EXPECT_EQ(f->AllControls().size(), 4u);
    // Resized again while still hidden: the inner size follows at once.
    f->SetClientSize(4080, 1995);
    EXPECT_EQ(f->ScaleWidth(), 4080);
    EXPECT_EQ(f->ScaleHeight(), 1995);
}

TEST_F(FormTest, FormsCollectionKeepsLoadOrder)
{
    Forms::Get<frmAsk>();
    Forms::Get<frmScan>();
    ASSERT_EQ(Forms::Count(), 2);
    EXPECT_EQ(Forms::Item(0)->Name(), "frmAsk");
    EXPECT_EQ(Forms::Item(1)->Name(), "frmScan");
    Forms::Get<frmAsk>()->Unload();
    EXPECT_EQ(Forms::Count(), 1);
    Forms::Get<frmAsk>();
    EXPECT_EQ(Forms::Item(1)->Name(), "frmAsk");
    // Looking at the instance does not load it.
    Forms::Get<frmAsk>()->Unload();
    Forms::Instance<frmAsk>()->Answer = "x";
    EXPECT_FALSE(Forms::IsLoaded("frmAsk"));
}

TEST_F(FormTest, KeyPreviewSeesKeysBeforeTheControl)
{
    class frmPreview : public frmScan {
    public:
        frmPreview() { KeyPreview = true; }
        int f3 = 0;
        int ctrlF = 0;
    protected:
        void Form_KeyDown(int &KeyCode, int Shift) override
        {
            if (KeyCode == vbKeyF3 && Shift == 0) {
                ++f3;
                KeyCode = 0;
            } else if (KeyCode == vbKeyF && Shift == vbCtrlMask) {
                ++ctrlF;
                KeyCode = 0;
            }
        }
    };
    auto *f = Forms::Get<frmPreview>();
    f->Show();
    int seen = 0;
    f->txtBarcode->KeyDown = [&](int &, int) { ++seen; };
    test::PressKey(f->txtBarcode, Qt::Key_F3);
    test::PressKey(f->txtBarcode, Qt::Key_F4);
    EXPECT_EQ(f->f3, 1);
    EXPECT_EQ(seen, 1);   // only F4 reached the box
    // A key pressed while a modifier is held comes right after the modifier's own press, often
    // in the same place in memory: it is a new key all the same.
    test::PressKey(f->txtBarcode, Qt::Key_F, Qt::ControlModifier);
    test::PressKey(f->txtBarcode, Qt::Key_F, Qt::ControlModifier);
    EXPECT_EQ(f->ctrlF, 2);
}

// A box that becomes a drop-down list while it holds the focus (a window loaded, shown and
// given its first control in one go, as a launcher does, before the toolkit has removed the
// box's text part): the window keeps the keyboard.
TEST_F(FormTest, ABoxTurnedIntoADropDownListKeepsTheFocus)
{
    class frmList : public Form {
    public:
        frmList() : Form("frmList") {}
        ComboBox *cboColumn = nullptr;
        TextBox *txtFind = nullptr;

    protected:
        void CreateControls() override
        {
            SetClientSize(5000, 2000);
            cboColumn = Add<ComboBox>("cboColumn");
            cboColumn->Move(120, 120, 2000, 315);
            for (const char *c : {"ProductID", "ProductName"})
                cboColumn->AddItem(c);
            txtFind = Add<TextBox>("txtFind");
            txtFind->Move(120, 600, 2000, 315);
        }
    };
    auto *f = Forms::Get<frmList>();
    f->Show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(f));
    f->cboColumn->setFocus();
    f->cboColumn->SetComboStyle(ComboBox::DropdownList);
    test::ProcessEvents();
    EXPECT_EQ(QApplication::focusWidget(), f->cboColumn) << "the focus went with the box's text part";
    EXPECT_FALSE(f->cboColumn->isEditable());
    test::PressKey(f->cboColumn, Qt::Key_Tab);
    EXPECT_EQ(f->ActiveControl(), f->txtFind);
}

} // namespace
