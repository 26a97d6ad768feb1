#pragma once
// Driving real windows in tests on the offscreen platform: typing as a keyboard-wedge scanner
// does, clicking, answering modal windows, and a fixture that leaves no window behind.
#include "platform/forms/Controls.h"
#include "platform/forms/Form.h"
#include "support/ScriptedPrompts.h"
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <vector>

namespace tb::grid { class FlexGrid; }

namespace tb::test {

// Every input helper delivers a key or a button as a display does: the press, the events the
// press queued (a focus move waiting for its turn, a timer), then the release.
// Types the text into w and presses Enter, as a scanner does.
void Scan(QWidget *w, const QString &code);
void TypeText(QWidget *w, const QString &text);
void PressKey(QWidget *w, Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier);
// The number pad's decimal key as a keyboard layout has it type: "." (English) or "," (German).
void PressKeypadDecimal(QWidget *w, char layoutSign);
// Types the keys into w, where "K," and "K." are the number pad's decimal key of a German and an
// English layout ("2K,5": 2, the keypad's key, 5).
void TypeKeys(QWidget *w, const char *keys);
// The text put on the clipboard and pasted into w with Ctrl+V, as a user pastes it.
void Paste(QWidget *w, const QString &text);
// A left click in the middle of w (the press moves the focus first, as in the program).
void Click(QWidget *w);
void DoubleClick(QWidget *w);
// A click in the middle of a grid cell, scrolled into view first; twice: a double click, the second
// press arriving as the double-click event, as the window system sends it.
void ClickGridCell(grid::FlexGrid *g, int row, int col, bool twice = false);
// Lets queued events and deferred deletes run.
void ProcessEvents();

// The columns of `cols` that the grid does not show without scrolling sideways, a fault each.
// Column `pastEdge` may reach past the right edge: its caption is in view, the scroll bar reaches
// the rest.
QStringList GridColumnsOutOfView(grid::FlexGrid *g, const std::vector<int> &cols, int pastEdge = -1);
// The shown captions and cells whose text the grid cuts, a fault each; only the cells of `mayCut`
// may be cut.
QStringList GridCutTexts(grid::FlexGrid *g, const std::vector<int> &mayCut);

// The design faults of a window as a user sees them: shown sibling controls that overlap, controls
// that stick out of their container (a tab page's controls are measured on their page) and shown
// labels whose text is cut off (a wrapping label by the height its lines need). Empty when there
// is none.
QStringList LayoutFaults(QWidget *root);
// With TB_SHOT_DIR set, saves the window as "<name>.png" there to be looked at; else nothing.
void Shot(QWidget *w, const QString &name);

// Answers modal windows: each expected window name gets an action that runs once the window is
// up in its nested loop and active, as a user answers it (one the window system never activates
// is answered after a while all the same, for its test to see it inactive). The action should end
// the loop, e.g. by clicking a button that hides the window.
// A modal window nobody expected fails the test and is hidden, so a test never hangs; an expected
// one never shown fails at the end.
class ScriptedModals {
public:
    ScriptedModals();
    ~ScriptedModals();
    ScriptedModals &Expect(const QString &formName, std::function<void(forms::Form *)> action);
    void Verify();

private:
    struct Item {
        QString name;
        std::function<void(forms::Form *)> action;
    };
    std::vector<Item> expected_;
};

// The program's real message and input boxes (forms::Prompts) in place of the scripted ones while
// it lives, answered as a user does: each expected box, found by its window title once it is up in
// its own loop, gets an action that sends it real key events (AnswerBox). A box nobody expected
// fails the test and is closed, so a test never hangs; an expected one never shown fails at the end.
class RealPrompts {
public:
    RealPrompts();
    ~RealPrompts();
    RealPrompts(const RealPrompts &) = delete;
    RealPrompts &operator=(const RealPrompts &) = delete;
    // An empty action: the box is answered by keys already on their way to the program.
    RealPrompts &Expect(const QString &title, std::function<void(QWidget *box)> action);
    // Expects a box titled `title` and answers it by typing `typed` (may be empty) into its focus
    // control, then pressing `key`.
    RealPrompts &Answer(const QString &title, const QString &typed = QString(), Qt::Key key = Qt::Key_Return);
    void Verify();
    // The texts of the boxes shown, in order.
    const QStringList &Texts() const { return texts_; }

private:
    class Watcher;
    struct Item {
        QString title;
        std::function<void(QWidget *)> action;
    };
    bool Seen(QWidget *box);    // true when an expectation without action took the box
    void Shown(QWidget *box);
    std::unique_ptr<Watcher> watcher_;
    vb::PromptHandler *previous_;
    std::unique_ptr<vb::PromptHandler> real_;
    std::vector<Item> expected_;
    QStringList texts_;
};
// Types into the box's focus control and presses the key, with real key events.
void AnswerBox(QWidget *box, const QString &typed, Qt::Key key = Qt::Key_Return);

// A test fixture for window tests: scripted prompts and modals, and every window unloaded and
// deleted afterwards.
class FormsTest : public ::testing::Test {
protected:
    void TearDown() override;
    ScriptedPrompts prompts;
    ScriptedModals modals;
};

} // namespace tb::test

namespace tb::test {

// A user pressing a long command again while it runs: the first time the command lets the window
// events through, its access key (held down, three repeats) and a second click reach the button.
// Counts the command's runs (its Click wrapped while this lives) and whether the presses came
// from inside it.
class PressedAgainWhileRunning {
public:
    explicit PressedAgainWhileRunning(forms::CommandButton *button);
    ~PressedAgainWhileRunning();
    PressedAgainWhileRunning(const PressedAgainWhileRunning &) = delete;
    PressedAgainWhileRunning &operator=(const PressedAgainWhileRunning &) = delete;
    int Runs() const { return runs_; }
    bool PressedInside() const { return pressed_; }

private:
    QPointer<forms::CommandButton> button_;
    std::function<void()> click_;
    std::unique_ptr<QTimer> timer_;
    int runs_ = 0;
    bool pressed_ = false;
};

} // namespace tb::test
