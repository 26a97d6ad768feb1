#pragma once
// The two pieces every error trap of the program shares, whatever layer it lives in: the text of
// a trapped failure and the deliberate "ignore this failure" of steps that have nothing left to do.
#include <QString>

namespace tb::vb {

// "Error in <routine> - <description>": the line a trapped routine logs and shows.
inline QString ErrorInText(const QString &routine, const QString &description)
{
    return QStringLiteral("Error in ") + routine + QStringLiteral(" - ") + description;
}

} // namespace tb::vb

namespace tb {

// Runs fn and drops whatever it throws. For steps whose failure leaves nothing more to be done
// (restoring the pointer, a rollback on the way out, cosmetic repaints); the name says at the call
// site that the failure is ignored on purpose.
template <class F>
void IgnoreErrors(F &&fn) noexcept
{
    try {
        fn();
    } catch (...) {
    }
}

// The same for a step that gives a value: what fn returns, or fallback when it throws.
template <class T, class F>
T IgnoreErrorsOr(T fallback, F &&fn) noexcept
{
    try {
        return fn();
    } catch (...) {
        return fallback;
    }
}

} // namespace tb
