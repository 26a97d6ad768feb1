#include "reports/frmPreview.h"

#include "platform/forms/Handlers.h"
#include "platform/reporting/Layout.h"
#include "platform/vb/ErrorText.h"
#include "reports/ModReport.h"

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

void frmPreview::Form_Unload(int &Cancel)
{
    ReportPreview::Form_Unload(Cancel);
    job_ = nullptr;
}

bool frmPreview::PrintShownPages()
{
    reporting::PrinterSettings printer;
    if (reporting::Layout *layout = ReportSource()) printer = layout->Printer;
    if (job_) return PrintPreviewedPages(*job_, arv1->ShownDocument(), printer);
    ReportJob job;
    job.Name = PrintName.isEmpty() ? QStringLiteral("PrintReport") : PrintName;
    job.FilePrefix = FilePrefix;
    job.ErrorTitle = ErrorTitle;
    job.ErrorPrefix = ErrorPrefix;
    job.Group = FilePrefix.isEmpty() ? OutputGroup::BarcodeSheet : OutputGroup::CountReturnDocument;
    return PrintPreviewedPages(job, arv1->ShownDocument(), printer);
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
        this,
        [this] {
            forms::SafeCall(QStringLiteral("Form_Deactivate"), [this] {
                if (IsLoaded() && Forms::ActiveForm() && Forms::ActiveForm() != this) Unload();
            });
        },
        Qt::QueuedConnection);
}

} // namespace tb

#include "moc_frmPreview.cpp"
