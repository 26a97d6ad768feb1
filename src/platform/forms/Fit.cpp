// A window too large for its room gives the loss to its largest scrolling control (Fit.h).
#include "platform/forms/Fit.h"

#include "platform/forms/Controls.h"
#include "platform/forms/Form.h"
#include "platform/forms/TextWidth.h"
#include "platform/forms/Twips.h"
#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QComboBox>
#include <QLabel>
#include <QPointer>
#include <algorithm>
#include <utility>
#include <vector>

namespace tb::forms {
namespace {

// The smallest part of its design a control keeps: it still shows rows and columns to scroll.
constexpr double kKeptPart = 0.4;
// The smallest gap kept between two captions of a row that move closer.
constexpr int kKeptGap = 6;

int Start(const QRect &r, bool across) { return across ? r.left() : r.top(); }
int End(const QRect &r, bool across) { return across ? r.right() + 1 : r.bottom() + 1; }   // past the last pixel
int Extent(const QRect &r, bool across) { return across ? r.width() : r.height(); }

QRect Shifted(QRect r, int by, bool across) { return r.translated(across ? -by : 0, across ? 0 : -by); }
QRect Shortened(QRect r, int by, bool across)
{
    if (across) r.setWidth(r.width() - by);
    else r.setHeight(r.height() - by);
    return r;
}

std::vector<QWidget *> Children(QWidget *parent)
{
    std::vector<QWidget *> out;
    for (QObject *o : parent->children())
        if (auto *w = qobject_cast<QWidget *>(o); w && !w->isWindow() && !w->isHidden())
            out.push_back(w);
    return out;
}

// The control of f that scrolls its contents and is the largest in that direction.
QWidget *LargestScrolling(Form *f, bool across)
{
    QWidget *best = nullptr;
    for (Control *c : f->AllControls()) {
        QWidget *w = c->Widget();
        if (!qobject_cast<QAbstractScrollArea *>(w) || !w->isVisibleTo(f))
            continue;
        if (!best || Extent(w->geometry(), across) > Extent(best->geometry(), across))
            best = w;
    }
    return best;
}

// The new places of one fit, kept until they are known to lay nothing over anything.
class Plan {
public:
    explicit Plan(bool across) : across_(across) {}

    // Takes `loss` pixels out of `parent` along the span [from, to) of its coordinates, where
    // `keep` (the control or container that gives up the room) lies: `keep` shortens, what lies
    // beyond the span moves in whole, and a container reaching across the span's end gives up the
    // room inside itself the same way. What lies inside the span beside `keep` (a row of captions
    // above a grid, a total under it) keeps its size and moves in only as far as the shortened
    // span asks, pushing what stands before it in its row along, so no gap closes to nothing.
    void Take(QWidget *parent, QWidget *keep, int from, int to, int loss)
    {
        std::vector<QWidget *> beside;
        for (QWidget *w : Children(parent)) {
            const QRect g = Place(w);
            if (w == keep) {
                Set(w, Shortened(g, loss, across_));
            } else if (Start(g, across_) >= to) {
                Set(w, Shifted(g, loss, across_));
            } else if (Start(g, across_) >= from && End(g, across_) <= to) {
                beside.push_back(w);
            } else if (End(g, across_) <= to - loss) {
                continue;   // ends before the part that is lost
            } else if (!Children(w).empty()) {
                const int inFrom = std::max(0, from - Start(g, across_)), inTo = to - Start(g, across_);
                Take(w, nullptr, inFrom, std::min(inTo, Extent(g, across_)), loss);
                Set(w, Shortened(g, loss, across_));
            } else if (Start(g, across_) - loss >= from) {
                Set(w, Shifted(g, loss, across_));   // a caption reaching past the end moves in whole
            } else if (ShowsText(w) && Slack(w, loss) < loss) {
                failed_ = true;   // it would cut its text: the window keeps its size
            } else {
                Set(w, Shortened(g, loss, across_));
            }
        }
        // From the far end back: each moves as far as the span's new end, or the one after it in
        // its row, asks.
        std::sort(beside.begin(), beside.end(),
                  [&](QWidget *a, QWidget *b) { return Start(a->geometry(), across_) > Start(b->geometry(), across_); });
        for (QWidget *w : beside) {
            const QRect g = w->geometry();
            int by = End(g, across_) - (to - loss);
            for (const auto &[other, now] : places_) {
                if (other == w || other->parentWidget() != parent)
                    continue;
                const QRect old = other->geometry();
                const bool sameRow = across_ ? old.top() <= g.bottom() && g.top() <= old.bottom()
                                             : old.left() <= g.right() && g.left() <= old.right();
                if (!sameRow || Start(old, across_) < End(g, across_))
                    continue;
                const int gap = Start(old, across_) - End(g, across_);
                const int kept = std::min(gap, kKeptGap);
                by = std::max(by, End(g, across_) + kept - Start(now, across_));
            }
            if (by <= 0)
                continue;
            // A caption with room to spare beside its text gives it up where it stands, so those
            // before it in the row stay; else it moves; a caption that can do neither would be
            // cut, and the window keeps its size.
            if (Slack(w, by) >= by) Set(w, Shortened(g, by, across_));
            else if (Start(g, across_) - by >= from) Set(w, Shifted(g, by, across_));
            else failed_ = true;
        }
    }

