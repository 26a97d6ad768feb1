#include "winbase/ScanQuestions.h"

#include "platform/forms/Controls.h"
#include "platform/forms/KeyClock.h"

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QKeySequence>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <algorithm>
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
        case QEvent::ShortcutOverride:
        case QEvent::KeyPress:
        case QEvent::KeyRelease: break;
        default: return false;
        }
        if (passing_ || !o->isWidgetType()) return false;
        auto *k = static_cast<QKeyEvent *>(e);
        // A key without a stamp was made by the program itself (or a test), never by a scanner.
        if (k->timestamp() == 0) return false;
        const qint64 at = TimeOf(k);
        if (!Holding()) {
            if (e->type() == QEvent::KeyPress) lastPress_ = at;
            return false;
        }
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
        passing_ = true;
        QApplication::sendEvent(to, &event);
        passing_ = false;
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

    std::vector<QPointer<QWidget>> guards_;
    std::vector<HeldKey> held_, scan_;
    QList<int> delivered_;
    QTimer *settle_ = nullptr;
    QPointer<QWindow> shownWindow_;
    qint64 shownAt_ = 0;
    forms::KeyClock clock_;
    qint64 lastPress_ = std::numeric_limits<qint64>::min() / 2;
    bool passing_ = false;
};

} // namespace

void WatchScanKeys()
{
    if (qApp) ScanKeyFilter::Get();
}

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
