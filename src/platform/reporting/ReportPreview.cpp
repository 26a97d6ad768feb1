#include "platform/reporting/ReportPreview.h"

#include "platform/reporting/Layout.h"
#include <algorithm>

namespace tb::reporting {

ReportPreview::ReportPreview(const QString &name) : Form(name) {}
ReportPreview::~ReportPreview() = default;

void ReportPreview::CreateControls()
{
    SetCaption(QStringLiteral("Print Preview"));
    SetClientSize(12600, 9600);
    arv1 = Add<ReportViewer>(QStringLiteral("arv1"));
    arv1->setGeometry(0, forms::ToPixels(60), forms::ToPixels(12600), forms::ToPixels(9540));
    arv1->PrintClick = [this] {
        if (PrintShownPages()) printed_ = true;
    };
}

bool ReportPreview::PrintShownPages() { return arv1 && arv1->PrintReport(true); }

void ReportPreview::SetReportSource(std::unique_ptr<Layout> layout)
{
    if (!IsLoaded()) Load();
    printed_ = false;
    // The viewer lets go of the pages it shows before their layout goes.
    arv1->SetReportSource(nullptr);
    source_ = std::move(layout);
    arv1->SetReportSource(source_.get());
}

void ReportPreview::Form_Unload(int &Cancel)
{
    (void)Cancel;
    if (arv1) arv1->SetReportSource(nullptr);
    if (keeper_) *keeper_ = std::move(source_);
    keeper_ = nullptr;
    source_.reset();
    PrintName.clear();
    FilePrefix.clear();
    ErrorTitle.clear();
    ErrorPrefix.clear();
}

void ReportPreview::Form_Resize()
{
    // The viewer keeps its distance from the top and takes the rest of the window; a window
    // smaller than that distance leaves it with no height.
    if (!arv1) return;
    const int top = arv1->y();
    arv1->setGeometry(0, top, std::max(0, forms::ToPixels(ScaleWidth())), std::max(0, forms::ToPixels(ScaleHeight()) - top));
}

} // namespace tb::reporting
