#include "winbase/ScanQuestions.h"

#include "platform/forms/Commands.h"
#include "platform/forms/Controls.h"
#include "platform/forms/Form.h"
#include "platform/forms/KeyClock.h"
#include "platform/forms/ScanTarget.h"
#include "platform/vb/ErrorText.h"
#include "winbase/ModMainForms.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <QTextEdit>
#include <QWindow>
#include <algorithm>
#include <deque>
#include <limits>
#include <vector>

namespace tb {

namespace {

// Held keys are sorted once none has come for this long.
constexpr int kSettleMs = 60;
// A begun code's next key comes this soon even on a loaded machine; a user reads the question
// first.
constexpr qint64 kLateCodeKeyMs = 250;
constexpr qint64 kNoCode = std::numeric_limits<qint64>::min();
// Outside a scan's handling, a key that no other followed at a wedge's pace is decided this long
// after it was pressed: the window system may bring a code's next key a little late.
constexpr qint64 kDecideMs = 120;
// Codes waiting for a box or a command to end look again this often.
constexpr int kHandOverRetryMs = 30;

struct HeldKey {
    QEvent::Type type = QEvent::KeyPress;
    int key = 0;
    Qt::KeyboardModifiers modifiers;
    QString text;
    bool autoRepeat = false;
    quint32 scanCode = 0, virtualKey = 0, nativeModifiers = 0;
    quint64 stamp = 0;
    qint64 at = 0;   // when it was pressed, on our clock
};

// A key held outside a scan's handling: for the scan box `box`, typed to `receiver`, and under the
// modal window `modal` shown over the box's window (null: none).
struct SortedKey : HeldKey {
    QPointer<QWidget> receiver;
    QPointer<forms::TextBox> box;
    QPointer<QWidget> modal;
};

// A code sorted out of a window's keys, waiting until its scan box can take it.
struct WaitingCode {
    QPointer<forms::TextBox> box;
    QPointer<forms::Form> window;
    QString text;
};

class ScanKeyFilter : public QObject {
public:
    static ScanKeyFilter &Get()
    {
        static ScanKeyFilter *filter = [] {
            auto *f = new ScanKeyFilter;
            qApp->installEventFilter(f);
            return f;
        }();
        return *filter;
    }

    void Begin(QWidget *outerModal) { guards_.push_back(outerModal); }
    void End()
    {
        if (!guards_.empty()) guards_.pop_back();
    }

    bool Held() const { return !held_.empty() || !mine_.empty(); }

    QStringList TakeCodes(QString *rest)
    {
        Sort(true);
        // In the order they were typed: a key held back at the window system while the question
        // had not yet the keyboard reaches us after the keys typed to the question itself.
        std::stable_sort(scan_.begin(), scan_.end(), [](const HeldKey &a, const HeldKey &b) { return a.stamp < b.stamp; });
        QStringList codes;
        QString code;
        for (const HeldKey &k : scan_) {
            if (EndsCode(k)) {
                if (!code.trimmed().isEmpty()) codes << code.trimmed();
                code.clear();
            } else if (TypesInCode(k)) {
                code += k.text;
            }
        }
        scan_.clear();
        if (rest) *rest += code;
        return codes;
    }

protected:
    bool eventFilter(QObject *o, QEvent *e) override
    {
        switch (e->type()) {
        case QEvent::Expose:
            if (o->isWindowType()) {
                auto *w = static_cast<QWindow *>(o);
                if (w->modality() != Qt::NonModal && w->isExposed() && shownWindow_ != w) {
                    shownWindow_ = w;
                    shownAt_ = forms::KeyClock::Now();
                }
            }
            return false;
        case QEvent::Show:
            if (o->isWidgetType() && static_cast<QWidget *>(o)->isWindow() && static_cast<QWidget *>(o)->isModal()) {
                NoteModal(static_cast<QWidget *>(o));
            }
            return false;
        case QEvent::ShortcutOverride:
        case QEvent::KeyPress:
        case QEvent::KeyRelease: break;
        default: return false;
        }
        if (Passing(e) || !o->isWidgetType()) return false;
        auto *k = static_cast<QKeyEvent *>(e);
        // A key without a stamp was made by the program itself (or a test), never by a scanner.
        if (k->timestamp() == 0) return false;
        const qint64 at = TimeOf(k);
        if (!Holding()) return SortLater(static_cast<QWidget *>(o), k, at);
        if (e->type() == QEvent::ShortcutOverride) {
            // No shortcut of any window for a held key; its press comes next and is held.
            e->accept();
            return true;
        }
        // The release of the user's key already given to the question follows it there.
        if (e->type() == QEvent::KeyRelease && held_.empty() && delivered_.contains(k->key())) {
            delivered_.removeOne(k->key());
            return false;
        }
        held_.push_back({e->type(), k->key(), k->modifiers(), k->text(), k->isAutoRepeat(), k->nativeScanCode(),
                         k->nativeVirtualKey(), k->nativeModifiers(), k->timestamp(), at});
        e->accept();
        if (!settle_) {
            settle_ = new QTimer(this);
            settle_->setSingleShot(true);
            connect(settle_, &QTimer::timeout, this, [this] { Sort(false); });
        }
        settle_->start(kSettleMs);
        return true;
    }

private:
    // Every key while a scan is handled: one that arrives then was typed before the window was
    // ready for it (a code scanned right behind), unless a question the scan raised is up and
    // the key, pressed on its own, answers it (Sort).
    bool Holding() const { return !guards_.empty(); }

