#pragma once
// What the next start says about a document a killed print left without its copies (a bill, an
// order): the text goes to the log as a warning and into a box titled "Printing Not Finished"
// that asks whether to name it again at the next start. The document's journal is kept while the
// answer is Yes (or the box could not be answered), so it is named at each start until a print
// makes its copies or the user answers No.
#include <QString>

namespace tb {

// Logs and shows `text`; true when the user wants to be reminded again. On No the history says
// "User chose not to be reminded of <subject> again" ("bill 58 of A100", "purchase order PO1").
bool RemindOfUnfinishedPrint(const QString &text, const QString &subject);

} // namespace tb
