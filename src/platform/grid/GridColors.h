#pragma once
// VB colour values (0x00BBGGRR, or 0x800000nn for a system colour) as Qt colours.
#include <QColor>
#include <cstdint>

namespace tb::grid {

QColor OleToColor(uint32_t ole);

} // namespace tb::grid
