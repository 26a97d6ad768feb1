#pragma once
// The kits: a kit is a named list of products with quantities, one Ze18Kits row (KitID, name,
// description) and one Ze18KitComponents row per line (its own KitComponentID, the kit's KitID).
// The kit list is a reference list; its record window, the kit editor, is a scan list (scanned,
// typed or picked products, quantities by buttons, keys, "/C" codes and the quantity dialog) with
// a record's state: ShowItem, the modes Edit and Add, the counts of rows written in the run, and
// the hand-back to the list when it closes.
//
// A save writes the kit and exactly the grid's lines in one transaction: Add draws the kit number
// inside it; Edit replaces the kit's stored rows by one row per line. Any failure leaves nothing
// written, and the window keeps its lines and mode. Edit replaces only the kit the window showed:
// when another workstation has saved or deleted it since, nothing is written, the user is told,
// and a changed kit is shown again as it now stands (LoadedRows).
#include "counts_returns/ScanListWindow.h"
#include "platform/dao/Database.h"
#include "lists/ListRecord.h"
#include "lists/ListWindow.h"
#include "winbase/LoadedRows.h"

#include <cstdint>

namespace tb {

ListSettings KitListSettings();

class frmKitMaintenance : public ListWindow {
public:
    frmKitMaintenance() : ListWindow(KitListSettings()) {}
};

class frmKitEdit : public ScanListWindow, public ListRecord {
    Q_OBJECT
public:
    frmKitEdit();
    enum Column : int { colKitComponentID = 0, colProductID, colBarcode, colQty, colVendorID, colReorderUnit, colDateUpdated };

    void OpenedBy(const QString &callingWindow, bool keepOpen) override;
    void ShowItem(const QString &ItemID) override;
    void SetWindowMode(int winmode) override;
    bool SaveItem(bool DoSound) override;
    // The largest kit number plus 1 (1 for no kits); past 32767 it raises "Overflow" (6).
    int16_t GetNextKitID();

    forms::Label *Label1 = nullptr, *Label4 = nullptr, *Label10 = nullptr, *lblWindowMode = nullptr;
    forms::TextBox *txtItemID = nullptr, *txtItemDescription = nullptr;

protected:
    void CreateFieldControls(int top) override;
    void FillLine(int row, dao::Recordset &product) override;
    bool BookLine(int row) override;
    void PrintDocument() override {}
    LineQtyDialog *QtyDialog() override;
    void Form_Unload(int &Cancel) override;

private:
    // The kit's header boxes from its row, and its stored lines into the grid.
    void PopulateWindow(dao::Recordset &rs, const QString &strSQL, const dao::Params &params);
    static std::vector<LoadedRows::Query> KitRows(const QString &id);
    int32_t savingKit_ = 0;   // the kit number BookLine writes under
    LoadedRows loaded_;       // the kit's row and lines as ShowItem read them, or as the last save wrote them
};

void RegisterKitWindows();

} // namespace tb
