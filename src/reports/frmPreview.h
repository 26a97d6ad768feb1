#pragma once
// The print preview: one report viewer showing a layout the caller hands over. The window owns
// that instance until it unloads, so whatever follows the preview works on a new one. Its
// toolbar keeps the paging, zoom and print tools and ends in a "Close" tool.
#include "platform/reporting/ReportPreview.h"

namespace tb {

class frmPreview : public reporting::ReportPreview {
    Q_OBJECT
public:
    frmPreview();
    ~frmPreview() override;

protected:
    void Form_Load() override;
    void Form_Deactivate() override;

private:
    void PrepareToolbar();
};

} // namespace tb