    // The question the scan raised: a modal window that was not up when its handling began.
    QWidget *Question() const
    {
        QWidget *modal = QApplication::activeModalWidget();
        return !guards_.empty() && modal && modal != guards_.back() ? modal : nullptr;
    }

    // A key's press time on our clock (KeyClock.h); the shortcut check that comes before a press
    // teaches the clock nothing.
    qint64 TimeOf(const QKeyEvent *k)
    {
        if (k->type() == QEvent::ShortcutOverride) return clock_.PressTime(k->timestamp());
        return clock_.Arrived(k->timestamp());
    }

    // The keys held so far, in runs of presses closer than a wedge's gap: a run of one press made
    // after the question was on the screen is the user's and goes to the question; the others are
    // scanned codes. `final`: the question has gone, every held key is a scanned one.
    void Sort(bool final)
    {
        if (settle_) settle_->stop();
        std::vector<HeldKey> keys;
        keys.swap(held_);
        std::stable_sort(keys.begin(), keys.end(), [](const HeldKey &a, const HeldKey &b) { return a.stamp < b.stamp; });
        QWidget *modal = final ? nullptr : Question();
        const bool shown = modal && modal->windowHandle() && modal->windowHandle() == shownWindow_;
        // Alt, Shift and Ctrl alone are part of the key pressed with them (Alt+N answers "No"): they
        // neither make that key a wedge's nor reach anyone themselves.
        std::vector<int> presses;
        for (int i = 0; i < int(keys.size()); ++i)
            if (keys[size_t(i)].type == QEvent::KeyPress && !IsModifierKey(keys[size_t(i)].key)) presses.push_back(i);
        QList<int> ownKeys;
        qint64 before = lastPress_;
        // A code begun and not yet ended: its next key, soon after, is the scanner's even when it
        // stands apart (a loaded machine, a busy display spreads a wedge's keys), never an answer.
        qint64 codeKeyAt = LastKeyOfBegunCode();
        for (size_t p = 0; p < presses.size(); ++p) {
            const HeldKey &k = keys[size_t(presses[p])];
            const bool aloneBefore = k.at - before >= forms::kWedgeKeyGapMs;
            const bool aloneAfter = p + 1 == presses.size() || keys[size_t(presses[p + 1])].at - k.at >= forms::kWedgeKeyGapMs;
            const bool inCode = codeKeyAt != kNoCode && k.at - codeKeyAt < kLateCodeKeyMs;
            before = k.at;
            if (shown && aloneBefore && aloneAfter && k.at >= shownAt_ && !inCode) {
                ownKeys << presses[p];
                continue;
            }
            if (EndsCode(k)) codeKeyAt = kNoCode;
            else if (TypesInCode(k)) codeKeyAt = k.at;
        }
        if (!presses.empty()) lastPress_ = keys[size_t(presses.back())].at;
        for (int i = 0; i < int(keys.size()); ++i) {
            const HeldKey &k = keys[size_t(i)];
            if (IsModifierKey(k.key)) continue;
            if (k.type == QEvent::KeyPress) {
                if (ownKeys.contains(i)) Deliver(k);
                else scan_.push_back(k);
            } else if (delivered_.contains(k.key)) {
                delivered_.removeOne(k.key);
                Deliver(k);
            }
            // The release of a scanned key, or of the key that ended the code before the
            // question: nobody waits for it.
        }
    }

