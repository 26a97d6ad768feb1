#pragma once
// A window that holds one report viewer (arv1) filling its client area below its top edge. The
// program's preview window derives from it and adds its own toolbar steps.
#include "platform/forms/Form.h"
#include "platform/reporting/ReportViewer.h"

namespace tb::reporting {

class ReportPreview : public forms::Form {
public:
    explicit ReportPreview(const QString &name = QStringLiteral("frmPreview"));
    ReportViewer *arv1 = nullptr;      // valid while loaded

protected:
    void CreateControls() override;
    void Form_Resize() override;
};

} // namespace tb::reporting
