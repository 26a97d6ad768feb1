#pragma once
// The keyboard-wedge scanner as it really delivers codes: all of a code's key events and its
// Enter posted into the event queue at once. They arrive whenever the program next lets events
// run, also in the middle of its work on an earlier code. (test::Scan in FormTestHelpers types a
// code and returns only when it has been handled.)
#include <QString>

class QWidget;

namespace tb::test {

void PostScan(QWidget *w, const QString &code);

} // namespace tb::test
