// The scan box of a scanning window and the keys that belong to it (the rules are in ScanTarget.h).
#include "platform/forms/ScanTarget.h"

#include "platform/forms/Controls.h"
#include "platform/forms/Form.h"
#include "platform/forms/FormsInternal.h"

#include <QKeyEvent>
#include <algorithm>
#include <vector>

namespace tb::forms {
namespace {


struct Target {
    QPointer<TextBox> box;
    std::function<QWidget *()> lines;
    qint64 lastKeyAt = 0;   // our clock; 0: no stamped key yet
    // The user moved through the lines with the keyboard: the window's focus-move count then, as
    // long as the focus has stayed there; -1: not since the lines last had the focus.
    int navigatedAt = -1;
};

bool NavigationKey(int key)
{
    switch (key) {
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_Home:
    case Qt::Key_End: return true;
    default: return false;
    }
}

bool OnLines(Target &t, const QWidget *target)
{
    QWidget *lines = t.lines ? t.lines() : nullptr;
    return lines && (lines == target || lines->isAncestorOf(target));
}

std::vector<Target> &Targets()
{
    static std::vector<Target> targets;
    targets.erase(std::remove_if(targets.begin(), targets.end(), [](const Target &t) { return !t.box; }),
                  targets.end());
    return targets;
}

KeyClock &Clock()
{
    static KeyClock clock;
    return clock;
}

Target *TargetOf(const QWidget *w)
{
    Form *form = w ? OwningForm(const_cast<QWidget *>(w)) : nullptr;
    if (!form) return nullptr;
    for (Target &t : Targets())
        if (t.box->Parent() == form) return &t;
    return nullptr;
}

bool Printable(const QKeyEvent *e)
{
    if (e->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) return false;
    const QString text = e->text();
    return text.size() == 1 && text.front().isPrint();
}

} // namespace

void SetScanTarget(TextBox *box, std::function<QWidget *()> lines)
{
    auto &targets = Targets();
    const auto same = std::find_if(targets.begin(), targets.end(), [box](const Target &t) { return t.box == box; });
    if (same != targets.end()) same->lines = std::move(lines);
    else targets.push_back({box, std::move(lines), 0});
}

TextBox *ScanTargetOf(const QWidget *w)
{
    Target *t = TargetOf(w);
    return t ? t->box.data() : nullptr;
}

bool ScanKeysUnderWay(const TextBox *box)
{
    for (const Target &t : Targets())
        if (t.box == box) return t.lastKeyAt != 0 && KeyClock::Now() - t.lastKeyAt < kWedgeKeyGapMs;
    return false;
}

void ScanLinesCellChosen(const QWidget *lines)
{
    Target *t = TargetOf(lines);
    if (t && OnLines(*t, lines) && t->box->Parent()) t->navigatedAt = t->box->Parent()->FocusMoves();
}

void NoteScanBoxKey(const QWidget *to, const QKeyEvent *e)
{
    if (e->type() != QEvent::KeyPress) return;
    Target *t = TargetOf(to);
    if (!t) return;
    if (t->box == to) {
        t->navigatedAt = -1;
        if (e->timestamp() != 0) t->lastKeyAt = Clock().Arrived(e->timestamp());
    } else if (NavigationKey(e->key()) && OnLines(*t, to)) {
        t->navigatedAt = t->box->Parent() ? t->box->Parent()->FocusMoves() : -1;
    }
}

TextBox *ScanBoxTakes(const QWidget *target, const QKeyEvent *e, bool cellEditorOpen)
{
    if (e->type() != QEvent::KeyPress || cellEditorOpen || !target) return nullptr;
    Target *t = TargetOf(target);
    if (!t || t->box == target || !Reachable(t->box)) return nullptr;
    const bool onLines = OnLines(*t, target);
    const bool onButton = dynamic_cast<const CommandButton *>(target) && t->box->window() == target->window();
    if (!onLines && !onButton) return nullptr;
    const bool enter = (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) &&
                       !(e->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier));
    if (enter) return t->box->Text().trimmed().isEmpty() ? nullptr : t->box.data();
    if (!Printable(e)) return nullptr;
    // A line or cell the user chose with the arrows, or a typing cell clicked, is the user's: what
    // is typed there goes into the cell as before, until the focus leaves the lines.
    if (onLines && t->navigatedAt >= 0 && t->box->Parent() && t->navigatedAt == t->box->Parent()->FocusMoves())
        return nullptr;
    // A code begins with a letter, a digit or "/": another key (Space, the number pad's "+") stays
    // the grid's or the button's own until a code has begun in the box.
    const QChar c = e->text().front();
    const bool starts = c.isLetterOrNumber() || c == QLatin1Char('/');
    return starts || !t->box->Text().isEmpty() ? t->box.data() : nullptr;
}

} // namespace tb::forms
