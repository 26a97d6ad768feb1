// A click that closes a modal window ends there. A double click on a message box's Yes (the user
// clicks twice out of habit, or the mouse bounces) closes the box with the first click, and the
// second would land on the window under it: a list behind opened the line under the pointer. So a
// press that is the second half of a double click on the press that closed a modal window (after
// it, within the double-click time, where it was) and lands on another window is dropped with its
// release. A click elsewhere, however soon, is the user's next step.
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
            return true;
        }
        dropRelease_ = false;
        closedAt_ = 0;
        pressedIn_ = window;
        pressStamp_ = e->timestamp();
        pressPos_ = e->globalPosition();
        return false;
    }

    QPointer<QWidget> pressedIn_, closedBy_;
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
