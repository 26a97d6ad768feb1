#pragma once
// The window-free routines of the program's main module: rounding, the money formats, the status
// texts and the check-box/field conversions, plus the ID of the technician logged in for the
// running task. The key masks of number boxes are the text box's own (platform/forms/NumberKeys.h).
#include "platform/vb/Variant.h"
#include <QString>
#include <cstdint>

namespace tb {

// The technician logged in for the running task; empty when nobody is. The ledger stores it
// unchanged with every adjustment row it writes.
extern QString strCurrentTechID;

// Set once by start-up.
extern QString strPicturePath;      // strDataPath + "Pictures/"
extern QString strProgramTitle;     // strProgramName + " Pro"
extern QString strComputerName;
extern QString strUserName;

// value x 10^decimals + 0.5, floored, divided back: halves go up (toward plus infinity), also for
// negative values. The value is single precision, so 2.675 (held as 2.67499995) gives 2.67. A
// result beyond single precision is logged as "Error in Round - Overflow", shown, and gives 0.
float Round(float value, int16_t decimals);
// The value truncated toward zero, plus one when it had a fraction (-1.5 gives 0). Outside the
// Long range it raises vb::Error 6 to the caller.
int32_t Ceiling(float value);

// Zero, Null and blank give an empty text (empty grid cells); other values
// "###,###,###,##0.00" / "###,###,###,##0.0000". A text that is not a number raises Type mismatch.
QString FormatMoney2(const vb::Variant &value);
QString FormatMoney4(const vb::Variant &value);

QString ActiveStatusText(int32_t status);    // 0 "Active", 99 "Inactive", else ""
QString ROStatusText(int32_t status);        // 0 "Open", 1 "Quote", 99 "Printed", else ""

// Check-box values: 0 unchecked, 1 checked, 2 greyed (treated as unchecked).
int16_t FieldToCheck(const vb::Variant &field);               // True 1; False, Null, blank, 0 give 0
int16_t ProductStatusFieldToCheck(const vb::Variant &field);  // 0 (active) and Null give 1, else 0
bool CheckToField(int check);                                 // 1 gives True
uint8_t ProductStatusCheckToField(int check);                 // 1 gives 0 (active), else 99

// Tests: no technician, the start-up values cleared.
void ResetModMainState();

} // namespace tb
