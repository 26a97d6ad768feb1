/*
 * Turns text into key press and release events and posts them to Qt's event queue, which takes
 * ownership of them. PostScan addresses the widget itself and sets no stamp; the other posting
 * functions address the native handle of its top-level window and stamp keys in steady-clock
 * milliseconds. Where that handle does not exist, they stop without posting.
 */
#include "support/WedgeScanner.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QPointer>
#include <QKeyEvent>
#include <QWidget>
#include <QWindow>
#include <chrono>

namespace tb::test {

void PostScan(QWidget *w, const QString &code)
{
    auto post = [w](int key, const QString &text) {
        QCoreApplication::postEvent(w, new QKeyEvent(QEvent::KeyPress, key, Qt::NoModifier, text));
        QCoreApplication::postEvent(w, new QKeyEvent(QEvent::KeyRelease, key, Qt::NoModifier, text));
    };
    for (const QChar c : code) {
        // Qt's key codes of the printable ASCII characters are their upper-case codes.
        const int key = c.unicode() < 128 ? int(c.toUpper().unicode()) : int(Qt::Key_unknown);
        // The text keeps its case while the key code does not: "a" goes out as code 65 with the
        // text "a".
        post(key, QString(c));
    }
    post(Qt::Key_Return, QStringLiteral("\r"));
}

namespace {

void PostStampedKey(QWindow *window, QChar c, quint64 stamp)
{
    const bool enter = c == QLatin1Char('\r');
    const int key = enter ? int(Qt::Key_Return) : c.unicode() < 128 ? int(c.toUpper().unicode()) : int(Qt::Key_unknown);
    for (QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease}) {
        auto *e = new QKeyEvent(type, key, Qt::NoModifier, QString(c));
        e->setTimestamp(stamp);
        QCoreApplication::postEvent(window, e);
    }
}

} // namespace

quint64 KeyStampNow()
{
    return quint64(std::chrono::duration_cast<std::chrono::milliseconds>(
                       std::chrono::steady_clock::now().time_since_epoch())
                       .count());
}

quint64 PostWedgeKeys(QWidget *w, const QString &keys, quint64 from)
{
    QWindow *window = w ? w->window()->windowHandle() : nullptr;
    if (!window) return from;
    // Press and release share a stamp, and keys are one apart: three keys from 1000 carry 1000,
    // 1001 and 1002, and 1003 is returned.
    for (const QChar c : keys) PostStampedKey(window, c, from++);
    return from;
}

void TypeAtPersonsPace(QWidget *w, const QString &keys)
{
    // Handling a key may delete the widget; the guarded pointer then reads null and typing stops.
    const QPointer<QWidget> to = w;
    for (const QChar c : keys) {
        QWindow *window = to ? to->window()->windowHandle() : nullptr;
        if (!window) return;
        PostStampedKey(window, c, KeyStampNow());
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < 200) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
            // processEvents leaves deleteLater requests pending here, so they are carried out
            // explicitly.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    }
}

void PostKeysToWindow(QWidget *w, const QString &keys)
{
    QWindow *window = w->window()->windowHandle();
    if (!window) return;
    static quint64 last = 0;
    const auto now = quint64(std::chrono::duration_cast<std::chrono::milliseconds>(
                                 std::chrono::steady_clock::now().time_since_epoch())
                                 .count());
    // Stamps keep rising across calls: if the last key carried 5004 and the clock reads 5002, this
    // call starts at 5005.
    quint64 stamp = std::max(now, last + 1);
    for (const QChar c : keys) {
        const bool enter = c == QLatin1Char('\r');
        const int key = enter ? int(Qt::Key_Return) : c.unicode() < 128 ? int(c.toUpper().unicode()) : int(Qt::Key_unknown);
        for (QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease}) {
            auto *e = new QKeyEvent(type, key, Qt::NoModifier, QString(c));
            e->setTimestamp(stamp);
            QCoreApplication::postEvent(window, e);
        }
        last = stamp++;
    }
}

} // namespace tb::test
