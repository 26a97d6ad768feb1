#pragma once
// A run-time error of the VB runtime layer (overflow, type mismatch, invalid call, ...).
#include <QString>
#include <stdexcept>

namespace tb::vb {

// The numbers of the runtime's errors, so a number is named once and a routine's error line shows
// the same number for the same fault. Database faults carry dao's numbers (dao::ErrorNumber).
enum ErrorNumber : int {
    errOwn = 0,                    // the program's own fault, told by its text alone
    errInvalidCall = 5,            // "Invalid procedure call or argument"
    errOverflow = 6,
    errSubscript = 9,              // "Subscript out of range"
    errDivisionByZero = 11,
    errTypeMismatch = 13,
    errFileNotFound = 53,
    errFileExists = 58,
    errInputPastEnd = 62,
    errPermissionDenied = 70,
    errPathFileAccess = 75,
    errPathNotFound = 76,
    errObjectNotSet = 91,          // "Object variable or With block variable not set"; a window not open
    errInvalidUseOfNull = 94,
    errInvalidFileFormat = 321,
    errInvalidProperty = 380,      // "Invalid property value"
    errPropertyIndex = 381,        // a row or column out of range
    errReadOnlyProperty = 383,
    errNotSupported = 438,         // "Object doesn't support this property or method"
    errKeyInUse = 457,             // "This key is already associated with an element of this collection"
    errInvalidPicture = 481,
    errPrinter = 482,
    errCommPort = 8002,            // the serial port's faults
    errElementNotFound = 35601,
};

struct Error : std::runtime_error {
    int Number;
    QString Description;
    Error(int number, const QString &description)
        : std::runtime_error(description.toStdString()), Number(number), Description(description) {}
};

[[noreturn]] void RaiseOverflow();        // "Overflow"
[[noreturn]] void RaiseTypeMismatch();    // "Type mismatch"
[[noreturn]] void RaiseInvalidUse();      // "Invalid use of Null"
[[noreturn]] void RaiseInvalidCall();     // "Invalid procedure call or argument"

} // namespace tb::vb
