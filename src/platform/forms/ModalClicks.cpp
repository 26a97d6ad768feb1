// A click that closes a modal window ends there. A double click on a message box's Yes (the user
// clicks twice out of habit, or the mouse bounces) closes the box with the first click, and the
// second would land on the window under it: a list behind opened the line under the pointer. So a
// press that comes within the double-click time of the press that closed a modal window, on
// another window, is dropped with its release.
#include "platform/forms/FormsInternal.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPointer>
#include <QWidget>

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
        const bool closedJustNow =
            closedAt_ != 0 && window != closedBy_ &&
            (e->timestamp() != 0 && closedStamp_ != 0 ? qint64(e->timestamp() - closedStamp_) : now - closedAt_) <
                QApplication::doubleClickInterval();
        if (closedJustNow) {
            dropRelease_ = true;
            return true;
        }
        closedAt_ = 0;
        pressedIn_ = window;
        pressStamp_ = e->timestamp();
        return false;
    }

    QPointer<QWidget> pressedIn_, closedBy_;
    quint64 pressStamp_ = 0, closedStamp_ = 0;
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
