#pragma once
// The database half of moving the primary vendor that older versions kept in the settings file:
// the details become (or update) the vendor row "PRIMARY".
#include "core/ModSettings.h"

namespace tb {

// True when the row was saved; on failure an error line is logged and false returned, so the
// settings section stays for the next start.
bool SavePrimaryVendorToDB(const PrimaryVendorInfo &vendor);

// Connects the ledger's database routines to the seams the core leaves for them
// (SavePrimaryVendorHook). Start-up calls it before MovePrimaryVendorFromINI.
void InstallLedgerHooks();

} // namespace tb
