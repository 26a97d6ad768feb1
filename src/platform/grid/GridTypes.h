#pragma once
// Constants of the grid layer: cell properties, alignments, data types, check values, modes.
// The windows address them by these names, as the original grid control's users did.
#include "platform/forms/Twips.h"
#include <cstdint>

namespace tb::grid {

// Cell check values of a check-box cell.
enum CheckValue : int { flexNoCheckbox = 0, flexChecked = 1, flexUnchecked = 2 };

// Alignment of a cell or column; "general" puts numbers right and text left.
enum Alignment : int {
    flexAlignLeftTop = 0, flexAlignLeftCenter = 1, flexAlignLeftBottom = 2,
    flexAlignCenterTop = 3, flexAlignCenterCenter = 4, flexAlignCenterBottom = 5,
    flexAlignRightTop = 6, flexAlignRightCenter = 7, flexAlignRightBottom = 8,
    flexAlignGeneral = 9,
};

// Column data types (the VB variant type numbers). Boolean columns show check boxes.
enum DataType : int {
    flexDTEmpty = 0, flexDTShort = 2, flexDTLong = 3, flexDTSingle = 4, flexDTDouble = 5,
    flexDTCurrency = 6, flexDTDate = 7, flexDTString = 8, flexDTBoolean = 11,
};

// Properties of single cells or ranges, read with Cell() and written with SetCell().
enum CellProperty : int {
    flexcpText,          // the raw text, as TextMatrix
    flexcpTextDisplay,   // the text as shown, through the column format (read only)
    flexcpBackColor,     // OLE colour (0x00BBGGRR or a system colour 0x800000nn)
    flexcpForeColor,
    flexcpFontBold,
    flexcpAlignment,
    flexcpChecked,       // flexChecked / flexUnchecked / flexNoCheckbox
};

enum class SelectionMode : int { Free = 0, ByRow = 1 };
enum class Editable : int { None = 0, Keyboard = 1, KeyboardMouse = 2 };
enum class AutoSizeMode : int { ColWidth = 0, RowHeight = 1 };

// How a header click or Sort() orders a column. Generic compares numbers as numbers and dates as
// dates when both cells hold one, else text without regard to case. ProductID is the shop's
// product ID order (numeric sort value, then the text).
enum class SortKind : int { Generic = 0, Text = 1, Numeric = 2, ProductID = 3 };
enum class SortOrder : int { Ascending = 0, Descending = 1 };

// Mouse buttons and shift state of the mouse and key events, VB values.
enum MouseButton : int { vbLeftButton = 1, vbRightButton = 2, vbMiddleButton = 4 };
enum ShiftState : int { vbShiftMask = 1, vbCtrlMask = 2, vbAltMask = 4 };

// Column widths and row heights are given in twips, on the program's one scale.
inline constexpr int kTwipsPerPixel = forms::TwipsPerPixel;

} // namespace tb::grid
