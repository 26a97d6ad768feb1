#pragma once
// The one error trap of the program. A routine that reports its own failures runs its body through
// Trap: a dao::Error, vb::Error or other exception becomes the line
// "Error in <routine> - <description>", logged and shown in a message box with the exclamation
// icon, and the routine returns its failure value.
//
// No message box ever waits while a transaction is open on wsMain (it would hold the write lock
// while the user reads): inside a transaction the text is logged at once and the box is shown when
// the outermost Transaction scope ends, after its rollback or commit.
#include "platform/vb/ErrorText.h"
#include <QString>
#include <exception>
#include <type_traits>

namespace tb {

// What a trapped failure says: its error number (0 for an exception that is not a runtime or
// database error) and its description.
struct Failure {
    int Number = 0;
    QString Description;
};
// The failure of an exception: dao::Error and vb::Error give number and description, any other
// exception 0 and its what(), an unknown throw 0 and "Unknown error".
Failure FailureOf(std::exception_ptr e);
// The description of a caught exception: a dao::Error's or vb::Error's own, else its what() read
// as UTF-8.
QString ErrorDescription(const std::exception &e);
// The number of a caught exception: a dao::Error's or vb::Error's own, else 0.
int ErrorNumber(const std::exception &e);

// Runs body; a failure goes to onFailure, which takes the Failure or just its description. True
// when body ran through.
template <class F, class H>
bool Attempt(F &&body, H &&onFailure)
{
    try {
        body();
        return true;
    } catch (...) {
        const Failure f = FailureOf(std::current_exception());
        if constexpr (std::is_invocable_v<H, const Failure &>) onFailure(f);
        else onFailure(f.Description);
    }
    return false;
}

// Logs the text as an error and shows it (OK, exclamation, title); inside a transaction on wsMain
// the box waits for the end of the outermost Transaction scope.
void ReportError(const QString &text, const QString &title);
// A failure of work the user started: the log keeps the routine's line (`logged`, "Error in
// <routine> - ..."), the box says in the program's words what could not be done (`shown`,
// "Unable to print Repair Order BG5 - ..."). Deferred as above.
void ReportError(const QString &logged, const QString &shown, const QString &title);
// Shows the boxes that waited for the end of a transaction (Transaction does this itself).
void ShowDeferredMessages();

// Runs fn and returns its result; a failure is reported as "Error in <routine> - <description>"
// under `title` and gives failValue.
template <class F, class R>
R Trap(const QString &routine, const QString &title, F &&fn, R failValue)
{
    R result = failValue;
    Attempt([&] { result = fn(); },
            [&](const Failure &f) { ReportError(vb::ErrorInText(routine, f.Description), title); });
    return result;
}

// The same for a body without a result: true when it ran through.
template <class F>
bool Trap(const QString &routine, const QString &title, F &&fn)
{
    return Attempt(fn, [&](const Failure &f) { ReportError(vb::ErrorInText(routine, f.Description), title); });
}

} // namespace tb
