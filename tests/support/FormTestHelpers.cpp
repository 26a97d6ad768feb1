/*
 * Drives widgets with key and mouse events, answers the windows and boxes that come up meanwhile,
 * and measures layouts for overlapping or cut content. The input helpers rest on small stroke
 * functions that press, run the queued events and then release, holding the widget in a QPointer
 * because those events may destroy it. ScriptedModals and RealPrompts each keep a queue of
 * expectations, matched strictly from the front and answered from inside the window's own event
 * loop; a mismatch or a leftover becomes a test failure. The layout checks return their findings
 * as texts, so an empty list means that nothing was found.
 */
#include "support/FormTestHelpers.h"

#include "platform/forms/Commands.h"
#include "platform/forms/Controls.h"
#include "platform/grid/FlexGrid.h"

#include "platform/forms/Prompts.h"

#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QDir>
#include <QInputDialog>
#include <QMessageBox>
#include <QPointer>
#include <QTimer>
#include <QLabel>
#include <QMouseEvent>
#include <QHeaderView>
#include <QScrollBar>
#include <QStyle>
#include <QTabWidget>
#include <QTest>

namespace tb::test {

namespace {
// The events a press queued run before the release, as between the two events of a display.
void BetweenPressAndRelease() { QCoreApplication::processEvents(); }

void KeyStroke(QWidget *w, Qt::Key key, Qt::KeyboardModifiers mods)
{
    // The press or the events it queued may destroy the widget, for example by closing its window.
    // The pointer is then null and the release is left out.
    const QPointer<QWidget> target = w;
    QTest::keyPress(w, key, mods);
    BetweenPressAndRelease();
    if (target) QTest::keyRelease(target, key, mods);
}

// A typed character, as QTest::keyClicks types it.
void CharStroke(QWidget *w, char c)
{
    const QPointer<QWidget> target = w;
    QTest::keyPress(w, c);
    BetweenPressAndRelease();
    if (target) QTest::keyRelease(target, c);
}

void MouseStroke(QWidget *w, const QPoint &p)
{
    const QPointer<QWidget> target = w;
    QTest::mousePress(w, Qt::LeftButton, Qt::NoModifier, p);
    BetweenPressAndRelease();
    if (target) QTest::mouseRelease(target, Qt::LeftButton, Qt::NoModifier, p);
}
} // namespace

void TypeText(QWidget *w, const QString &text)
{
    const QPointer<QWidget> target = w;
    for (const QChar c : text) {
        // A character can close the window half-way through the text; the remaining characters are
        // then dropped.
        if (!target) return;
        CharStroke(target, c.toLatin1());
    }
}

void Scan(QWidget *w, const QString &code)
{
    const QPointer<QWidget> target = w;
    TypeText(w, code);
    // Enter goes to the same widget as the text, even if typing has moved the focus elsewhere.
    if (target) KeyStroke(target, Qt::Key_Return, Qt::NoModifier);
}

void PressKey(QWidget *w, Qt::Key key, Qt::KeyboardModifiers mods) { KeyStroke(w, key, mods); }

void PressKeypadDecimal(QWidget *w, char layoutSign)
{
    const QPointer<QWidget> target = w;
    // The keypad modifier is what sets this stroke apart from the same character typed on the main
    // keys.
    QTest::keyPress(w, layoutSign, Qt::KeypadModifier);
    BetweenPressAndRelease();
    if (target) QTest::keyRelease(target, layoutSign, Qt::KeypadModifier);
}

void TypeKeys(QWidget *w, const char *keys)
{
    const QPointer<QWidget> target = w;
    for (const char *k = keys; *k && target; ++k) {
        // In "2K,5" the K is skipped, the comma goes out as a keypad key and the loop moves on to
        // the 5. A K at the very end has nothing after it and is typed as a letter.
        if (*k == 'K' && k[1]) PressKeypadDecimal(target, *++k);
        else CharStroke(target, *k);
    }
}

void Paste(QWidget *w, const QString &text)
{
    QGuiApplication::clipboard()->setText(text);
    KeyStroke(w, Qt::Key_V, Qt::ControlModifier);
}
void Click(QWidget *w) { MouseStroke(w, w->rect().center()); }

void DoubleClick(QWidget *w)
{
    const QPointer<QWidget> target = w;
    const QPoint p = w->rect().center();
    // A double click arrives as press, release, double-click event, release. This is the first
    // pair; the second press is replaced by the event built below.
    MouseStroke(w, p);
    if (!target) return;
    const QPointF global = target->mapToGlobal(QPointF(p));
    QMouseEvent dbl(QEvent::MouseButtonDblClick, QPointF(p), global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &dbl);
    BetweenPressAndRelease();
    if (target) QTest::mouseRelease(target, Qt::LeftButton, Qt::NoModifier, p);
}

void ClickGridCell(grid::FlexGrid *g, int row, int col, bool twice)
{
    g->ShowCell(row, col);
    // Lets the scrolling settle, since the cell's rectangle is read next and depends on the scroll
    // position.
    ProcessEvents();
    const QPoint p = g->visualRect(g->Model()->index(row, col)).center();
    // An item view receives its mouse events on the viewport, and visualRect is in the viewport's
    // coordinates too.
    QWidget *v = g->viewport();
    const QPointer<QWidget> target = v;
    MouseStroke(v, p);
    // The first click may already have destroyed the grid, so the second is sent only while the
    // viewport exists.
    if (twice && target) {
        const QPointF global = v->mapToGlobal(QPointF(p));
        QMouseEvent dbl(QEvent::MouseButtonDblClick, QPointF(p), global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(v, &dbl);
        BetweenPressAndRelease();
        if (target) {
            QMouseEvent up(QEvent::MouseButtonRelease, QPointF(p), global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
            QCoreApplication::sendEvent(v, &up);
        }
    }
    ProcessEvents();
}

void ProcessEvents()
{
    QCoreApplication::processEvents();
    // processEvents may leave objects marked with deleteLater waiting for an outer loop, so their
    // deletion is sent explicitly. The null receiver means all objects.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

QStringList GridColumnsOutOfView(grid::FlexGrid *g, const std::vector<int> &cols, int pastEdge)
{
    QStringList faults;
    QScrollBar *bar = g->horizontalScrollBar();
    if (bar->value() != 0) faults << QStringLiteral("scrolled sideways");
    const QFontMetrics caption(g->horizontalHeader()->font());
    for (int c : cols) {
        const int left = g->columnViewportPosition(c);
        // For a column at 260, 90 wide with a caption of 30, in a viewport of 300: normally the
        // right edge is 350, a fault; as pastEdge it is 290 and passes.
        const int right = left + (c == pastEdge ? caption.horizontalAdvance(g->TextMatrix(0, c)) : g->columnWidth(c));
        if (left < 0 || right > g->viewport()->width())
            faults << QStringLiteral("\"%1\" at %2..%3 of %4").arg(g->TextMatrix(0, c)).arg(left).arg(right).arg(g->viewport()->width());
    }
    // The same column ends at 350, so the scroll bar must reach at least 350 - 300 = 50 to bring
    // the rest into view.
    if (pastEdge >= 0 && bar->maximum() < g->columnViewportPosition(pastEdge) + g->columnWidth(pastEdge) - g->viewport()->width())
        faults << QStringLiteral("the rest of \"%1\" out of the scroll bar's reach").arg(g->TextMatrix(0, pastEdge));
    return faults;
}

QStringList GridCutTexts(grid::FlexGrid *g, const std::vector<int> &mayCut)
{
    QStringList cut;
    // The space a cell keeps free on both sides of its text. With a style margin of 2 this is 2 *
    // (2 + 1) = 6, so a text 50 wide needs a column of 56.
    const int margin = 2 * (g->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, g) + 1);
    const int captionMargin = 2 * g->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, g->horizontalHeader());
    const QFontMetrics caption(g->horizontalHeader()->font());
    QAbstractItemModel *m = g->Model();
    for (int c = 0; c < g->Cols(); ++c) {
        if (g->ColHidden(c)) continue;
        if (g->columnWidth(c) < caption.horizontalAdvance(g->TextMatrix(0, c)) + captionMargin)
            cut << QStringLiteral("caption \"%1\"").arg(g->TextMatrix(0, c));
        // Stands after the caption check on purpose: mayCut excuses a column's cells but not its
        // caption.
        if (std::find(mayCut.begin(), mayCut.end(), c) != mayCut.end()) continue;
        for (int r = g->FixedRows(); r < g->Rows(); ++r) {
            const QString text = m->data(m->index(r, c), Qt::DisplayRole).toString();
            if (!text.isEmpty() && g->columnWidth(c) < g->fontMetrics().horizontalAdvance(text) + margin)
                cut << QStringLiteral("row %1 \"%2\"").arg(r).arg(text);
        }
    }
    return cut;
}

namespace {
// A user answers a window once it is up with the keyboard in it, and the window system's
// activation comes after the events of the show: the loop turns until the window is active. One
// that never gets the keyboard is answered after a while all the same, so that its test sees it
// inactive instead of hanging.
void WhenActive(const QPointer<forms::Form> &f, std::function<void()> act, int turnsLeft = 200)
{
    // Waits only while the window is still up in its modal loop. If it is hidden or gone, or the
    // 200 turns are used up, act runs at once and has to cope with that itself.
    if (f && f->IsShownModal() && f->Shown() && !f->isActiveWindow() && turnsLeft > 0) {
        // The window is the timer's context object, so a turn still pending when the window is
        // destroyed does not fire.
        QTimer::singleShot(1, f, [f, act = std::move(act), turnsLeft]() mutable { WhenActive(f, std::move(act), turnsLeft - 1); });
        return;
    }
    act();
}
} // namespace

ScriptedModals::ScriptedModals()
{
    forms::Forms::SetModalObserver([this](forms::Form *f) {
        // Only the front entry is compared, ignoring case, so windows must come up in the order of
        // the Expect calls.
        if (expected_.empty() || expected_.front().name.compare(f->Name(), Qt::CaseInsensitive) != 0) {
            ADD_FAILURE() << "Unexpected modal window " << f->Name().toStdString();
            f->Hide();
            return;
        }
        // Taken out of the queue before it runs, because the action may open another modal window,
        // which has to meet the next expectation.
        auto action = std::move(expected_.front().action);
        expected_.erase(expected_.begin());
        const QPointer<forms::Form> window = f;
        WhenActive(window, [window, action = std::move(action)] {
            if (!window) return;
            action(window);
            // An action that left the window up would hang the test.
            if (window && window->IsShownModal() && window->Shown()) {
                ADD_FAILURE() << "Modal window " << window->Name().toStdString() << " still up after its action";
                window->Hide();
            }
        });
    });
}

ScriptedModals::~ScriptedModals()
{
    Verify();
    // The observer captures this object, so it is removed before the object goes.
    forms::Forms::SetModalObserver({});
}

ScriptedModals &ScriptedModals::Expect(const QString &formName, std::function<void(forms::Form *)> action)
{
    expected_.push_back({formName, std::move(action)});
    return *this;
}

void ScriptedModals::Verify()
{
    for (const Item &i : expected_)
        ADD_FAILURE() << "Expected modal window never shown: " << i.name.toStdString();
    // Emptied so that a test calling Verify itself does not get the same failures again from the
    // destructor.
    expected_.clear();
}

QStringList LayoutFaults(QWidget *root)
{
    QStringList faults;
    const QList<QWidget *> all = root->findChildren<QWidget *>();
    for (QWidget *w : all) {
        if (!dynamic_cast<forms::Control *>(w) || !w->isVisibleTo(root) || w->objectName().isEmpty()) continue;
        QWidget *p = w->parentWidget();
        // When the grandparent is a QTabWidget, w is itself a page that the tab widget places, and
        // is passed over. The controls on a page have the page as parent and are still measured.
        if (p && !p->rect().contains(w->geometry()) && !qobject_cast<QTabWidget *>(p->parentWidget()))
            faults << w->objectName() + " outside " + p->objectName();
        for (QWidget *o : all) {
            // Comparing addresses lets each pair of siblings through once, so an overlap is not
            // reported a second time with the names swapped.
            if (o <= w || o->parentWidget() != p || !dynamic_cast<forms::Control *>(o) || !o->isVisibleTo(root)) continue;
            if (w->geometry().intersects(o->geometry())) faults << w->objectName() + " overlaps " + o->objectName();
        }
        auto *l = qobject_cast<QLabel *>(w);
        // A wrapping label is judged by the height it needs at its width, another by the width of
        // its text without the access key marks. One pixel is tolerated: in a label 80 wide, a
        // text of 81 passes and one of 82 is a fault.
        if (l && !l->text().isEmpty() &&
            (l->wordWrap() ? l->heightForWidth(l->width()) > l->height() + 1
                           : l->fontMetrics().horizontalAdvance(QString(l->text()).remove(QLatin1Char('&'))) > l->width() + 1))
            faults << w->objectName() + " is clipped";
    }
    return faults;
}

void Shot(QWidget *w, const QString &name)
{
    const QString dir = qEnvironmentVariable("TB_SHOT_DIR");
    if (dir.isEmpty()) return;
    QDir().mkpath(dir);
    ProcessEvents();   // what the last steps changed is painted
    w->grab().save(dir + "/" + name + ".png");
}

// ---- real prompts ---------------------------------------------------------------------------

// Sees every dialog of the prompt handler come up (a window of its own that is no Form).
class RealPrompts::Watcher : public QObject {
public:
    // Installed on the application, the filter sees the events of all its widgets, so boxes need
    // not be known beforehand.
    explicit Watcher(RealPrompts *owner) : owner_(owner) { qApp->installEventFilter(this); }
    ~Watcher() override { qApp->removeEventFilter(this); }
    bool eventFilter(QObject *o, QEvent *e) override
    {
        if (e->type() == QEvent::Show) {
            auto *d = qobject_cast<QDialog *>(o);
            if (d && d->isWindow() && !qobject_cast<forms::Form *>(o)) {
                QPointer<QDialog> box = d;
                // Asked at the Show event itself, not in the timer: keys already on their way may
                // close the box before the timer fires, and its expectation would then be left
                // over.
                if (owner_->Seen(box)) return false;
                // Once the box runs its own loop, as a user answers it.
                QTimer::singleShot(0, this, [this, box] {
                    if (box && box->isVisible()) owner_->Shown(box);
                });
            }
        }
        return false;
    }

private:
    RealPrompts *owner_;
};

RealPrompts::RealPrompts()
    : watcher_(std::make_unique<Watcher>(this)), previous_(vb::CurrentPromptHandler()),
      real_(std::make_unique<forms::Prompts>())
{
    vb::SetPromptHandler(real_.get());
}

RealPrompts::~RealPrompts()
{
    // Both steps come before the members are destroyed, so the global handler does not point at
    // real_ once that is gone.
    Verify();
    vb::SetPromptHandler(previous_);
}

RealPrompts &RealPrompts::Expect(const QString &title, std::function<void(QWidget *)> action)
{
    expected_.push_back({title, std::move(action)});
    return *this;
}

RealPrompts &RealPrompts::Answer(const QString &title, const QString &typed, Qt::Key key)
{
    return Expect(title, [typed, key](QWidget *box) { AnswerBox(box, typed, key); });
}

bool RealPrompts::Seen(QWidget *box)
{
    QString text;
    // A dialog of another kind is recorded with an empty text, which keeps one entry for each box
    // seen.
    if (auto *m = qobject_cast<QMessageBox *>(box)) text = m->text();
    else if (auto *i = qobject_cast<QInputDialog *>(box)) text = i->labelText();
    texts_ << text;
    // An entry with an action stays queued here and is taken by Shown, once the box is in its
    // loop.
    if (expected_.empty() || expected_.front().title != box->windowTitle() || expected_.front().action) return false;
    expected_.erase(expected_.begin());
    return true;
}

void RealPrompts::Shown(QWidget *box)
{
    const QString text = texts_.isEmpty() ? QString() : texts_.back();
    const QPointer<QWidget> alive = box;
    if (expected_.empty() || expected_.front().title != box->windowTitle()) {
        ADD_FAILURE() << "Unexpected box \"" << box->windowTitle().toStdString() << "\": " << text.toStdString();
        if (auto *d = qobject_cast<QDialog *>(box)) d->reject();
        return;
    }
    auto action = std::move(expected_.front().action);
    // Removed before the action runs, since the answer may bring up the next box, which is matched
    // against the new front entry.
    expected_.erase(expected_.begin());
    action(box);
    if (alive && alive->isVisible()) {
        ADD_FAILURE() << "Box \"" << alive->windowTitle().toStdString() << "\" still up after its answer";
        // Closing the box ends its loop, so the test goes on with a failure instead of hanging.
        if (auto *d = qobject_cast<QDialog *>(alive.data())) d->reject();
    }
}

void RealPrompts::Verify()
{
    for (const Item &i : expected_)
        ADD_FAILURE() << "Expected box never shown: " << i.title.toStdString();
    expected_.clear();
}

void AnswerBox(QWidget *box, const QString &typed, Qt::Key key)
{
    QWidget *focus = box->focusWidget() ? box->focusWidget() : box;
    // The application's focus widget is preferred if it lies within the box. Otherwise, as when
    // the box is not the active window, the box's own focus widget is used, or the box itself.
    if (QWidget *f = QApplication::focusWidget(); f && (f == box || box->isAncestorOf(f))) focus = f;
    const QPointer<QWidget> target = focus;
    if (!typed.isEmpty()) TypeText(focus, typed);
    // The typed text may already have closed and destroyed the box; the key is then not sent.
    if (target) PressKey(target, key);
}

void FormsTest::TearDown()
{
    // Runs while the fixture's prompts and modals still exist, so anything that unloading a window
    // brings up is still answered. The events afterwards carry out the deferred deletes.
    forms::Forms::Reset();
    ProcessEvents();
}

} // namespace tb::test

namespace tb::test {

PressedAgainWhileRunning::PressedAgainWhileRunning(forms::CommandButton *button)
    : button_(button), click_(button->Click), timer_(std::make_unique<QTimer>())
{
    // The original handler was copied in the initializer list, so the wrapper counts the run and
    // then calls it. A second run started by the extra presses would show as a count of 2.
    button->Click = [this] {
        ++runs_;
        if (click_) click_();
    };
    // A zero interval fires whenever events are processed, which during a command means the moment
    // it lets them through.
    timer_->setInterval(0);
    QObject::connect(timer_.get(), &QTimer::timeout, [this] {
        if (pressed_ || !button_ || !forms::CommandRunning()) return;
        // Set before the presses, which process events themselves, so that no later tick presses
        // again.
        pressed_ = true;
        const int amp = button_->Caption().indexOf(QLatin1Char('&'));
        // For the caption "&Save" the mark is at 0 and the key becomes Alt+S. A caption with no
        // mark, or with one at its very end, gets just the click.
        if (amp >= 0 && amp + 1 < button_->Caption().size()) {
            const auto key = static_cast<Qt::Key>(button_->Caption().at(amp + 1).toUpper().unicode());
            for (int i = 0; i < 3 && button_; ++i) PressKey(button_, key, Qt::AltModifier);
        }
        if (button_) Click(button_);
    });
    timer_->start();
}

PressedAgainWhileRunning::~PressedAgainWhileRunning()
{
    timer_->stop();
    // The wrapper captures this object, so the original handler is put back, unless the button was
    // destroyed first.
    if (button_) button_->Click = click_;
}

} // namespace tb::test
