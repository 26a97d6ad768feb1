#pragma once
// The window launchers through which every work area is opened, and the technician log-in gate.
// A launcher takes the monthly on-hand snapshot, asks for a technician where its area's setting
// says so, then loads its window (reached by name) and shows it with the hourglass meanwhile.
// Each step is tried on its own; the pointer is always restored. A window the program does not
// have yet is logged as not available and opens nothing.
#include <QString>

namespace tb {

void ShowPOMaintenance();
void ShowPOCreate();
void ShowPOAutoOrder();
void ShowPOCreateNoLogin();
void ShowQuoteEdit();
void ShowROMaintenance();
void ShowROEdit();
void ShowProductMaintenance();
void ShowProductEdit();
void ShowVendorMaintenance();
void ShowClassMaintenance();
void ShowTechMaintenance();
void ShowUseLocationMaintenance();
void ShowKitMaintenance();
void ShowReports();
void ShowPhysical();
void ShowReturnToVendor();
void ShowReturnToInventory();

// Installs the launchers above that window libraries call (winbase/WindowLaunching.h).
void InstallShellLaunchers();

// The gate: True when a technician is logged in, accepting the current one or asking with
// frmTechLogin until a valid ID or Exit (which ends a single-task run).
bool RequireTechLogin();
// Checks one ID (case ignored) and, when valid, logs that technician in under the stored ID.
bool ValidateTechLogin(QString techID);
// Nobody logged in; the TECHID tool is blanked.
void ClearTechLogin();

} // namespace tb
