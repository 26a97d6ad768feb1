/*
 * Lets the user pick one record, all records or none while the caller waits. Every way out sets
 * Cancel and SelectItemID as a pair: an ID with False is a choice, an empty ID with False means
 * all, and an empty ID with True means cancelled. The buttons hide the form rather than unload it,
 * so the caller can still read the pair.
 */
#include "dialogs/frmSelectItemModal.h"

#include "core/ErrorTrap.h"
#include "core/zModStatus.h"
#include "platform/forms/Controls.h"
#include "platform/grid/FlexGrid.h"
#include "platform/vb/Interaction.h"

namespace tb {

using namespace forms;

frmSelectItemModal::frmSelectItemModal() : SelectListForm(QStringLiteral("frmSelectItemModal")) {}

void frmSelectItemModal::CreateControls()
{
    SelectListForm::CreateControls();
    cmdSelectAll = Add<CommandButton>(QStringLiteral("cmdSelectAll"));
    cmdSelectAll->SetCaption(QStringLiteral("Select &All"));
    cmdSelectAll->Move(4560, 5160, 1380, 420);
    cmdSelectAll->Click = [this] { cmdSelectAll_Click(); };
}

void frmSelectItemModal::InitForm(int32_t ToUseData)
{
    EnsureLoaded();
    Attempt(
        [&] {
            kind_ = ToUseData;
            Hourglass busy;
            ShowOptions(false);
            // AllowAll is read here, so it must be set before InitForm; a later change does not
            // show or hide the button.
            cmdSelectAll->setVisible(AllowAll);
            if (!LoadKind(ToUseData)) {
                Report(QStringLiteral("Invalid table lookup Enum passed to frmSelectItemModal"), QStringLiteral("Internal Error"));
            }
        },
        [&](const QString &description) {
            Report(QStringLiteral("Error initializing frmSelectItemModal - ") + description, QStringLiteral("Error"));
        });
}

void frmSelectItemModal::SelectCurrentItem()
{
    Attempt(
        [&] {
            const QString id = CurrentIDOrAsk();
            // CurrentIDOrAsk has already told the user to choose a row; the dialog stays up and
            // the earlier answer is unchanged.
            if (id.isEmpty()) return;
            SelectItemID = id;
            Cancel = false;
            Hide();
        },
        [&](const QString &description) {
            Report(QStringLiteral("Error selecting item in frmSelectItemModal - ") + description, QStringLiteral("Error"));
        });
}

void frmSelectItemModal::cmdCancel_Click()
{
    Cancel = true;
    SelectItemID.clear();
    Hide();
}

void frmSelectItemModal::cmdSelectAll_Click()
{
    SelectItemID.clear();
    Cancel = false;
    Hide();
}

// The close box is an Exit: the caller must not read the answer of an earlier use.
void frmSelectItemModal::Form_QueryUnload(int &CancelUnload, int UnloadMode)
{
    (void)CancelUnload;
    // Other kinds of unload leave the answer as it is. Cancel below is the form's own field, and
    // the unload itself is not stopped.
    if (UnloadMode == vbFormControlMenu) {
        Cancel = true;
        SelectItemID.clear();
    }
}

} // namespace tb

#include "moc_frmSelectItemModal.cpp"
