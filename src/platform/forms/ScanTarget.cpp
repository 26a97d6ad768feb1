// The scan box of a scanning window and its lines (ScanTarget.h).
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
};

// Each access first drops entries whose box is gone, so callers can use box without a null check.
// Erasing and adding move entries, so a Target pointer must not be kept across a later call.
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

// Matches by owning form, so any widget inside a window leads to the first scan box registered for
// it; a null widget gives null.
Target *TargetOf(const QWidget *w)
{
    Form *form = w ? OwningForm(const_cast<QWidget *>(w)) : nullptr;
    if (!form) return nullptr;
    for (Target &t : Targets())
        if (t.box->Parent() == form) return &t;
    return nullptr;
}

} // namespace

// Naming the same box again replaces only its lines and keeps its last key time.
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

bool OnScanLines(const QWidget *w)
{
    Target *t = TargetOf(w);
    QWidget *lines = t && t->lines ? t->lines() : nullptr;
    return lines && (lines == w || lines->isAncestorOf(w));
}

bool ScanKeysUnderWay(const TextBox *box)
{
    for (const Target &t : Targets())
        if (t.box == box) return t.lastKeyAt != 0 && KeyClock::Now() - t.lastKeyAt < kWedgeKeyGapMs;
    return false;
}

// Presses without a stamp, or sent to another widget of the window, leave the time alone, so
// typing in the grid does not count as pace in the box.
void NoteScanBoxKey(const QWidget *to, const QKeyEvent *e)
{
    if (e->type() != QEvent::KeyPress || e->timestamp() == 0) return;
    Target *t = TargetOf(to);
    if (t && t->box == to) t->lastKeyAt = Clock().Arrived(e->timestamp());
}

} // namespace tb::forms
