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
            cmdSelectAll->setVisible(AllowAll);
            if (!LoadKind(ToUseData)) {
                ownPrompt_ = true;
                ReportError(QStringLiteral("Invalid table lookup Enum passed to frmSelectItemModal"),
                            QStringLiteral("Internal Error"));
                ownPrompt_ = false;
            }
        },
        [&](const QString &description) {
            ownPrompt_ = true;
            ReportError(QStringLiteral("Error initializing frmSelectItemModal - ") + description, QStringLiteral("Error"));
            ownPrompt_ = false;
        });
}

void frmSelectItemModal::SelectCurrentItem()
{
    Attempt(
        [&] {
            const QString id = CurrentText(0);
            if (id.isEmpty()) {
                ownPrompt_ = true;
                vb::MsgBox(QStringLiteral("Please select an item from the list."), vb::vbOKOnly + vb::vbInformation,
                           QStringLiteral("Select an Item"));
                ownPrompt_ = false;
                return;
            }
            SelectItemID = id;
            Cancel = false;
            Hide();
        },
        [&](const QString &description) {
            ownPrompt_ = true;
            ReportError(QStringLiteral("Error selecting item in frmSelectItemModal - ") + description, QStringLiteral("Error"));
            ownPrompt_ = false;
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
    if (UnloadMode == vbFormControlMenu) {
        Cancel = true;
        SelectItemID.clear();
    }
}

} // namespace tb
