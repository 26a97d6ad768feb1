/*
 * Shows a row of labels, each wrapped in a Pane, and keeps the clock and lock key panes current. A
 * one-second timer refreshes both kinds; a program-wide event filter also refreshes the lock keys
 * on key presses, key releases and activation. Clicks reach the bar through a filter on each label
 * and end in PanelClick. The bars register themselves with the shared watcher and must leave it
 * before they are destroyed.
 */
#include "platform/toolbar/StatusBar.h"

#include "platform/forms/Handlers.h"
#include "platform/forms/Twips.h"
#include "platform/system/Clock.h"
#include "platform/toolbar/KeyboardState.h"
#include "platform/vb/VbFormat.h"
#include <QApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>

namespace tb::toolbar {

QString Pane::Text() const { return label_->text(); }
void Pane::SetText(const QString &t)
{
    if (!IsKeyboardPane()) {
        label_->setText(t);
        return;
    }
    caption_ = t;
    // The pane keeps the caption's width while the key is off, so the bar does not shift.
    label_->setMinimumWidth(label_->fontMetrics().horizontalAdvance(t) + label_->contentsMargins().left()
                            + label_->contentsMargins().right() + 2 * label_->frameWidth());
    // Reads the keys now, so the new caption appears or stays blank without waiting for the timer.
    bar_->RefreshKeys();
}
void Pane::ShowKeyState(bool on) { label_->setText(on ? caption_ : QString()); }
QColor Pane::BackColor() const { return label_->palette().color(QPalette::Window); }
void Pane::SetBackColor(const QColor &c)
{
    QPalette p = label_->palette();
    p.setColor(QPalette::Window, c);
    label_->setPalette(p);
}
QString Pane::ToolTipText() const { return label_->toolTip(); }
void Pane::SetToolTipText(const QString &t) { label_->setToolTip(t); }
// Tests the pane's own hidden flag, so a pane in a window not yet shown still counts as visible.
bool Pane::Visible() const { return !label_->isHidden(); }
void Pane::SetVisible(bool v) { label_->setVisible(v); }
// Until the label is on screen its width is not settled by the layout, so the size hint stands in
// for it.
int Pane::Width() const { return forms::ToTwips(label_->width() > 0 && label_->isVisible() ? label_->width() : label_->sizeHint().width()); }
// Sets a minimum: the layout may still make the pane wider.
void Pane::SetWidth(int twips) { label_->setMinimumWidth(forms::ToPixels(twips)); }
void Pane::SetFormat(const QString &f)
{
    format_ = f;
    bar_->RefreshClock();
}

namespace {

// One watcher for the whole program: it sees each key once, switches the Insert lock, and has
// every status bar read the keyboard again.
class KeyWatcher : public QObject {
public:
    static KeyWatcher &Instance()
    {
        // Built once, by the first status bar, so the application object must exist by then. A
        // single filter serves all bars; one per bar would switch Insert several times for one key
        // press.
        static auto *watcher = [] {
            auto *w = new KeyWatcher;
            qApp->installEventFilter(w);
            return w;
        }();
        return *watcher;
    }
    // Not owned: each bar adds itself in its constructor and removes itself in its destructor.
    std::vector<StatusBar *> bars;

protected:
    bool eventFilter(QObject *o, QEvent *e) override
    {
        const QEvent::Type t = e->type();
        if (t == QEvent::KeyPress || t == QEvent::KeyRelease) {
            // A key goes first to the focus widget (or the window without one), then to its
            // parents: only that first delivery counts.
            QWidget *first = QApplication::focusWidget() ? QApplication::focusWidget() : QApplication::activeWindow();
            // The widget test skips the delivery to the native window object, which comes before
            // the one to the widget. With neither a focus widget nor an active window, any
            // widget's delivery is accepted.
            if (o->isWidgetType() && (o == first || !first)) {
                auto *k = static_cast<QKeyEvent *>(e);
                // Holding Insert down sends repeats; they are ignored, so one long press switches
                // the lock once.
                if (t == QEvent::KeyPress && k->key() == Qt::Key_Insert && !k->isAutoRepeat())
                    ToggleInsertMode();
                Refresh();
            }
        } else if (t == QEvent::ApplicationActivate || (t == QEvent::WindowActivate && o->isWidgetType())) {
            // The locks may have changed while another window had the keyboard.
            Refresh();
        }
        // The base class returns false, so the watched event still reaches its receiver.
        return QObject::eventFilter(o, e);
    }

private:
    void Refresh()
    {
        for (StatusBar *b : bars)
            b->RefreshKeys();
    }
};

} // namespace

StatusBar::StatusBar(QWidget *parent) : QWidget(parent), Control(this)
{
    layout_ = new QHBoxLayout(this);
    layout_->setContentsMargins(2, 2, 2, 2);
    layout_->setSpacing(2);
    connect(&clock_, &QTimer::timeout, this, [this] {
        RefreshClock();
        RefreshKeys();   // a lock key may have changed while another program had the keyboard
    });
    clock_.start(1000);
    KeyWatcher::Instance().bars.push_back(this);
}

StatusBar::~StatusBar()
{
    // Leaves the watcher first, so that no key event can refresh a bar whose panes are gone.
    std::erase(KeyWatcher::Instance().bars, this);
    // The labels are child widgets and are deleted by the base class, not here.
    for (Pane *p : panes_)
        delete p;
}

Pane *StatusBar::AddPane(const QString &key, const QString &text, int width, bool stretch, Pane::Style style)
{
    auto *p = new Pane;
    p->key_ = key;
    p->style_ = style;
    p->bar_ = this;
    p->label_ = new QLabel(text, this);
    p->label_->setAutoFillBackground(true);
    p->label_->setFrameShape(style == Pane::SpacerPane ? QFrame::NoFrame : QFrame::Panel);
    p->label_->setFrameShadow(QFrame::Sunken);
    p->label_->setContentsMargins(3, 0, 3, 0);
    p->label_->setAlignment(Qt::AlignVCenter | (style == Pane::TextPane ? Qt::AlignLeft : Qt::AlignHCenter));
    // Sends the label's mouse events through this bar's eventFilter, which turns them into pane
    // clicks.
    p->label_->installEventFilter(this);
    layout_->addWidget(p->label_, stretch ? 1 : 0);
    panes_.push_back(p);
    // SetText needs the style, the bar and the label, and its refresh walks panes_, so the pane
    // must already be in the list. It stores the caption and blanks the label if the key is off.
    if (p->IsKeyboardPane())
        p->SetText(text);
    // Comes after SetText so that a given width replaces the minimum computed from the caption.
    if (width > 0)
        p->label_->setMinimumWidth(forms::ToPixels(width));
    // Fills the new pane at once instead of leaving the given text until the next tick.
    if (style == Pane::DatePane || style == Pane::TimePane)
        RefreshClock();
    return p;
}

Pane *StatusBar::Panes(const QString &key) const
{
    // Panes may be added without a key; an empty key must not find the first of them.
    if (key.isEmpty())
        return nullptr;
    for (Pane *p : panes_)
        if (p->key_.compare(key, Qt::CaseInsensitive) == 0)
            return p;
    return nullptr;
}

Pane *StatusBar::PaneAt(int index) const
{
    return index >= 0 && index < Count() ? panes_[index] : nullptr;
}

void StatusBar::RefreshClock()
{
    // One reading serves all panes, so date and time agree even around midnight.
    const QDateTime now = sys::Now();
    for (Pane *p : panes_) {
        if (p->style_ == Pane::DatePane)
            p->label_->setText(vb::Format(vb::Variant(now), p->format_.isEmpty() ? QStringLiteral("m/d/yyyy") : p->format_));
        else if (p->style_ == Pane::TimePane)
            p->label_->setText(vb::Format(vb::Variant(now), p->format_.isEmpty() ? QStringLiteral("h:nn AM/PM") : p->format_));
    }
}

void StatusBar::RefreshKeys()
{
    const LockKeys keys = ReadLockKeys();
    for (Pane *p : panes_) {
        if (p->style_ == Pane::CapsLockPane)
            p->ShowKeyState(keys.CapsLock);
        else if (p->style_ == Pane::NumLockPane)
            p->ShowKeyState(keys.NumLock);
        else if (p->style_ == Pane::InsertPane)
            p->ShowKeyState(keys.Insert);
    }
}

void StatusBar::ClickPane(const QString &key)
{
    for (int i = 0; i < Count(); ++i)
        if (panes_[i]->key_.compare(key, Qt::CaseInsensitive) == 0) {
            ClickPaneAt(i);
            return;
        }
}

void StatusBar::ClickPaneAt(int index)
{
    Pane *p = PaneAt(index);
    // An index out of range gives a null pane, and the click is dropped.
    if (p && PanelClick)
        forms::SafeCall(Name() + QStringLiteral("_PanelClick"), [&] { PanelClick(p->key_); });
}

bool StatusBar::eventFilter(QObject *o, QEvent *e)
{
    // Acts on the release of the left button and finds the pane by its label, so panes with an
    // empty or repeated key still report their own click.
    if (e->type() == QEvent::MouseButtonRelease && static_cast<QMouseEvent *>(e)->button() == Qt::LeftButton)
        for (int i = 0; i < Count(); ++i)
            if (panes_[i]->label_ == o)
                ClickPaneAt(i);
    return QWidget::eventFilter(o, e);
}

} // namespace tb::toolbar

#include "moc_StatusBar.cpp"
