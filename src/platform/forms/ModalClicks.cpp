// A click that closes a modal window ends there. A double click on a message box's Yes (the user
// clicks twice out of habit, or the mouse bounces) closes the box with the first click, and the
// second would land on the window under it: a list behind opened the line under the pointer. So a
// press that is the second half of a double click on the press that closed a modal window (after
// it, within the double-click time, where it was) and lands on another window is dropped with its
// release. A click elsewhere, however soon, is the user's next step.
//
// The toolkit gives the focus to the widget a press lands on before any filter sees the press, so
// a dropped second half would still take the keyboard from the window it lands on: a prompt that
// opens right under the pointer (the confirmation of a password) would lose its text box's focus to
// the button there, and Return would press that button (Cancel). So the focus such a press moved
// within its window goes back where it was.
#include "platform/forms/FormsInternal.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPointer>
#include <QStyleHints>
#include <QWidget>
#include <cmath>

namespace tb::forms {
namespace {

class ModalClicks : public QObject {
public:
    ModalClicks()
    {
        QObject::connect(qApp, &QApplication::focusChanged, this, [this](QWidget *old, QWidget *now) {
            // A focus change while a button is down is the press's own (Press comes right after).
            if (QGuiApplication::mouseButtons() == Qt::NoButton) return;
            clickFocusFrom_ = old;
            clickFocusTo_ = now;
        });
    }

protected:
    bool eventFilter(QObject *o, QEvent *e) override
    {
        switch (e->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick: return Press(o, static_cast<QMouseEvent *>(e));
        case QEvent::MouseButtonRelease:
            if (!o->isWidgetType() || !dropRelease_) return false;
            if (static_cast<QMouseEvent *>(e)->buttons() == Qt::NoButton) dropRelease_ = false;
            return true;
        case QEvent::Hide:
            if (o->isWidgetType() && static_cast<QWidget *>(o)->isWindow() && static_cast<QWidget *>(o)->isModal() &&
                pressedIn_ == o) {
                closedBy_ = pressedIn_;
                closedStamp_ = pressStamp_;
                closedPos_ = pressPos_;
                closedAt_ = KeyClock::Now();
            }
            return false;
        default: return false;
        }
    }

private:
    bool Press(QObject *o, QMouseEvent *e)
    {
        if (!o->isWidgetType() || !e->spontaneous()) return false;
        QWidget *window = static_cast<QWidget *>(o)->window();
        const qint64 now = KeyClock::Now();
        // A press stamped before the closing one (a press the toolkit hands on late) is no second half.
        const qint64 after = e->timestamp() != 0 && closedStamp_ != 0 ? qint64(e->timestamp()) - qint64(closedStamp_)
                                                                       : now - closedAt_;
        const QPointF moved = e->globalPosition() - closedPos_;
        const int distance = QGuiApplication::styleHints()->mouseDoubleClickDistance();
        const bool secondHalf = closedAt_ != 0 && window != closedBy_ && after >= 0 &&
                                after < QApplication::doubleClickInterval() && std::abs(moved.x()) <= distance &&
                                std::abs(moved.y()) <= distance;
        if (secondHalf) {
            dropRelease_ = true;
            UndoFocusOfThePress(window);
            return true;
        }
        clickFocusFrom_ = clickFocusTo_ = nullptr;
        dropRelease_ = false;
        closedAt_ = 0;
        pressedIn_ = window;
        pressStamp_ = e->timestamp();
        pressPos_ = e->globalPosition();
        return false;
    }

    void UndoFocusOfThePress(QWidget *window)
    {
        QWidget *from = clickFocusFrom_, *to = clickFocusTo_;
        clickFocusFrom_ = clickFocusTo_ = nullptr;
        if (!from || !to || QApplication::focusWidget() != to || to->window() != window || from->window() != window ||
            !from->isVisible() || !from->isEnabled())
            return;
        from->setFocus(Qt::OtherFocusReason);
    }

    QPointer<QWidget> pressedIn_, closedBy_;
    QPointer<QWidget> clickFocusFrom_, clickFocusTo_;   // the last focus change a press made
    quint64 pressStamp_ = 0, closedStamp_ = 0;
    QPointF pressPos_, closedPos_;
    qint64 closedAt_ = 0;
    bool dropRelease_ = false;
};

} // namespace

void InstallModalClicks()
{
    static ModalClicks *filter = [] {
        auto *f = new ModalClicks;
        qApp->installEventFilter(f);
        return f;
    }();
    (void)filter;
}

} // namespace tb::forms