    void Deliver(const HeldKey &k)
    {
        QWidget *modal = Question();
        if (!modal) return;
        if (k.type == QEvent::KeyPress && AnswerByAccessKey(modal, k)) {
            delivered_ << k.key;
            return;
        }
        QWidget *focus = QApplication::focusWidget();
        QWidget *to = focus && focus->window() == modal->window() ? focus : modal;
        QKeyEvent event(k.type, k.key, k.modifiers, k.scanCode, k.virtualKey, k.nativeModifiers, k.text, k.autoRepeat);
        event.setTimestamp(k.stamp);
        if (k.type == QEvent::KeyPress) delivered_ << k.key;
        SendOurs(to, &event);
    }

    static bool EndsCode(const HeldKey &k)
    {
        return k.key == Qt::Key_Return || k.key == Qt::Key_Enter || k.key == Qt::Key_Tab;
    }
    static bool TypesInCode(const HeldKey &k) { return !k.text.isEmpty() && k.text.front().isPrint() && !Chord(k); }
    // When the last character of the scanned keys kept so far was pressed, if they end in a code
    // without its Enter; else kNoCode.
    qint64 LastKeyOfBegunCode() const
    {
        qint64 at = kNoCode;
        for (const HeldKey &k : scan_) {
            if (k.type != QEvent::KeyPress) continue;
            if (EndsCode(k)) at = kNoCode;
            else if (TypesInCode(k)) at = k.at;
        }
        return at;
    }

    // A key held with Alt or Ctrl: the user's command, never a character of a scanned code.
    static bool Chord(const HeldKey &k) { return k.modifiers & (Qt::AltModifier | Qt::ControlModifier | Qt::MetaModifier); }
    static bool IsModifierKey(int key)
    {
        return key == Qt::Key_Alt || key == Qt::Key_AltGr || key == Qt::Key_Shift || key == Qt::Key_Control ||
               key == Qt::Key_Meta;
    }
    // Alt and a letter on a message box: the window system would have run the access key of its
    // button (the toolkit's shortcuts see no key sent to a widget), so the button is pressed here.
    // A window of the forms layer routes the key it is sent to its access key itself.
    static bool AnswerByAccessKey(QWidget *modal, const HeldKey &k)
    {
        if ((k.modifiers & ~(Qt::ShiftModifier | Qt::KeypadModifier)) != Qt::AltModifier) return false;
        const QKeySequence pressed(QKeyCombination(Qt::AltModifier, Qt::Key(k.key)));
        for (QAbstractButton *b : modal->findChildren<QAbstractButton *>())
            if (!dynamic_cast<forms::Control *>(b) && b->isVisible() && b->isEnabled() &&
                QKeySequence::mnemonic(b->text()) == pressed) {
                b->click();
                return true;
            }
        return false;
    }

    // ---- the keys of the scan windows outside a scan's handling (ScanQuestions.h) -------------

    // A modal window comes up: when it is shown over a scan window (the window active then, or
    // one a box already stands over), keys typed while it is up belong to that window's scan box.
    void NoteModal(QWidget *modal)
    {
        std::erase_if(modals_, [](const auto &m) { return !m.first || !m.second; });
        forms::Form *active = forms::Forms::ActiveForm();
        forms::TextBox *box = active ? forms::ScanTargetOf(active) : nullptr;
        if (!box && active) box = UnderModal(active->window());
        if (box) modals_.emplace_back(modal, box);
    }
    forms::TextBox *UnderModal(const QWidget *modal) const
    {
        for (const auto &[m, box] : modals_)
            if (m == modal) return box;
        return nullptr;
    }

