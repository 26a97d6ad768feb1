#pragma once
// Moving the primary vendor that older versions kept in the settings file:
// the details become (or update) the vendor row "PRIMARY".
#include "core/ModSettings.h"

namespace tb {

// True when the row was saved; on failure an error line is logged and false returned, so the
// settings section stays for the next start.
bool SavePrimaryVendorToDB(const PrimaryVendorInfo &vendor);

// Moves the primary vendor of the settings file (if any) into the database; the section is
// deleted only when the vendor was saved.
void MovePrimaryVendorFromINI();

} // namespace tb
