#include "winbase/DocumentPrinting.h"

#include "core/ModSettings.h"
#include "core/zModLog.h"
#include "platform/system/NewFiles.h"
#include "platform/vb/Interaction.h"

namespace tb {

namespace {
DocumentPrinter *g_printer = nullptr;

// Overrides just the pure virtual; the other documents use the base class bodies, which also
// answer for an installed printer that does not override them.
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

bool RefuseCloseWithoutCopyFolders(const QString &what)
{
    QString blocked;
    if (bytROToPDF != 0 && !strROPDFPath.isEmpty()) blocked = sys::FolderNotWritableText(strROPDFPath);
    // Tested only while the PDF folder raised no objection, so with both folders unwritable the
    // box names the PDF one. A copy kind that is off, or has no path, cannot block the close.
    if (blocked.isEmpty() && bytROToJPG != 0 && !strROJPGPath.isEmpty()) blocked = sys::FolderNotWritableText(strROJPGPath);
    if (blocked.isEmpty()) return false;
    const QString text = QStringLiteral("Unable to print ") + what + QStringLiteral(": its copies cannot be written.  ") + blocked +
                         QStringLiteral("  The bill stays open; print it again once the folder can be written.");
    LogWarning(text);
    vb::MsgBox(text, vb::vbOKOnly | vb::vbExclamation, QStringLiteral("Unable to Print"));
    return true;
}

void InstallDocumentPrinter(DocumentPrinter *printer) { g_printer = printer; }
DocumentPrinter *InstalledDocumentPrinter() { return g_printer; }

DocumentPrinter &Documents()
{
    static NoPrinter none;
    return g_printer ? *g_printer : none;
}

} // namespace tb
