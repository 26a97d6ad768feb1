// The print marks of the product list and the way to the label windows.
#include "products/ProductRules.h"
#include "products/frmProductMaintenance.h"

#include "core/ErrorTrap.h"
#include "core/ModDB.h"
#include "core/zModGeneral.h"
#include "core/zModLog.h"
#include "core/zModStatus.h"
#include "platform/grid/FlexGrid.h"
#include "platform/vb/Interaction.h"
#include "platform/vb/VbStrings.h"
#include "winbase/CallBacks.h"

namespace tb {

using namespace forms;

// Changes the print mark of one row; an arow below 1 stands for the current row. A row without a
// product ID gets a message and no write.
void frmProductMaintenance::ToggleToPrint(int32_t arow, int16_t process)
{
    const int row = arow < 1 ? grdData->Row() : arow;
    const QString id = row >= 1 && row < grdData->Rows() ? grdData->TextMatrix(row, colProductID).trimmed() : QString();
    if (id.isEmpty()) {
        vb::MsgBox(QStringLiteral("Please first select the ") + kProductItem + QStringLiteral(" you want to change."),
                   vb::vbOKOnly | vb::vbInformation, QStringLiteral("Select Row"));
        return;
    }
    const int written = WritePrintMark(row, id, process);
    // Zero means that no product has this ID, a negative result that the database raised an error;
    // both leave the check box as it was.
    if (written == 0)
        ReportError(QStringLiteral("Unable to find ") + kProductItem + QStringLiteral(" ") + id +
                        QStringLiteral(" to change its print flag."),
                    kProductItem + QStringLiteral(" not found"));
    else if (written < 0)
        ReportError(QStringLiteral("Error updating ") + kProductItem + QStringLiteral(" ") + id + QStringLiteral(" print flag."),
                    QStringLiteral("Error"));
}

// Saves one row's mark and then shows it. process 1 sets the mark, 2 clears it and 0 turns it
// over. Returns 1 when written, 0 when the product is gone and -1 on an error, whose text is kept
// in lastPrintMarkError_ for SetToPrint's message.
int frmProductMaintenance::WritePrintMark(int row, const QString &id, int16_t process)
{
    // The present mark is read from the check box, so process 0 turns over what the user sees,
    // even if the stored flag has changed since the list loaded.
    const bool checked = grdData->Cell(grid::flexcpChecked, row, colPrint).ToInteger() == grid::flexChecked;
    bool mark = false;
    switch (process) {
    case 1: mark = true; break;
    case 2: mark = false; break;
    case 0: mark = !checked; break;
    default: mark = checked; break;   // saved unchanged
    }
    // This stands for failure until the statement has run, so an error in between leaves -1.
    int result = -1;
    Attempt(
        [&] {
            // The row is read again by its ID: a product deleted elsewhere since the list loaded is
            // reported, not written.
            const int changed = RetryDB(QStringLiteral("ToggleToPrint"), [&] {
                // Setting the column to itself changes nothing but still counts the row, so a
                // missing product is found in this case as well.
                if (process < 0 || process > 2)
                    return dbMain.Execute(QStringLiteral("UPDATE Ze18Product SET ToPrint = ToPrint WHERE ProductID = ?"), {id});
                return dbMain.Execute(QStringLiteral("UPDATE Ze18Product SET ToPrint = ? WHERE ProductID = ?"), {mark, id});
            });
            result = changed == 0 ? 0 : 1;
            // The check box follows the database: it changes only once a row has been written.
            if (result == 1 && process >= 0 && process <= 2)
                grdData->SetCell(grid::flexcpChecked, row, colPrint, int32_t(mark ? grid::flexChecked : grid::flexUnchecked));
        },
        [&](const QString &description) { lastPrintMarkError_ = description; });
    return result;
}

// Applies process to the listed products whose status ID is 0, row by row. It walks the grid, so
// products the filter leaves out are not touched. A missing product is counted and passed over,
// while a database error ends the run.
void frmProductMaintenance::SetToPrint(int16_t process)
{
    ShowStatus(QStringLiteral("Updating product print flag"));
    const int last = grdData->Rows() - 1;
    // An empty list gives last = 0; the lower bound of 1 keeps the range from ending before it
    // starts.
    SetStatusProgressRange(1, std::max(1, last));
    int tried = 0, gone = 0, failed = 0;
    for (int r = 1; r <= last; ++r) {
        const QString id = grdData->TextMatrix(r, colProductID).trimmed();
        // A blank status also reads as 0, so such a row is included.
        if (vb::Val(grdData->TextMatrix(r, colStatusID)) == 0 && !id.isEmpty()) {
            ++tried;
            const int written = WritePrintMark(r, id, process);
            if (written == 0) ++gone;
            // The database itself refuses: the rows after it would only fail the same way.
            if (written < 0) {
                ++failed;
                break;
            }
        }
        SetStatusProgress(r);
    }
    HideStatus();
    if (gone == 0 && failed == 0) return;
    // The total is of the rows tried before the run ended: 2 gone and 1 failed after 10 tries
    // reads "3 of 10".
    QString msg = QStringLiteral("The print flag could not be changed for ") + QString::number(gone + failed) +
                  QStringLiteral(" of ") + QString::number(tried) + QStringLiteral(" ") + kProductItem + QStringLiteral("s tried.");
    if (gone > 0)
        msg += QStringLiteral("  ") + QString::number(gone) +
               QStringLiteral(" no longer exist (deleted on another workstation); the list now shows the ") + kProductItem +
               QStringLiteral("s as they stand.");
    if (failed > 0) msg += QStringLiteral("  The rest were not changed: ") + vb::WithFullStop(lastPrintMarkError_);
    ReportError(msg, QStringLiteral("Error updating print flags"));
    // The reload waits until the loop is over, because it would replace the rows being walked by
    // number.
    if (gone > 0) RefreshGrid(QString());
}

// Goes through SetToPrint, so it marks listed products of status 0, not the whole table as
// UnSelectAll does.
void frmProductMaintenance::SelectAll()
{
    if (vb::MsgBox(QStringLiteral("Do you want to mark all ") + kProductItem + QStringLiteral("s to be printed?"),
                   vb::vbYesNo | vb::vbQuestion, QStringLiteral("Print All")) == vb::vbYes)
        SetToPrint(1);
}

// Clears the mark with one UPDATE without a WHERE, so products outside the filter and of any
// status are cleared too, as the question tells the user.
void frmProductMaintenance::UnSelectAll()
{
    if (vb::MsgBox(QStringLiteral("Do you want to mark all ") + kProductItem +
                       QStringLiteral("s to not be printed?\r\n\r\nNote: Even ") + kProductItem +
                       QStringLiteral("s not shown will be marked."),
                   vb::vbYesNo | vb::vbQuestion, QStringLiteral("Print None")) != vb::vbYes)
        return;
    ShowStatus(QStringLiteral("Updating product print flag"));
    // SQLite refuses the table name before the column of an UPDATE's SET.
    if (!ExecuteDB(QStringLiteral("UPDATE Ze18Product SET ToPrint = ?"), {false}))
        vb::MsgBox(QStringLiteral("There was a problem marking all ") + kProductItem + QStringLiteral("s."),
                   vb::vbOKOnly | vb::vbExclamation, QStringLiteral("DB Update Error"));
    Wait(1);
    // The list is reloaded after a failure as well, so the check boxes show what the table really
    // holds.
    RefreshGrid(QString());
    HideStatus();
}

// Asks for the label type in a modal dialog, then opens the setup window that belongs to it. Both
// windows are found by name and used through an interface.
void frmProductMaintenance::PrintProductLabels()
{
    Trap(QStringLiteral("PrintProductLabels"), QStringLiteral("Error"), [&] {
        Form *dialog = Forms::ByName(QStringLiteral("frmLabelType"));
        // The cast gives null both for a missing window and for one of another type, so one test
        // covers the two.
        auto *type = dynamic_cast<LabelTypeDialog *>(dialog);
        if (!type) {
            LogError(QStringLiteral("PrintProductLabels: the label windows are not available in this version"));
            return;
        }
        // The answer fields are cleared before the dialog is shown, so that a choice left from an
        // earlier showing is not taken for a new one.
        type->LabelType = 0;
        type->OKPressed = false;
        dialog->Show(vbModal);
        if (!type->OKPressed) return;
        // The choice is copied before Unload, after which the dialog may no longer be read.
        const int16_t labelType = type->LabelType;
        dialog->Unload();
        // Type 0 leads to the cabinet label setup, any other to the ordinary product label setup;
        // the same split picks the text handed over below.
        const QString name = labelType != 0 ? QStringLiteral("frmLabelSetup") : QStringLiteral("frmLabelCabinetSetup");
        Form *window = Forms::ByName(name);
        auto *setup = dynamic_cast<LabelSetupWindow *>(window);
        if (!setup) {
            LogError(QStringLiteral("PrintProductLabels: the window ") + name + QStringLiteral(" is not available in this version"));
            return;
        }
        // The type has to be set before InitForm, and both come before the window is shown.
        setup->LabelType = labelType != 0 ? QStringLiteral("ProductLabel") : QStringLiteral("ProductCabinetLabel");
        setup->InitForm();
        window->Show();
    });
}

} // namespace tb
