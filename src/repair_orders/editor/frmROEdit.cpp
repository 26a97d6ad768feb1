/*
 * Builds the repair-order editor by handing ROEditorBase its names, open status and quantity cap.
 */
#include "repair_orders/editor/frmROEdit.h"

namespace tb {

frmROEdit::frmROEdit()
    : ROEditorBase({QStringLiteral("frmROEdit"), QStringLiteral("Repair Order"), QStringLiteral("Repair Order"),
                    QStringLiteral("Repair Order Add/Edit"), kROOpen, 10000.0f})
{
}

} // namespace tb

#include "moc_frmROEdit.cpp"
