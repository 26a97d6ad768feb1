#pragma once
// The business documents a window prints when it finishes its work (an ordered purchase order), as
// a window library reaches them: window libraries never link the report library, so the report
// library installs its printer here when its windows are registered, and a window asks
// Documents(). Without an installed printer a call logs that printing is not available in this
// version and answers False. Tests install a double that records the calls.
#include <QString>
#include <cstdint>

namespace tb {

class DocumentPrinter {
public:
    virtual ~DocumentPrinter() = default;
    // The purchase-order document to the outputs the settings choose; preview and printDialog:
    // non-zero = yes. False when it did not reach its end.
    virtual bool PrintPurchaseOrders(const QString &POID, uint8_t preview, uint8_t printDialog) = 0;
    // The copies of a repair-order bill the settings choose; allowBill0: an open bill (a quote)
    // may be printed. Without the report library it logs that it is not available; False.
    virtual bool PrintRepairOrders(const QString &roID, int32_t billID, uint8_t preview, uint8_t printDialog,
                                   bool allowBill0);
    // The documents of a physical count and of the two returns, made from the lines of the open
    // scan window that saved them. Without the report library they log that they are not
    // available; False.
    virtual bool PrintPhysical(uint8_t preview, uint8_t printDialog);
    virtual bool PrintReturnToVendor(uint8_t preview, uint8_t printDialog);
    virtual bool PrintReturnToInventory(uint8_t preview, uint8_t printDialog);
};

// A Print that closes an open bill first makes sure its copies can be written: when the folder
// of the bill's PDF or JPEG copies (as the settings choose them) cannot be written by this
// account, the close would give a printed bill without its copies. Then the box names the folder
// and what stays ("The folder ... cannot be written by this account ..."), the line is logged as
// a warning, and the answer is true: the caller leaves the bill open. `what` names the bill
// ("Repair Order RO1"). A folder that goes bad between this check and the copies is named by
// "Printing Not Finished" at the next start, as any copy that was not made.
bool RefuseCloseWithoutCopyFolders(const QString &what);

// Installs the program's printer (not owned); null removes it.
void InstallDocumentPrinter(DocumentPrinter *printer);
DocumentPrinter *InstalledDocumentPrinter();
// The installed printer, or the stand-in that logs each call as not available.
DocumentPrinter &Documents();

} // namespace tb
