#pragma once
// The VB error number a call raises, 0 when it raises none.
#include "platform/vb/VbError.h"
#include <functional>

inline int ErrorNumberOf(const std::function<void()> &f)
{
    try {
        f();
    } catch (const tb::vb::Error &e) {
        return e.Number;
    }
    return 0;
}
