// A command never runs inside itself: while a button's command lets the window events through
// (as long work does to stay painted), a second press of it (its access key held down, a second
// click, a double click) and a press of another command are dropped, not run later; the window
// manager's close waits too. A window that takes input while commands run (the status window's
// Cancel) and a modal window the command opened still get theirs.
#include "platform/forms/Commands.h"
#include "platform/forms/Form.h"
#include "support/FormTestHelpers.h"
#include <QCloseEvent>
#include <QCoreApplication>
#include <QSpontaneKeyEvent>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>

using namespace tb;
using namespace tb::forms;

namespace {

// Order Now pumps the window events while it works and runs `inside` there, as a user's
// presses arrive while it runs.
class frmBusy : public Form {
public:
    frmBusy() : Form("frmBusy") {}
    CommandButton *cmdOrder = nullptr, *cmdSave = nullptr;
    std::function<void()> inside;
    int orders = 0, saves = 0, depth = 0, deepest = 0;

protected:
    void CreateControls() override
    {
        SetClientSize(5000, 2000);
        cmdOrder = Add<CommandButton>(QStringLiteral("cmdOrder"));
        cmdOrder->SetCaption(QStringLiteral("&Order Now"));
        cmdOrder->Move(120, 120, 2000, 375);
        cmdOrder->SetDefault(true);
        cmdOrder->Click = [this] {
            ++orders;
            deepest = std::max(deepest, ++depth);
            if (inside) inside();
            QCoreApplication::processEvents();
            --depth;
        };
        cmdSave = Add<CommandButton>(QStringLiteral("cmdSave"));
        cmdSave->SetCaption(QStringLiteral("&Save"));
        cmdSave->Move(2400, 120, 2000, 375);
        cmdSave->Click = [this] { ++saves; };
    }
};

// A window of one button: the status window, whose Cancel is the one way to stop the work (it
// takes its input while commands run), or a question the command asks in a window of its own
// (answered, it hides).
template <bool Status> class frmOneButton : public Form {
public:
    frmOneButton() : Form(Status ? "frmCancelOnly" : "frmAsked") {}
    CommandButton *cmdButton = nullptr;
    int presses = 0;

protected:
    void CreateControls() override
    {
        SetClientSize(3000, 1000);
        cmdButton = Add<CommandButton>(QStringLiteral("cmdButton"));
        cmdButton->SetCaption(Status ? QStringLiteral("Cancel") : QStringLiteral("OK"));
        cmdButton->Move(120, 120, 1500, 375);
        cmdButton->Click = [this] {
            ++presses;
            if (!Status) Hide();
        };
        if (Status) TakesInputWhileCommandsRun(this);
    }
};
using frmCancelOnly = frmOneButton<true>;
using frmAsked = frmOneButton<false>;

class CommandsTest : public test::FormsTest {
protected:
    void SetUp() override
    {
        w = Forms::Get<frmBusy>();
        w->Show();
        w->cmdSave->SetFocus();
        test::ProcessEvents();
    }
    frmBusy *w = nullptr;
};

TEST_F(CommandsTest, PressesWhileACommandRunsAreDroppedNotQueued)
{
    const struct {
        const char *what;
        std::function<void(frmBusy *)> press;
    } cases[] = {
        {"its access key held down", [](frmBusy *b) {
             for (int i = 0; i < 3; ++i) test::PressKey(b->cmdOrder, Qt::Key_O, Qt::AltModifier);
         }},
        {"a second click", [](frmBusy *b) { test::Click(b->cmdOrder); }},
        {"a double click", [](frmBusy *b) { test::DoubleClick(b->cmdOrder); }},
        {"Enter on the default button", [](frmBusy *b) { test::PressKey(b->cmdSave, Qt::Key_Return); }},
        {"another command's click", [](frmBusy *b) { test::Click(b->cmdSave); }},
        {"another command's access key", [](frmBusy *b) { test::PressKey(b->cmdOrder, Qt::Key_S, Qt::AltModifier); }},
        {"the window's close box", [](frmBusy *b) {
             QCloseEvent close;
             // As the window manager sends it (sendEvent would make it the code's own).
             QSpontaneKeyEvent::setSpontaneous(&close);
             QCoreApplication::instance()->notify(b->window()->windowHandle(), &close);
         }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        w->orders = w->saves = w->deepest = 0;
        bool ran = false;
        w->inside = [&] {
            if (ran) return;
            ran = true;
            EXPECT_TRUE(CommandRunning());
            c.press(w);
        };
        test::Click(w->cmdOrder);
        test::ProcessEvents();
        EXPECT_TRUE(ran);
        EXPECT_EQ(w->orders, 1);
        EXPECT_EQ(w->deepest, 1);
        EXPECT_EQ(w->saves, 0);
        EXPECT_TRUE(w->isVisible());
        EXPECT_FALSE(CommandRunning());
    }
    // Once it is over, the same presses work again.
    w->inside = nullptr;
    test::PressKey(w->cmdSave, Qt::Key_O, Qt::AltModifier);
    test::Click(w->cmdSave);
    test::ProcessEvents();
    EXPECT_EQ(w->orders, 2);
    EXPECT_EQ(w->saves, 1);
}

TEST_F(CommandsTest, TheStatusWindowsCancelAndAQuestionOfTheCommandTakeTheirInput)
{
    auto *status = Forms::Get<frmCancelOnly>();
    status->Show();
    test::ProcessEvents();
    auto *asked = Forms::Get<frmAsked>();
    modals.Expect("frmAsked", [&](Form *) { test::Click(asked->cmdButton); });
    w->inside = [&] {
        test::Click(status->cmdButton);
        asked->Show(vbModal);
        // Back in the command: its own window still takes nothing.
        test::Click(w->cmdSave);
    };
    test::Click(w->cmdOrder);
    test::ProcessEvents();
    modals.Verify();
    EXPECT_EQ(status->presses, 1);
    EXPECT_EQ(asked->presses, 1);
    EXPECT_EQ(w->orders, 1);
    EXPECT_EQ(w->saves, 0);
}

} // namespace
