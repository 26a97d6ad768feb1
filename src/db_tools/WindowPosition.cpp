#include "db_tools/WindowPosition.h"

#include "core/zModINI.h"
#include "platform/forms/Form.h"

namespace tb {

void RestoreWindowPosition(forms::Form *window)
{
    const FormPosition p = LoadFormPosition(window->Name());
    // A stored value that is no number leaves that property as the design has it.
    if (p.Left && p.Top) window->Move(int(*p.Left), int(*p.Top));
    if (p.Width) window->SetWidth(int(*p.Width));
    if (p.Height) window->SetHeight(int(*p.Height));
    if (p.State && *p.State == forms::vbMaximized) window->SetWindowState(forms::vbMaximized);
}

void SaveWindowPosition(forms::Form *window)
{
    SaveFormPosition(window->Name(), int16_t(window->WindowState()), float(window->Top()), float(window->Left()),
                     float(window->Height()), float(window->Width()));
}

} // namespace tb
