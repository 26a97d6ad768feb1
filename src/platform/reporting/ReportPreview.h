#pragma once
// A window that holds one report viewer (arv1) filling its client area below its top edge. The
// program's preview window derives from it and adds its own toolbar steps.
#include "platform/forms/Form.h"
#include "platform/reporting/ReportViewer.h"
#include <memory>

namespace tb::reporting {

class ReportPreview : public forms::Form {
public:
    explicit ReportPreview(const QString &name = QStringLiteral("frmPreview"));
    ~ReportPreview() override;
    ReportViewer *arv1 = nullptr;      // valid while loaded

    // Loads the window, runs the layout and shows its pages; the window owns the layout until it
    // unloads (ReleaseReportSource), so whatever follows the preview works on a new instance. Run
    // errors pass on to the caller.
    void SetReportSource(std::unique_ptr<Layout> layout);
    Layout *ReportSource() const { return source_.get(); }

protected:
    void CreateControls() override;
    void Form_Resize() override;
    // Takes the layout off the viewer and deletes it.
    void Form_Unload(int &Cancel) override;

private:
    std::unique_ptr<Layout> source_;
};

} // namespace tb::reporting
