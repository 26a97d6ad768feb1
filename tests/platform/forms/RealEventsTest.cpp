// The forms layer under the events of a display: real message and input boxes answered with real
// keys, clicks whose press and release have event processing between them, and keys that a wedge
// scanner had already queued for a window when a question came up over it.
#include "platform/forms/Form.h"
#include "platform/forms/MDIForm.h"
#include "support/FormTestHelpers.h"
#include "support/WedgeScanner.h"
#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScrollBar>
#include <QTimer>
#include <gtest/gtest.h>

using namespace tb;
using namespace tb::forms;

namespace {

// A scan window whose Enter (the Default button OK) asks a question, and whose scan box, left with
// a code in it, takes the code and asks for the focus back once the focus move has ended.
class frmAsker : public Form {
public:
    frmAsker() : Form("frmAsker") {}
    QStringList events;
    QString typed;
    TextBox *txtBarcode = nullptr;
    TextBox *txtOther = nullptr;
    CommandButton *cmdOK = nullptr;
    CommandButton *cmdAsk = nullptr;
    CommandButton *cmdSave = nullptr;

protected:
    void CreateControls() override
    {
        SetCaption("Asker");
        SetClientSize(6000, 3000);
        txtBarcode = Add<TextBox>("txtBarcode");
        txtBarcode->Move(120, 120, 3000, 315);
        txtBarcode->KeyPress = [this](int &k) {
            if (k != 13) return;
            k = 0;
            const QString code = txtBarcode->Text();
            txtBarcode->SetText(QString());
            events << "scan " + code;
            vb::MsgBox("Scanned " + code, vb::vbInformation, "Scanned");
        };
        txtBarcode->LostFocus = [this] {
            const QString code = txtBarcode->Text();
            if (code.isEmpty()) return;
            txtBarcode->SetText(QString());
            events << "taken " + code;
            QPointer<TextBox> box = txtBarcode;
            QTimer::singleShot(0, this, [box] {
                if (box) box->SetFocus();
            });
        };
        txtOther = Add<TextBox>("txtOther");
        txtOther->Move(120, 600, 3000, 315);
        cmdOK = Add<CommandButton>("cmdOK");
        cmdOK->SetCaption("OK");
        cmdOK->SetDefault(true);
        cmdOK->Move(3300, 120, 1200, 375);
        cmdOK->Click = [this] {
            events << "cmdOK_Click";
            vb::MsgBox("Done.", vb::vbInformation, "Result");
        };
        cmdAsk = Add<CommandButton>("cmdAsk");
        cmdAsk->SetCaption("Ask");
        cmdAsk->Move(3300, 600, 1200, 375);
        cmdAsk->Click = [this] {
            events << "cmdAsk_Click";
            typed = vb::InputBox("Please enter the text you want to find.", "Find");
        };
        cmdSave = Add<CommandButton>("cmdSave");
        cmdSave->SetCaption("&Save");
        cmdSave->Move(3300, 1100, 1200, 375);
        cmdSave->Click = [this] { events << "cmdSave_Click"; };
    }
};

class RealEventsTest : public test::FormsTest {
protected:
    frmAsker *Open()
    {
        auto *f = Forms::Get<frmAsker>();
        f->Show();
        test::ProcessEvents();
        return f;
    }
};

// The box is the window's own: its parent is the window behind, which once took its keys.
void ExpectOwnedBy(QWidget *box, QWidget *owner) { EXPECT_EQ(box->parentWidget(), owner) << "the box is not the window's"; }

TEST_F(RealEventsTest, EnterOnAMessageBoxAnswersTheBoxOnlyAndTheFocusComesBack)
{
    frmAsker *f = Open();
    f->txtOther->SetFocus();
    test::RealPrompts boxes;
    boxes.Expect("Result", [&](QWidget *box) {
        ExpectOwnedBy(box, f);
        test::AnswerBox(box, QString());
    });
    test::PressKey(f->txtOther, Qt::Key_Return);   // the Default button
    test::ProcessEvents();
    EXPECT_EQ(f->events, QStringList{"cmdOK_Click"});
    EXPECT_EQ(boxes.Texts(), QStringList{"Done."});
    EXPECT_EQ(QApplication::focusWidget(), f->txtOther);
    EXPECT_EQ(f->ActiveControl(), f->txtOther);
}

TEST_F(RealEventsTest, EnterInAnInputBoxGivesTheTextAndPressesNothingBehindIt)
{
    frmAsker *f = Open();
    test::RealPrompts boxes;
    boxes.Expect("Find", [&](QWidget *box) {
        ExpectOwnedBy(box, f);
        test::AnswerBox(box, "item 12");
    });
    test::Click(f->cmdAsk);
    test::ProcessEvents();
    EXPECT_EQ(f->typed, "item 12");
    EXPECT_EQ(f->events, QStringList{"cmdAsk_Click"});
    EXPECT_EQ(QApplication::focusWidget(), f->cmdAsk);
}

TEST_F(RealEventsTest, KeysQueuedBehindAQuestionGoToTheQuestion)
{
    frmAsker *f = Open();
    f->cmdOK->SetDefault(false);   // Enter goes to the scan box
    f->txtBarcode->SetFocus();
    test::RealPrompts boxes;
    // The second code's keys were on their way to the scan box; the box takes them, its Enter
    // included, so the second code is never scanned behind the question.
    boxes.Expect("Scanned", {});
    test::PostScan(f->txtBarcode, "A1");
    test::PostScan(f->txtBarcode, "B2");
    test::ProcessEvents();
    EXPECT_EQ(f->events, QStringList{"scan A1"});
    EXPECT_EQ(boxes.Texts(), QStringList{"Scanned A1"});
}

TEST_F(RealEventsTest, AClickWhosePressMovesTheFocusOnStillClicks)
{
    frmAsker *f = Open();
    f->txtBarcode->SetFocus();
    test::TypeText(f->txtBarcode, "X9");
    // The press takes the code; the scan box asks for the focus back before the release.
    test::Click(f->cmdSave);
    test::ProcessEvents();
    EXPECT_EQ(f->events, (QStringList{"taken X9", "cmdSave_Click"}));
    EXPECT_EQ(f->ActiveControl(), f->txtBarcode);
}

// The child windows of an MDI parent: the one active before a closing child takes over.
class frmChild : public Form {
public:
    explicit frmChild(const QString &name) : Form(name) { SetMDIChild(true); }
    int activations = 0;

protected:
    void CreateControls() override { SetClientSize(3000, 2000); }
    void Form_Activate() override { ++activations; }
};
class frmFirst : public frmChild { public: frmFirst() : frmChild("frmFirst") {} };
class frmSecond : public frmChild { public: frmSecond() : frmChild("frmSecond") {} };
class frmThird : public frmChild { public: frmThird() : frmChild("frmThird") {} };
class frmParent : public MDIForm { public: frmParent() : MDIForm("frmParent") {} };

// The main window shown, `size` large, with one child of the work area in it.
template <class Child> Child *ShowInMainWindow(QSize size = {900, 700})
{
    auto *main = Forms::Get<frmParent>();
    main->resize(size);
    main->Show();
    auto *child = Forms::Get<Child>();
    child->Show();
    test::ProcessEvents();
    return child;
}

TEST_F(RealEventsTest, ClosingAChildActivatesTheWindowThatWasActiveBeforeIt)
{
    auto *main = Forms::Get<frmParent>();
    main->resize(900, 700);
    main->Show();
    auto *first = Forms::Get<frmFirst>();    // the oldest child, as the main menu is
    first->Show();
    auto *second = Forms::Get<frmSecond>();
    second->Show();
    auto *third = Forms::Get<frmThird>();    // opened by the second
    third->Show();
    test::ProcessEvents();
    const int firstActivations = first->activations;
    third->Unload();
    test::ProcessEvents();
    EXPECT_EQ(Forms::ActiveForm(), second);
    EXPECT_EQ(main->ActiveMDIChild(), second);
    EXPECT_EQ(first->activations, firstActivations);
    test::RealPrompts boxes;
    boxes.Answer("Note");
    vb::MsgBox("Closed.", vb::vbInformation, "Note");
    test::ProcessEvents();
    EXPECT_EQ(Forms::ActiveForm(), second);
    EXPECT_EQ(first->activations, firstActivations);
}

// A drop-down list in small: a window of its own over the main window that, as its choice is
// made, puts the focus of the child that opened it into the child's scan box and closes.
class frmList : public Form {
public:
    frmList() : Form("frmList") {}

protected:
    void CreateControls() override { SetClientSize(3000, 2000); }
};
class frmEntry : public frmChild {
public:
    frmEntry() : frmChild("frmEntry") {}
    TextBox *txtPOID = nullptr, *txtBarcode = nullptr;

protected:
    void CreateControls() override
    {
        frmChild::CreateControls();
        txtPOID = Add<TextBox>("txtPOID");
        txtPOID->Move(120, 120, 2000, 315);
        txtBarcode = Add<TextBox>("txtBarcode");
        txtBarcode->Move(120, 600, 2000, 315);
    }
};

// When the list closes the main window has the keyboard again, in the control the child chose
// while the list was up: the next code typed lands there.
TEST_F(RealEventsTest, AListClosingOverAChildGivesTheKeyboardToTheChildsChosenControl)
{
    auto *child = ShowInMainWindow<frmEntry>();
    auto *main = Forms::Instance<frmParent>();
    child->txtPOID->SetFocus();
    test::ProcessEvents();
    auto *list = Forms::Get<frmList>();
    list->Show();
    test::ProcessEvents();
    ASSERT_EQ(Forms::ActiveForm(), list);
    child->txtBarcode->SetFocus();
    list->Unload();
    test::ProcessEvents();
    EXPECT_EQ(Forms::ActiveForm(), child);
    EXPECT_TRUE(main->isActiveWindow());
    QWidget *focus = QApplication::focusWidget();
    ASSERT_EQ(focus, child->txtBarcode);
    test::Scan(focus, "B1");
    EXPECT_EQ(child->txtBarcode->Text(), "B1");
    EXPECT_EQ(child->txtPOID->Text(), "");
}

// A product picker in small: a child of the work area whose Select hands the choice to the child
// that opened it (which may ask a question and then sends its focus to its scan box) and closes.
class frmPicker : public frmChild {
public:
    frmPicker() : frmChild("frmPicker") {}
    CommandButton *cmdSelect = nullptr;
    std::function<void()> chosen;

protected:
    void CreateControls() override
    {
        frmChild::CreateControls();
        cmdSelect = Add<CommandButton>("cmdSelect");
        cmdSelect->SetCaption("&Select");
        cmdSelect->Move(120, 120, 1200, 375);
        cmdSelect->Click = [this] {
            if (chosen) chosen();
            Unload();
        };
    }
};
class frmCaller : public frmEntry {
public:
    frmCaller() { setObjectName("frmCaller"); }
    CommandButton *cmdSearch = nullptr;

protected:
    void CreateControls() override
    {
        frmEntry::CreateControls();
        cmdSearch = Add<CommandButton>("cmdSearch");
        cmdSearch->SetCaption("SEARCH");
        cmdSearch->Move(2200, 600, 700, 315);
        cmdSearch->Click = [] { Forms::Get<frmPicker>()->Show(); };
    }
};

// However the picker was opened (the scan box's key, a click on SEARCH) and whether or not the
// caller asks a question over it, the keyboard is in the control the caller sent it to once the
// picker has gone: the next code scanned lands in the scan box.
TEST_F(RealEventsTest, AfterAPickTheKeyboardIsWhereTheCallerSentIt)
{
    const struct {
        bool bySearch, asks;
    } cases[] = {{false, false}, {false, true}, {true, false}, {true, true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << (c.bySearch ? "SEARCH clicked" : "opened from the scan box")
                                        << (c.asks ? ", a question answered" : ""));
        auto *caller = ShowInMainWindow<frmCaller>();
        caller->txtBarcode->SetFocus();
        test::ProcessEvents();
        if (c.bySearch)
            test::Click(caller->cmdSearch);
        else
            caller->cmdSearch->Click();
        test::ProcessEvents();
        auto *picker = Forms::Get<frmPicker>();
        ASSERT_EQ(Forms::ActiveForm(), picker);
        test::RealPrompts boxes;
        if (c.asks) boxes.Answer("Vendor Mis-Match");
        picker->chosen = [&] {
            if (c.asks && vb::MsgBox("Add it anyway?", vb::vbYesNo | vb::vbQuestion, "Vendor Mis-Match") != vb::vbYes)
                return;
            caller->txtBarcode->SetFocus();
        };
        test::Click(picker->cmdSelect);
        test::ProcessEvents();
        boxes.Verify();
        EXPECT_FALSE(picker->IsLoaded());
        EXPECT_EQ(Forms::ActiveForm(), caller);
        EXPECT_EQ(caller->ActiveControl(), caller->txtBarcode);
        QWidget *focus = QApplication::focusWidget();
        EXPECT_EQ(focus, caller->txtBarcode) << (focus ? focus->objectName().toStdString() : "no focus");
        if (focus) test::Scan(focus, "B1");
        EXPECT_EQ(caller->txtBarcode->Text(), "B1") << "the next scan was lost";
        Forms::Reset();
        test::ProcessEvents();
    }
}

// A prompt of its own over the work area, shown modal and put away by Enter in its box, as the
// log-in prompt is.
class frmPrompt : public Form {
public:
    frmPrompt() : Form("frmPrompt") {}
    TextBox *txtEntry = nullptr;

protected:
    void CreateControls() override
    {
        SetClientSize(4000, 1500);
        txtEntry = Add<TextBox>("txtEntry");
        txtEntry->Move(120, 120, 3000, 315);
        txtEntry->KeyPress = [this](int &k) {
            if (k != 13) return;
            k = 0;
            Hide();
        };
    }
    void Form_Activate() override { txtEntry->setFocus(); }
};

// The Enter that puts the prompt away hands the keyboard back to the main window, and the code
// that goes on at once (opening a child, as the log-in gate does) keeps the child it chose: the
// child under the prompt is not brought back over it, and the prompt shown again has the keyboard.
TEST_F(RealEventsTest, APromptPutAwayByEnterHandsTheKeyboardBackAndOpensActiveAgain)
{
    auto *first = ShowInMainWindow<frmFirst>();
    auto *main = Forms::Instance<frmParent>();
    auto *second = Forms::Get<frmSecond>();
    auto *prompt = Forms::Get<frmPrompt>();
    modals.Expect("frmPrompt", [](Form *f) { test::Scan(static_cast<frmPrompt *>(f)->txtEntry, "A1"); });
    prompt->Show(vbModal);
    second->Show();
    second->SetFocus();
    const int firstActivations = first->activations;
    test::ProcessEvents();
    EXPECT_EQ(Forms::ActiveForm(), second);
    EXPECT_EQ(main->ActiveMDIChild(), second);
    EXPECT_EQ(first->activations, firstActivations) << "the child under the prompt came back over the one opened";
    EXPECT_EQ(QApplication::activeWindow(), main);

    modals.Expect("frmPrompt", [](Form *f) {
        auto *p = static_cast<frmPrompt *>(f);
        EXPECT_EQ(QApplication::activeWindow(), p);
        EXPECT_EQ(QApplication::focusWidget(), p->txtEntry);
        test::Scan(p->txtEntry, "B2");
    });
    prompt->Show(vbModal);
    modals.Verify();
}

// A child wider than the work area, its buttons along the right edge (as receiving's are).
class frmWide : public frmChild {
public:
    frmWide() : frmChild("frmWide") {}
    CommandButton *cmdExit = nullptr;

protected:
    void CreateControls() override
    {
        SetClientSize(15000, 4500);
        cmdExit = Add<CommandButton>("cmdExit");
        cmdExit->SetCaption("E&xit");
        cmdExit->Move(13500, 3900, 1215, 375);
    }
};

// Maximized in a smaller work area, the child keeps its own size, so nothing of it is cut off, and
// the area scrolls to the rest; restored, it may be made smaller again as any child.
TEST_F(RealEventsTest, AChildMaximizedInASmallerAreaKeepsItsSizeAndTheAreaScrolls)
{
    auto *wide = ShowInMainWindow<frmWide>({700, 500});
    auto *main = Forms::Get<frmParent>();
    auto *sub = qobject_cast<QMdiSubWindow *>(wide->parentWidget());
    ASSERT_NE(sub, nullptr);
    const QSize own = wide->size();
    wide->SetWindowState(vbMaximized);
    test::ProcessEvents();
    ASSERT_TRUE(sub->isMaximized());
    EXPECT_GE(wide->width(), own.width()) << "the maximized child was squeezed into the area";
    EXPECT_GE(sub->height(), main->MdiArea()->viewport()->height());
    EXPECT_TRUE(wide->rect().contains(wide->cmdExit->geometry())) << "the child cuts off its own button";
    EXPECT_TRUE(main->MdiArea()->horizontalScrollBar()->isVisible()) << "the area does not scroll to the rest";
    wide->SetWindowState(vbNormal);
    test::ProcessEvents();
    sub->resize(300, 200);
    EXPECT_EQ(sub->size(), QSize(300, 200));
}

// The window system activates a window of its own that has gone meanwhile (a status window shown
// and hidden while the program was busy): the window the user is in takes the keyboard back, so
// that the next key reaches a window on the screen.
TEST_F(RealEventsTest, TheActivationOfAWindowGoneMeanwhileGoesToTheUsersWindow)
{
    auto *entry = ShowInMainWindow<frmEntry>();
    entry->txtBarcode->SetFocus();
    test::ProcessEvents();
    auto *main = Forms::Get<frmParent>();
    ASSERT_EQ(QApplication::activeWindow(), main);
    auto *status = Forms::Get<frmList>();   // a window of its own, as the status window is
    status->Show();
    status->Hide();
    test::ProcessEvents();
    QApplication::setActiveWindow(status);   // as a late focus event of the window system would
    test::ProcessEvents();
    EXPECT_EQ(QApplication::activeWindow(), main);
    EXPECT_EQ(QApplication::focusWidget(), entry->txtBarcode);
}

} // namespace
