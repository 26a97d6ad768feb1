/*
 * Pairs four VB run-time faults with their number and message and throws each as an Error, so no
 * call here returns.
 */
#include "platform/vb/VbError.h"

namespace tb::vb {

void RaiseOverflow() { throw Error(errOverflow, QStringLiteral("Overflow")); }
void RaiseTypeMismatch() { throw Error(errTypeMismatch, QStringLiteral("Type mismatch")); }
void RaiseInvalidUse() { throw Error(errInvalidUseOfNull, QStringLiteral("Invalid use of Null")); }
void RaiseInvalidCall() { throw Error(errInvalidCall, QStringLiteral("Invalid procedure call or argument")); }

} // namespace tb::vb
