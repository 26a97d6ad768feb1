#include "conduit/modDownload.h"

namespace tb {

void DownloadProducts() {}
void DownloadBarcodes() {}
void DownloadVendors() {}
void DownloadTechnicians() {}
void DownloadUseLocations() {}
void DownloadClasses() {}

} // namespace tb
