#include "platform/grid/GridColors.h"
#include <QApplication>
#include <QPalette>

namespace tb::grid {

QColor OleToColor(uint32_t ole)
{
    if (ole & 0x80000000u) {
        // The system colours the windows use, taken from the application palette.
        const QPalette pal = QApplication::palette();
        switch (ole & 0xFFu) {
        case 5: return pal.color(QPalette::Base);              // window background
        case 8: return pal.color(QPalette::Text);              // window text
        case 13: return pal.color(QPalette::Highlight);
        case 14: return pal.color(QPalette::HighlightedText);
        case 15: return pal.color(QPalette::Button);           // button face
        case 18: return pal.color(QPalette::ButtonText);
        case 12: return pal.color(QPalette::Window);           // application workspace
        default: return pal.color(QPalette::Window);
        }
    }
    return QColor(int(ole & 0xFF), int((ole >> 8) & 0xFF), int((ole >> 16) & 0xFF));
}

} // namespace tb::grid
