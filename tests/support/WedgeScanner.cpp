#include "support/WedgeScanner.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QWidget>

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
        post(key, QString(c));
    }
    post(Qt::Key_Return, QStringLiteral("\r"));
}

} // namespace tb::test