    // The scan box a key typed to w is sorted for, or null; `modal`: the box over its window the
    // key was typed under.
    static bool EntryBox(const QWidget *w)
    {
        if (auto *combo = qobject_cast<const QComboBox *>(w)) return combo->isEditable();
        return qobject_cast<const QLineEdit *>(w) || qobject_cast<const QAbstractSpinBox *>(w) ||
               qobject_cast<const QPlainTextEdit *>(w) || qobject_cast<const QTextEdit *>(w);
    }
    forms::TextBox *ScanBoxOfKey(QWidget *w, QPointer<QWidget> *modal) const
    {
        QWidget *top = QApplication::activeModalWidget();
        const bool inTop = top && (w->window() == top || top->isAncestorOf(w));
        // A scan window shown modal is a scan window like the others.
        if (!top || inTop) {
            if (forms::TextBox *own = forms::ScanTargetOf(w)) return own;
        }
        if (!top) return nullptr;
        forms::TextBox *under = UnderModal(top);
        // The window system may still give the window behind the box a key pressed for the box.
        if (!under || (!inTop && forms::ScanTargetOf(w) != under)) return nullptr;
        *modal = top;
        return under;
    }
    bool CodesWaitFor(const forms::TextBox *box) const
    {
        return std::any_of(codes_.begin(), codes_.end(), [box](const WaitingCode &c) { return c.box == box; });
    }
    static bool Sortable(const QKeyEvent *k)
    {
        // A key held down repeats at a wedge's pace: it is the person's all the same.
        if (k->isAutoRepeat()) return false;
        if (k->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) return false;
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) return true;
        return k->text().size() == 1 && k->text().front().isPrint();
    }

    bool SortLater(QWidget *w, QKeyEvent *k, qint64 at)
    {
        const QEvent::Type type = k->type();
        QPointer<QWidget> modal;
        forms::TextBox *box = ScanBoxOfKey(w, &modal);
        // Typed into the scan box itself, or into another entry box of the window: the user's
        // entry, unless keys held before it are still to be sorted.
        const bool entry = box && !modal && (w == box || (EntryBox(w) && !forms::OnScanLines(w)));
        if (!box || (entry && mine_.empty() && !CodesWaitFor(box))) {
            if (type == QEvent::KeyPress && !IsModifierKey(k->key())) lastPress_ = at;
            if (type == QEvent::KeyRelease) scanned_.removeOne(k->key());
            return false;
        }
        if (type == QEvent::ShortcutOverride) {
            if (!Sortable(k)) return false;
            k->accept();
            return true;
        }
        if (type == QEvent::KeyRelease) {
            if (std::any_of(mine_.begin(), mine_.end(), [k](const SortedKey &h) { return h.key == k->key(); })) {
                mine_.push_back(Sorted(k, at, w, box, modal));
                return true;
            }
            // The release of a key that went into a code: nobody waits for it.
            return scanned_.removeOne(k->key());
        }
        // Shift for a capital goes with its key; Ctrl or Alt alone is the user's, as their chords are.
        if (IsModifierKey(k->key())) return false;
        if (!Sortable(k)) {
            // An arrow, Tab, Escape, a chord: a person's key. What came before it is decided first.
            Decide(true);
            lastPress_ = at;
            return false;
        }
        mine_.push_back(Sorted(k, at, w, box, modal));
        k->accept();
        if (!decide_) {
            decide_ = new QTimer(this);
            decide_->setSingleShot(true);
            connect(decide_, &QTimer::timeout, this, [this] { Decide(false); });
        }
        decide_->start(kSettleMs);
        return true;
    }
    static SortedKey Sorted(const QKeyEvent *k, qint64 at, QWidget *w, forms::TextBox *box, QWidget *modal)
    {
        SortedKey s;
        static_cast<HeldKey &>(s) = {k->type(), k->key(), k->modifiers(), k->text(), k->isAutoRepeat(),
                                     k->nativeScanCode(), k->nativeVirtualKey(), k->nativeModifiers(),
                                     k->timestamp(), at};
        s.receiver = w;
        s.box = box;
        s.modal = modal;
        return s;
    }

