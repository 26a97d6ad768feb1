#include "core/zModShellExecute.h"

#include "platform/system/Processes.h"

namespace tb {

void OpenWithAssociation(const QString &path, int32_t windowStyle)
{
    (void)windowStyle;
    // The path travels as one argument to the desktop; nothing is pasted into a command line.
    // A type without an associated program is left to the desktop's own chooser.
    sys::OpenDocument(path);
}

} // namespace tb
