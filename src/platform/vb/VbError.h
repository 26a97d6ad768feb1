#pragma once
// A run-time error of the VB runtime layer (overflow 6, type mismatch 13, invalid call 5, ...).
#include <QString>
#include <stdexcept>

namespace tb::vb {

struct Error : std::runtime_error {
    int Number;
    QString Description;
    Error(int number, const QString &description)
        : std::runtime_error(description.toStdString()), Number(number), Description(description) {}
};

[[noreturn]] void RaiseOverflow();        // 6 "Overflow"
[[noreturn]] void RaiseTypeMismatch();    // 13 "Type mismatch"
[[noreturn]] void RaiseInvalidUse();      // 94 "Invalid use of Null"
[[noreturn]] void RaiseInvalidCall();     // 5 "Invalid procedure call or argument"

} // namespace tb::vb
