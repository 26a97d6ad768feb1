#pragma once
// The print preview: one report viewer showing a layout the caller hands over. The window owns
// that instance until it unloads, so whatever follows the preview works on a new one. Its
// toolbar keeps the paging, zoom and print tools and ends in a "Close" tool.
#include "platform/reporting/ReportPreview.h"
#include <memory>

namespace tb {

class frmPreview : public reporting::ReportPreview {
    Q_OBJECT
public:
    frmPreview();
    ~frmPreview() override;

    // Loads the window, runs the layout and shows its pages (run errors pass on to the caller).
    void SetReportSource(std::unique_ptr<reporting::Layout> layout);
    reporting::Layout *ReportSource() const { return source_.get(); }

protected:
    void Form_Load() override;
    void Form_Deactivate() override;
    void Form_Unload(int &Cancel) override;

private:
    void PrepareToolbar();
    std::unique_ptr<reporting::Layout> source_;
};

} // namespace tb
