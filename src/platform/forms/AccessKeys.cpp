// Access keys, routed by the forms layer itself (the rule is in FormsInternal.h), and the labels'
// access keys. Left to the toolkit, the access keys of every shown control in the main window
// compete with its menus, so that Alt+F in a child would open File instead of pressing its "&Find",
// and a key of the child in front could press a button of the main menu behind it.
#include "platform/forms/Form.h"
#include "platform/forms/FormsInternal.h"
#include "platform/forms/MDIForm.h"
#include <QAbstractButton>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QMenuBar>
#include <QTabBar>

namespace tb::forms {
namespace {

// The access key of a caption: the character after a single "&", upper case; none for "&&".
QChar AccessChar(const QString &caption)
{
    for (qsizetype i = caption.indexOf(QLatin1Char('&')); i >= 0 && i + 1 < caption.size();
         i = caption.indexOf(QLatin1Char('&'), i + 2)) {
        if (caption.at(i + 1) != QLatin1Char('&'))
            return caption.at(i + 1).toUpper();
    }
    return {};
}

void FocusByAccessKey(QWidget *w)
{
    if (auto *c = dynamic_cast<Control *>(w))
        c->SetFocus();
    else
        w->setFocus(Qt::ShortcutFocusReason);
}

void PressByAccessKey(QAbstractButton *b)
{
    if (auto *cmd = dynamic_cast<CommandButton *>(b)) {
        cmd->ClickByUser();
        return;
    }
    const QPointer<QAbstractButton> button = b;
    if (b->focusPolicy() & Qt::TabFocus)
        FocusByAccessKey(b);
    if (button && Reachable(button))
        button->click();
}

// Runs the access key `key` on f's own controls (not those of a window inside it, as the children
// in the main window's work area); false when none of them has it.
bool RunAccessKey(Form *f, QWidget *root, QChar key)
{
    const auto widgets = root->findChildren<QWidget *>();   // creation order
    for (QWidget *w : widgets) {
        if (!Reachable(w) || OwningForm(w) != f)
            continue;
        if (auto *tabs = qobject_cast<QTabBar *>(w)) {
            for (int i = 0; i < tabs->count(); ++i)
                if (tabs->isTabEnabled(i) && tabs->isTabVisible(i) && AccessChar(tabs->tabText(i)) == key) {
                    tabs->setCurrentIndex(i);
                    return true;
                }
            continue;
        }
        if (auto *b = qobject_cast<QAbstractButton *>(w); b && AccessChar(b->text()) == key) {
            PressByAccessKey(b);
            return true;
        }
        if (auto *label = qobject_cast<QLabel *>(w); label && label->buddy() && AccessChar(label->text()) == key) {
            QWidget *buddy = label->buddy();
            if (!Reachable(buddy))
                continue;
            if (auto *b = qobject_cast<QAbstractButton *>(buddy))
                PressByAccessKey(b);
            else
                FocusByAccessKey(buddy);
            return true;
        }
        if (auto *box = qobject_cast<QGroupBox *>(w); box && AccessChar(box->title()) == key) {
            for (QWidget *inside : box->findChildren<QWidget *>())
                if (TakesFocus(inside) && OwningForm(inside) == f) {
                    FocusByAccessKey(inside);
                    return true;
                }
        }
    }
    return false;
}

// Opens the entry of the menu bar whose access key is `key`; false when it has none.
bool OpenMenuByAccessKey(QMenuBar *bar, QChar key)
{
    if (!bar || !bar->isVisible() || !bar->isEnabled())
        return false;
    for (QAction *a : bar->actions()) {
        if (!a->isVisible() || !a->isEnabled() || a->isSeparator() || AccessChar(a->text()) != key)
            continue;
        if (a->menu())
            bar->setActiveAction(a);
        else
            a->trigger();
        return true;
    }
    return false;
}

} // namespace

bool IsAccessKey(const QKeyEvent *e)
{
    if ((e->modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier)) != Qt::AltModifier)
        return false;
    const int k = e->key();
    return (k >= Qt::Key_A && k <= Qt::Key_Z) || (k >= Qt::Key_0 && k <= Qt::Key_9);
}

bool AccessKey(Form *f, QChar key)
{
    if (!f->IsLoaded() || key.isNull())
        return false;
    if (RunAccessKey(f, f, key.toUpper()))
        return true;
    MDIForm *mdi = Forms::MDIParent();
    if (mdi && mdi->IsLoaded() && (mdi == f || f->InMDIArea()))
        return OpenMenuByAccessKey(mdi->MenuBar(), key.toUpper());
    return OpenMenuByAccessKey(f->MenuBar(), key.toUpper());
}

// A label's access key moves the focus to the next control in tab order, as in VB. That may be
// a widget of another layer (a month calendar) as well as one of ours: a label must never skip
// it and land on a button further on, which its access key would press.
void Form::AssignLabelBuddies()
{
    const auto widgets = frame_->findChildren<QWidget *>();   // in creation order, a widget before its parts
    for (auto it = widgets.begin(); it != widgets.end(); ++it) {
        auto *label = dynamic_cast<Label *>(*it);
        if (!label || label->buddy() || !label->text().contains(QLatin1Char('&')))
            continue;
        for (auto next = std::next(it); next != widgets.end(); ++next) {
            if ((*next)->focusPolicy() & Qt::TabFocus) {
                label->setBuddy(*next);
                break;
            }
        }
    }
}

} // namespace tb::forms