    // Sorts the held keys into runs of presses closer than a wedge's gap (the first joins the key
    // pressed before it, wherever that went): in a run of two or more, each part ended by Enter
    // is a code; every other key is a person's and goes on. `all`: a person's key has come, so the
    // last run is complete; else a last run younger than kDecideMs may still go on and waits.
    void Decide(bool all)
    {
        if (decide_) decide_->stop();
        std::vector<SortedKey> keys;
        keys.swap(mine_);
        std::stable_sort(keys.begin(), keys.end(), [](const SortedKey &a, const SortedKey &b) { return a.stamp < b.stamp; });
        std::vector<size_t> presses;
        for (size_t i = 0; i < keys.size(); ++i)
            if (keys[i].type == QEvent::KeyPress) presses.push_back(i);
        // Each release goes with the press before it of the same key.
        std::vector<int> releaseOf(keys.size(), -1);
        for (size_t i = 0; i < keys.size(); ++i) {
            if (keys[i].type != QEvent::KeyRelease) continue;
            for (size_t j = i; j-- > 0;)
                if (keys[j].type == QEvent::KeyPress && keys[j].key == keys[i].key && releaseOf[j] < 0) {
                    releaseOf[j] = int(i);
                    break;
                }
        }
        const qint64 now = forms::KeyClock::Now();
        size_t p = 0;
        while (p < presses.size()) {
            size_t end = p + 1;
            while (end < presses.size() && keys[presses[end]].at - keys[presses[end - 1]].at < forms::kWedgeKeyGapMs)
                ++end;
            const qint64 lastAt = keys[presses[end - 1]].at;
            if (end == presses.size() && !all && now - lastAt < kDecideMs) {
                for (size_t q = p; q < end; ++q) {
                    mine_.push_back(keys[presses[q]]);
                    if (releaseOf[presses[q]] >= 0) mine_.push_back(keys[size_t(releaseOf[presses[q]])]);
                }
                decide_->start(int(std::max<qint64>(10, kDecideMs - (now - lastAt))));
                break;
            }
            const bool wedge = end - p >= 2 || keys[presses[p]].at - lastPress_ < forms::kWedgeKeyGapMs;
            lastPress_ = lastAt;
            std::vector<size_t> begun;   // the keys of the code under way in the run
            QString code;
            for (size_t q = p; q < end; ++q) {
                const size_t i = presses[q];
                if (!wedge) {
                    Deliver(keys[i], releaseOf[i] >= 0 ? &keys[size_t(releaseOf[i])] : nullptr);
                    continue;
                }
                begun.push_back(i);
                if ((keys[i].key == Qt::Key_Return || keys[i].key == Qt::Key_Enter) && code.trimmed().isEmpty()) {
                    // An Enter with no code before it (right after a lock or arrow key, or a
                    // blank) scans nothing: it is the person's, as it would be on its own.
                    for (size_t b : begun) Deliver(keys[b], releaseOf[b] >= 0 ? &keys[size_t(releaseOf[b])] : nullptr);
                    begun.clear();
                    code.clear();
                } else if (keys[i].key == Qt::Key_Return || keys[i].key == Qt::Key_Enter) {
                    codes_.push_back({keys[i].box, keys[i].box ? keys[i].box->Parent() : nullptr, code.trimmed()});
                    for (size_t b : begun)
                        if (releaseOf[b] < 0) scanned_ << keys[b].key;
                    begun.clear();
                    code.clear();
                } else {
                    code += keys[i].text;
                }
            }
            // A run at a wedge's pace that did not end in Enter: typed, not scanned.
            for (size_t b : begun) Deliver(keys[b], releaseOf[b] >= 0 ? &keys[size_t(releaseOf[b])] : nullptr);
            p = end;
        }
        HandOver();
    }

    // A person's key goes where the keyboard is now, as it would have without the wait; a key for
    // a box that has gone since, or one typed before a box came up, answers nothing.
    void Deliver(const SortedKey &k, const SortedKey *release)
    {
        if (k.modal && !k.modal->isVisible()) return;
        QWidget *to = QApplication::focusWidget();
        if (!to) to = k.receiver;
        if (!to) return;
        if (QWidget *top = QApplication::activeModalWidget();
            !k.modal && top && (to->window() == top || top->isAncestorOf(to)) && !forms::ScanTargetOf(to))
            return;
        const QPointer<QWidget> target = to;
        for (const SortedKey *e : {&k, release}) {
            if (!e || !target) continue;
            QKeyEvent event(e->type, e->key, e->modifiers, e->scanCode, e->virtualKey, e->nativeModifiers, e->text,
                            e->autoRepeat);
            event.setTimestamp(e->stamp);
            SendOurs(target, &event);
        }
    }

