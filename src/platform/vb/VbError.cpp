#include "platform/vb/VbError.h"

namespace tb::vb {

void RaiseOverflow() { throw Error(6, QStringLiteral("Overflow")); }
void RaiseTypeMismatch() { throw Error(13, QStringLiteral("Type mismatch")); }
void RaiseInvalidUse() { throw Error(94, QStringLiteral("Invalid use of Null")); }
void RaiseInvalidCall() { throw Error(5, QStringLiteral("Invalid procedure call or argument")); }

} // namespace tb::vb
