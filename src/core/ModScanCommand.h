#pragma once
// The scan grammar shared by every scanning window. A keyboard-wedge scanner types one code into a
// window's scan box and ends it with Enter; the code is a product code, a button code ("/B" and
// the button's letters), a quantity code ("/C" and a quantity form) or a usage-location code ("/L"
// and the location ID). This routine only reads the code; each window decides what its buttons
// are and applies the quantity to its own selected line.
#include <QString>

namespace tb {

enum class ScanKind {
    Empty,          // nothing but blanks, or "/L" with no ID: the window does nothing
    Product,        // `text` is the product code (trimmed, case kept)
    Button,         // `text` is the button's letters after "/B", upper-cased ("SA" for "/bsa")
    SetQuantity,    // "/C/n" or "/Cn": `quantity` is the new quantity
    ChangeQuantity, // "/C+n" or "/C-n": `quantity` is the signed change, never 0
    NoChange,       // "/C+0", "/C-0" (or a change that rounds to 0): nothing changes
    BadQuantity,    // "/C" whose number part does not start with a number ("/C", "/CX", "/C+") or
                    // holds a comma ("/C0,5", "/C1,250"): nothing changes, the window plays the
                    // bad-scan alert
    Location,       // `text` is the usage-location ID (trimmed, case kept), never empty
    Unknown,        // any other code beginning with "/": ignored, no message, no sound
};

struct ScanCommand {
    ScanKind kind = ScanKind::Empty;
    QString text;          // see ScanKind
    float quantity = 0;    // SetQuantity, ChangeQuantity: rounded half up to 2 decimal places
    // The whole code trimmed; upper-cased when it is a command (first character "/"). A window
    // with codes of its own in the same classes (a receiving window's "/CALL") tests this first.
    QString code;
};

// Reads one scanned code. Never fails and never shows anything.
ScanCommand ParseScanCommand(const QString &barcode);

} // namespace tb
