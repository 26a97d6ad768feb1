#pragma once
// The master lists the handheld receives when they are due: each builds its handheld database
// file in the work folder and queues it for the load archive. Until the download is built they do
// nothing, so the compression queue stays empty.
namespace tb {

void DownloadProducts();
void DownloadBarcodes();
void DownloadVendors();
void DownloadTechnicians();
void DownloadUseLocations();
void DownloadClasses();

} // namespace tb
