#pragma once
// The print preview: one report viewer showing a layout the caller hands over. The window owns
// that instance until it unloads; the report run takes it back then (KeepReportSourceIn), so its
// Yes writes the pages shown. Its toolbar keeps the paging, zoom and print tools and ends in a
// "Close" tool.
#include "platform/reporting/ReportPreview.h"

namespace tb {

struct ReportJob;

class frmPreview : public reporting::ReportPreview {
    Q_OBJECT
public:
    frmPreview();
    ~frmPreview() override;
    // The run whose pages are shown (null: none): the Print tool runs its print step. Without a
    // run the tool prints under PrintName and writes its files as a count document would.
    void SetPrintJob(const ReportJob *job) { job_ = job; }

protected:
    void Form_Load() override;
    void Form_Deactivate() override;
    void Form_Unload(int &Cancel) override;
    bool PrintShownPages() override;

private:
    void PrepareToolbar();
    const ReportJob *job_ = nullptr;
};

} // namespace tb
