#pragma once
// The physical count, the return to vendor and the return to inventory with their two quantity
// dialogs, registered by name ("frmPhysical", "frmReturnToVendor", "frmReturnToInventory",
// "frmPhysicalProductQty", "frmReturnToVendorProductQty").

namespace tb {

void RegisterCountsReturnsWindows();

} // namespace tb
