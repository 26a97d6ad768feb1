#include "reports/frmPreview.h"

#include "platform/reporting/Layout.h"
#include "platform/vb/ErrorText.h"

namespace tb {

using forms::Forms;

frmPreview::frmPreview() : ReportPreview(QStringLiteral("frmPreview")) {}
frmPreview::~frmPreview() = default;

void frmPreview::Form_Load()
{
    PrepareToolbar();
    arv1->ToolClick = [this](reporting::ViewerTool &tool) {
        if (tool.Caption() == QStringLiteral("Close")) Unload();
    };
}

// Only the print and paging tools are wanted; a tool the viewer lacks is skipped.
void frmPreview::PrepareToolbar()
{
    reporting::ViewerTools &tools = arv1->Tools();
    for (int i : {0, 1, 4, 5, 6, 7})
        IgnoreErrors([&] {
            if (reporting::ViewerTool *t = tools.Item(i)) t->SetVisible(false);
        });
    IgnoreErrors([&] { tools.Add(QString()).SetType(reporting::ToolType::Separator); });
    IgnoreErrors([&] { tools.Add(QStringLiteral("Close")); });
}

// Another window of this program taking over ends the preview; the print dialog and message
// boxes are not windows of the program, nor is another program.
void frmPreview::Form_Deactivate()
{
    QMetaObject::invokeMethod(
        this, [this] { if (IsLoaded() && Forms::ActiveForm() && Forms::ActiveForm() != this) Unload(); },
        Qt::QueuedConnection);
}

} // namespace tb
