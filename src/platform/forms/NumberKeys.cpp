#include "platform/forms/NumberKeys.h"

namespace tb::forms {

int MaskedKey(NumberKeys mask, int keyAscii)
{
    constexpr int kBackspace = 8;
    if (mask == NumberKeys::Any) return keyAscii;
    if (keyAscii == kBackspace || (keyAscii >= '0' && keyAscii <= '9') || keyAscii == ',') return keyAscii;
    if (keyAscii == '.' && mask != NumberKeys::Integer) return keyAscii;
    if (keyAscii == '-' && mask == NumberKeys::RealNegative) return keyAscii;
    return 0;
}

} // namespace tb::forms
