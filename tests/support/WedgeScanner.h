#pragma once
// The keyboard-wedge scanner as it really delivers codes: all of a code's key events and its
// Enter posted into the event queue at once. They arrive whenever the program next lets events
// run, also in the middle of its work on an earlier code. (test::Scan in FormTestHelpers types a
// code and returns only when it has been handled.)
#include <QString>
#include <QtGlobal>

class QWidget;

namespace tb::test {

void PostScan(QWidget *w, const QString &code);
// Keys posted to w's window, as the display sends them: each reaches whatever control has the
// focus when it is delivered (a modal window keeps them from the window behind it). "\r" is Enter.
// Each key carries the window system's stamp of a wedge typing it (a millisecond apart, on the
// steady clock the key clock reads them on), so the program tells them from keys it makes itself.
void PostKeysToWindow(QWidget *w, const QString &keys);
// The window system's stamp of now (the steady clock, in milliseconds).
quint64 KeyStampNow();
// A wedge typing `keys` into w's window from the stamp `from` on, a millisecond a key; gives back
// the stamp after the last, so that a code can go on after the test has done something in its
// middle.
quint64 PostWedgeKeys(QWidget *w, const QString &keys, quint64 from);
// A person typing into w's window: each key posted with the stamp of now, then a good while (the
// keys' own work included) before the next.
void TypeAtPersonsPace(QWidget *w, const QString &keys);

} // namespace tb::test