    // Whether the new places lay one shown control over another that it did not cover before, or
    // out of its container that held it whole (the window's inside shortened by `loss`).
    bool LaysOver(QWidget *client, int loss) const
    {
        if (failed_)
            return true;
        for (const auto &[w, g] : places_) {
            QWidget *parent = w->parentWidget();
            if ((g.width() <= 0 || g.height() <= 0) && !w->geometry().isEmpty())
                return true;
            const QRect was(QPoint(0, 0), parent->size());
            const QRect now = parent == client ? Shortened(was, loss, across_) : QRect(QPoint(0, 0), Place(parent).size());
            if (was.contains(w->geometry()) && !now.contains(g))
                return true;
            for (QWidget *other : Children(parent))
                if (other != w && !w->geometry().intersects(other->geometry()) && g.intersects(Place(other)))
                    return true;
        }
        return false;
    }

    void Apply() const
    {
        for (const auto &[w, g] : places_)
            w->setGeometry(g);
    }

private:
    QRect Place(QWidget *w) const
    {
        for (const auto &[p, g] : places_)
            if (p == w)
                return g;
        return w->geometry();
    }
    void Set(QWidget *w, const QRect &g)
    {
        for (auto &[p, old] : places_)
            if (p == w) {
                old = g;
                return;
            }
        places_.emplace_back(w, g);
    }

    // Whether w shows a text a narrower place would cut: a caption, a value, a box typed into.
    static bool ShowsText(QWidget *w) { return TextWidth(w) >= 0 || qobject_cast<QAbstractButton *>(w) || qobject_cast<QComboBox *>(w); }

    // The room a caption has beside its text (a text that wraps: as long as its lines still fit
    // its height); none across for a label that shows a value (its design width is the room for
    // the widest one, whatever it reads at the first show), and none for any other control.
    int Slack(QWidget *w, int by) const
    {
        auto *label = qobject_cast<QLabel *>(w);
        if (!label || !label->pixmap().isNull())
            return 0;
        auto *control = qobject_cast<Label *>(w);
        if (across_ && control && control->ShowsValue())
            return 0;
        if (label->wordWrap()) {
            // A long text that wraps; a short caption that may wrap gives up nothing.
            const int rest = w->width() - by;
            return across_ && rest >= w->width() / 2 && label->heightForWidth(rest) <= w->height() ? by : 0;
        }
        const QSize text = label->fontMetrics().size(Qt::TextSingleLine, label->text()) +
                           QSize(2 * label->margin() + 2 * label->frameWidth() + 2, 0);
        return std::max(0, Extent(w->geometry(), across_) - (across_ ? text.width() : text.height()));
    }

    bool across_;
    bool failed_ = false;
    std::vector<std::pair<QWidget *, QRect>> places_;
};

} // namespace

void FitWindowInto(Form *f, int width, int height)
{
    if (!f)
        return;
    for (const bool across : {true, false}) {
        const int over = ToPixels(across ? f->Width() - width : f->Height() - height);
        if (over <= 0)
            continue;
        QWidget *scrolling = LargestScrolling(f, across);
        if (!scrolling)
            continue;
        const int extent = Extent(scrolling->geometry(), across);
        const int loss = std::min(over, extent - static_cast<int>(extent * kKeptPart));
        if (loss <= 0)
            continue;
        // The room is taken at every level from the control up to the window's inside.
        Plan plan(across);
        QWidget *keep = scrolling;
        for (QWidget *parent = scrolling->parentWidget(); parent; keep = parent, parent = parent->parentWidget()) {
            const QRect g = keep->geometry();
            plan.Take(parent, keep, Start(g, across), End(g, across), loss);
            if (parent == f->Client() || parent == f)
                break;
        }
        // A design the loss cannot be spread over without laying one control over another keeps
        // its size; the work area scrolls to it as before.
        if (plan.LaysOver(f->Client(), loss))
            continue;
        plan.Apply();
        if (across) f->SetWidth(f->Width() - ToTwips(loss));
        else f->SetHeight(f->Height() - ToTwips(loss));
    }
}

} // namespace tb::forms
