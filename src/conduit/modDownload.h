#pragma once
// The master lists the handheld receives when they are due: each builder reads its desktop table,
// writes the handheld database file in the work folder record by record, queues it for the load
// archive and removes the handheld's old copy once the new one is ready. None raises an error to
// its caller: a failure ends its own table only, with a HotSync error line.
namespace tb {

void DownloadProducts();
void DownloadBarcodes();
void DownloadVendors();
void DownloadTechnicians();
void DownloadUseLocations();
void DownloadClasses();

} // namespace tb
