/*
 * Defines the six table modules with their schema texts, and the open, close and discard steps
 * that work on each module's file handle. OpenHandheldTable gets the handle from DesktopDb, and
 * CloseHandheldTable or DiscardHandheldTable gives it back. A handle of 0 means no file is open,
 * so both ending steps do nothing then and can be called again without effect.
 */
#include "conduit/modHandheldTables.h"
#include "conduit/HandheldRecordFormat.h"
#include "conduit/modConduitGlobals.h"
#include "platform/hotsync/HotSyncDB.h"

namespace tb {

HandheldTableModule modZe18UseLocation(QStringLiteral("Ze18UseLocation"), QStringLiteral("UseLocationID String, UseLocationName String"));
HandheldTableModule modZe18Class(QStringLiteral("Ze18Class"), QStringLiteral("ClassID Long, ClassName String"));
HandheldTableModule modZe18Product(QStringLiteral("Ze18Product"),
                                   QStringLiteral("ProductID String, Barcode String, Description String, ReorderUnit String, ") +
                                       QStringLiteral("ReorderQty Float, VendorID String, Manufacturer String, Cost Float, "
                                                      "ListCost Float, ClassID Long, ") +
                                       QStringLiteral("Billable Boolean"));
HandheldTableModule modZe18Technician(QStringLiteral("Ze18Technician"), QStringLiteral("TechID String, TechName String"));
HandheldTableModule modZe18Barcode(QStringLiteral("Ze18Barcode"), QStringLiteral("Barcode String, ProductID String"));
HandheldTableModule modZe18Vendor(QStringLiteral("Ze18Vendor"), QStringLiteral("VendorID String, VendorName String"));

const QString kZe18PhysicalSchema = QStringLiteral("ProductID String, Qty Float, TechID String, Comment String");

HandheldTableModule::HandheldTableModule(QString tableName, QString schemaText)
    : tableName_(std::move(tableName)), schemaText_(std::move(schemaText))
{
}

bool HandheldTableModule::OpenHandheldTable()
{
    if (handle_ != 0) return true;
    const QString path = strPalmInstallFolder + tableName_;
    // The name is joined straight to the folder, so strPalmInstallFolder has to end with its
    // separator.
    handle_ = DesktopDb().Open(path);
    if (handle_ != 0) return true;
    handle_ = DesktopDb().Create(path, hotsync::kDataType, uint32_t(lngCreatorID));
    if (handle_ == 0) return false;
    // Reached only for a file just created; one that Open found keeps the fields it already has.
    DesktopDb().Define(handle_, tableName_, schemaText_);
    DesktopDb().EndDefine(handle_);
    return true;
}

void HandheldTableModule::CloseHandheldTable()
{
    // The member goes to 0 before Close runs, so an error raised there still leaves the module
    // without a file, and the next OpenHandheldTable does not take up the old handle.
    const int32_t handle = handle_;
    handle_ = 0;
    if (handle != 0) DesktopDb().Close(handle);
}

void HandheldTableModule::DiscardHandheldTable()
{
    const int32_t handle = handle_;
    handle_ = 0;
    if (handle != 0) DesktopDb().Discard(handle);
}

} // namespace tb