    // The waiting codes go to their scan box, in their order, once no box stands over its window,
    // no command runs and no scan is being handled; a code whose window has gone is refused aloud.
    void HandOver()
    {
        if (handing_) return;
        handing_ = true;
        bool lost = false;
        while (!codes_.empty()) {
            const WaitingCode &front = codes_.front();
            const bool there = front.box && front.window && front.window->IsLoaded() && front.box->isVisible() &&
                               front.box->isEnabled();
            if (there) {
                QWidget *top = QApplication::activeModalWidget();
                if ((top && top != front.box->window()) || forms::CommandRunning() || Holding()) {
                    if (!handOver_) {
                        handOver_ = new QTimer(this);
                        handOver_->setSingleShot(true);
                        connect(handOver_, &QTimer::timeout, this, [this] { HandOver(); });
                    }
                    handOver_->start(kHandOverRetryMs);
                    break;
                }
            }
            const WaitingCode code = codes_.front();
            codes_.pop_front();
            if (!there) {
                lost = true;
                continue;
            }
            // An Enter alone ends the code whose start the box holds; with nothing there it is nothing.
            if (code.text.isEmpty() && code.box->Text().trimmed().isEmpty()) continue;
            if (!code.box->hasFocus()) IgnoreErrors([&] { code.box->SetFocus(); });
            TypeInto(code.box, code.text + QLatin1Char('\r'));
        }
        handing_ = false;
        if (lost) BadScanAlert(forms::Forms::ActiveForm());
    }

    // Types the text into the box as keys the program makes (no stamp): the box's own Enter
    // handling takes the code.
    void TypeInto(forms::TextBox *box, const QString &text)
    {
        const QPointer<forms::TextBox> to = box;
        for (const QChar c : text) {
            const bool enter = c == QLatin1Char('\r');
            const int key = enter ? int(Qt::Key_Return)
                                  : c.unicode() < 128 && c.isLetterOrNumber() ? int(c.toUpper().unicode()) : int(Qt::Key_unknown);
            for (QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease}) {
                if (!to) return;
                QKeyEvent event(type, key, Qt::NoModifier, QString(c));
                SendOurs(to, &event);
            }
        }
    }

    std::vector<SortedKey> mine_;
    std::deque<WaitingCode> codes_;
    QList<int> scanned_;   // keys whose press went into a code; their release is dropped
    QTimer *decide_ = nullptr;
    QTimer *handOver_ = nullptr;
    bool handing_ = false;
    std::vector<std::pair<QPointer<QWidget>, QPointer<forms::TextBox>>> modals_;

    std::vector<QPointer<QWidget>> guards_;
    std::vector<HeldKey> held_, scan_;
    QList<int> delivered_;
    QTimer *settle_ = nullptr;
    QPointer<QWindow> shownWindow_;
    qint64 shownAt_ = 0;
    forms::KeyClock clock_;
    qint64 lastPress_ = std::numeric_limits<qint64>::min() / 2;
    // The keys this filter sends on itself, innermost last: they pass it (only they: a key that
    // arrives while one of them is handled, in a dialog it opened, is sorted like any other).
    std::vector<const QEvent *> passing_;
    bool Passing(const QEvent *e) const { return std::find(passing_.begin(), passing_.end(), e) != passing_.end(); }
    void SendOurs(QWidget *to, QKeyEvent *event)
    {
        passing_.push_back(event);
        QApplication::sendEvent(to, event);
        passing_.pop_back();
    }
};

} // namespace

void WatchScanKeys()
{
    if (qApp) ScanKeyFilter::Get();
}

bool ScanKeysHeld() { return qApp && ScanKeyFilter::Get().Held(); }

ScanQuestionGuard::ScanQuestionGuard()
{
    outerModal_ = QApplication::activeModalWidget();
    if (qApp) ScanKeyFilter::Get().Begin(outerModal_);
}

ScanQuestionGuard::~ScanQuestionGuard()
{
    if (qApp) ScanKeyFilter::Get().End();
}

QStringList ScanQuestionGuard::TakeCodes(QString *rest)
{
    return qApp ? ScanKeyFilter::Get().TakeCodes(rest) : QStringList();
}

} // namespace tb
