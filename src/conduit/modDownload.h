#pragma once
// The master lists the handheld receives when they are due: each builder reads its desktop table,
// writes the handheld database file in the work folder record by record and queues it for the load
// archive, an empty list too. The handheld's lists are replaced only as a whole: nothing here
// removes or writes a file of the device; TB_HotSync renames each new file over the old one when
// it installs the archive, so a sync cut off before then, or an archive held back, leaves the
// handheld the lists it had. None raises an error to its caller: a failure ends its own table
// only, with a HotSync error line.
namespace tb {

void DownloadProducts();
void DownloadBarcodes();
void DownloadVendors();
void DownloadTechnicians();
void DownloadUseLocations();
void DownloadClasses();

} // namespace tb
