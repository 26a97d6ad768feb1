#include "winbase/DocumentPrinting.h"

#include "core/zModLog.h"

namespace tb {

namespace {
DocumentPrinter *g_printer = nullptr;

class NoPrinter : public DocumentPrinter {
public:
    bool PrintPurchaseOrders(const QString &POID, uint8_t, uint8_t) override
    {
        LogError(QStringLiteral("PrintPurchaseOrders is not available in this version (PO ") + POID + QStringLiteral(")"));
        return false;
    }
};
} // namespace

bool DocumentPrinter::PrintRepairOrders(const QString &roID, int32_t billID, uint8_t, uint8_t, bool)
{
    LogError(QStringLiteral("PrintRepairOrders is not available in this version (RO ") + roID +
             QStringLiteral(" - Bill ID: ") + QString::number(billID) + QStringLiteral(")"));
    return false;
}

namespace {
bool NotAvailable(const char *routine)
{
    LogError(QString::fromLatin1(routine) + QStringLiteral(" is not available in this version"));
    return false;
}
} // namespace

bool DocumentPrinter::PrintPhysical(uint8_t, uint8_t) { return NotAvailable("PrintPhysical"); }
bool DocumentPrinter::PrintReturnToVendor(uint8_t, uint8_t) { return NotAvailable("PrintReturnToVendor"); }
bool DocumentPrinter::PrintReturnToInventory(uint8_t, uint8_t) { return NotAvailable("PrintReturnToInventory"); }

void InstallDocumentPrinter(DocumentPrinter *printer) { g_printer = printer; }
DocumentPrinter *InstalledDocumentPrinter() { return g_printer; }

DocumentPrinter &Documents()
{
    static NoPrinter none;
    return g_printer ? *g_printer : none;
}

} // namespace tb
