// The kit's save, its number, the kit list's settings, and the kit windows' registration.
#include "lists/KitWindows.h"

#include "core/ErrorTrap.h"
#include "core/ModDB.h"
#include "core/Transaction.h"
#include "core/zModLog.h"
#include "platform/dao/DaoError.h"
#include "platform/forms/Controls.h"
#include "platform/grid/FlexGrid.h"
#include "platform/system/Clock.h"
#include "platform/vb/Interaction.h"
#include "platform/vb/VbError.h"

#include <limits>

namespace tb {

using forms::Forms;

ListSettings KitListSettings()
{
    ListSettings s;
    s.name = QStringLiteral("frmKitMaintenance");
    s.entity = QStringLiteral("Kit");
    s.caption = QStringLiteral("Kits");
    s.header = QStringLiteral("Kit Maintenance");
    s.table = QStringLiteral("Ze18Kits");
    s.columns = {QStringLiteral("KitID"), QStringLiteral("KitName"), QStringLiteral("KitDescription")};
    s.headers = {QStringLiteral("Kit ID"), QStringLiteral("Kit Name"), QStringLiteral("Kit Description")};
    s.order = QStringLiteral("KitID");
    s.recordWindow = QStringLiteral("frmKitEdit");
    s.keepOpenOnNew = true;
    // A kit's lines go with it, in the delete's transaction: left behind, they would join the next
    // kit that is given the same number. The statement is handed (now, ID); it needs the ID only.
    s.beforeDelete = QStringLiteral("DELETE FROM Ze18KitComponents WHERE KitID = ?2");
    s.beforeDeleteTable = QStringLiteral("Ze18KitComponents");
    return s;
}

int16_t frmKitEdit::GetNextKitID()
{
    const vb::Variant largest =
        dbMain.OpenRecordset(QStringLiteral("SELECT MAX(KitID) AS xLargest FROM Ze18Kits")).Fields(0).Value();
    const int32_t top = largest.IsNull() || largest.IsEmpty() ? 0 : largest.ToLong();
    if (top >= std::numeric_limits<int16_t>::max()) vb::RaiseOverflow();
    return static_cast<int16_t>(top + 1);
}

bool frmKitEdit::BookLine(int row)
{
    const vb::Variant key = GetNextCounter(QStringLiteral("Ze18KitComponents"), QStringLiteral("KitComponentID"));
    dbMain.Execute(QStringLiteral("INSERT INTO Ze18KitComponents (KitComponentID, KitID, ProductID, Barcode, ReorderUnit, "
                                  "Qty, VendorID, DateUpdated) VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
                   {key.ToLong(), savingKit_, CellText(row, colProductID), CellText(row, colBarcode),
                    CellText(row, colReorderUnit), static_cast<float>(CellQty(CellText(row, colQty)).ToDouble()),
                    CellText(row, colVendorID), sys::Now()});
    return true;
}

// One transaction: a kit is saved whole or not at all. Add draws the number inside it, so two
// stations never give one number twice; Edit replaces the kit's stored rows by exactly the grid's
// lines, in their order (a line removed from the grid is gone from the kit). The message waits
// for the rollback; the window keeps its lines, mode and kit number.
bool frmKitEdit::SaveItem(bool DoSound)
{
    if (!AllowEdit) {
        vb::MsgBox(QStringLiteral("Changes to Kit are not allowed to be saved."), vb::vbInformation,
                   QStringLiteral("Save Prohibited"));
        return false;
    }
    const bool adding = CurrentMode == 2;
    QString failure;
    bool saved = false;
    LoadedRows::Stand stand = LoadedRows::Stand::Same;
    Attempt(
        [&] {
            Transaction tx(QStringLiteral("SaveItem"));
            if (!adding) {
                stand = loaded_.Now();
                if (stand != LoadedRows::Stand::Same) return;
            }
            int &count = adding ? AddCount : EditCount;
            savingKit_ = adding ? GetNextKitID() : CurrentItemID.toInt();
            if (!adding)
                dbMain.Execute(QStringLiteral("DELETE FROM Ze18KitComponents WHERE KitID = ?"), {savingKit_});
            for (int row = 1; row < grdData->Rows(); ++row) {
                ++count;
                BookLine(row);
            }
            ++count;
            const QString name = txtItemID->Text(), description = txtItemDescription->Text();
            if (adding) {
                dbMain.Execute(QStringLiteral("INSERT INTO Ze18Kits (KitID, KitName, KitDescription) VALUES (?, ?, ?)"),
                               {savingKit_, name, description});
            } else if (dbMain.Execute(QStringLiteral("UPDATE Ze18Kits SET KitName = ?, KitDescription = ? WHERE KitID = ?"),
                                      {name, description, savingKit_}) == 0) {
                // Deleted at another station since it was shown: its lines are not written back.
                throw dao::Error(dao::errNoCurrentRecord, QStringLiteral("Row not found"));
            }
            // What this window now holds of the kit is what it just wrote.
            if (!adding) loaded_.Take(KitRows(CurrentItemID));
            tx.Commit();
            saved = true;
        },
        [&](const QString &description) { failure = description; });
    if (saved) {
        if (adding) CurrentItemID = QString::number(savingKit_);
        return true;
    }
    if (stand != LoadedRows::Stand::Same) {
        const QString id = CurrentItemID;
        TellChangedElsewhere(stand, QStringLiteral("save"), QStringLiteral("Kit"), id);
        if (DoSound) BadScanAlert(this);
        // The kit as it now stands; a deleted one keeps the window as it was, with nothing to save to.
        if (stand == LoadedRows::Stand::Changed) {
            CurrentItemID.clear();
            ShowItem(id);
        }
        return false;
    }
    ReportWindowFailure(this, QStringLiteral("Unable to save Kit information - ") + failure, DoSound);
    return false;
}

void RegisterKitWindows()
{
    Forms::Register<frmKitMaintenance>(QStringLiteral("frmKitMaintenance"));
    Forms::Register<frmKitEdit>(QStringLiteral("frmKitEdit"));
}

} // namespace tb
