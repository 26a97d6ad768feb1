// Escape's way out of a window (the rule is in EscapeKey.h).
#include "platform/forms/EscapeKey.h"

#include "platform/forms/Form.h"
#include "platform/forms/FormsInternal.h"
#include "platform/forms/MDIForm.h"
#include <QToolBar>

namespace tb::forms {
namespace {

// Per window, kept beside it: Escape never presses its Exit.
const char *const kEscapeKept = "_tb_escapeKept";

bool IsCloseCaption(QString text)
{
    text.remove(QLatin1Char('&'));
    text = text.trimmed();
    return text.compare(QLatin1String("Exit"), Qt::CaseInsensitive) == 0 ||
           text.compare(QLatin1String("Close"), Qt::CaseInsensitive) == 0 ||
           text.compare(QLatin1String("Cancel"), Qt::CaseInsensitive) == 0;
}

} // namespace

// The main window's Exit ends the program, so Escape never reaches it there.
bool EscapeLeaves(const Form *f) { return !qobject_cast<const MDIForm *>(f) && !f->property(kEscapeKept).toBool(); }

// The window's way out: its first shown and enabled Exit, Close or Cancel button, else such a tool
// of one of its tool bars. Pressed as the user would, so it asks what it asks.
bool PressCloseControl(Form *f, QWidget *frame)
{
    for (Control *c : f->AllControls()) {
        auto *b = dynamic_cast<CommandButton *>(c);
        if (b && b->isEnabled() && b->isVisibleTo(f) && IsCloseCaption(b->Caption())) {
            b->Press();
            return true;
        }
    }
    if (!frame)
        return false;
    const auto bars = frame->findChildren<QToolBar *>();
    for (QToolBar *bar : bars) {
        if (!bar->isVisibleTo(f))
            continue;
        const auto actions = bar->actions();
        for (QAction *a : actions) {
            if (a->isVisible() && a->isEnabled() && !a->isSeparator() && IsCloseCaption(a->text())) {
                a->trigger();
                return true;
            }
        }
    }
    return false;
}

void SetEscapeLeaves(Form *window, bool leaves) { window->setProperty(kEscapeKept, leaves ? QVariant() : QVariant(true)); }

} // namespace tb::forms
