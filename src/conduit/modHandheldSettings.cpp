#include "conduit/modHandheldSettings.h"
#include "platform/vb/CodePage1252.h"

namespace tb {

int32_t CreatorIDToLong(const QString &creatorID)
{
    if (creatorID.size() != 4) return 0;
    uint32_t value = 0;
    for (const QChar c : creatorID) {
        const int byte = vb::UnicodeToWindows1252(c.unicode());
        if (byte < 0) return 0;
        value = value << 8 | uint32_t(byte);
    }
    return int32_t(value);
}

void UploadSettings() {}

void SaveHandheldSetting(const QString &, const QString &) {}

bool HandheldProgramUpdateDue() { return false; }

} // namespace tb
