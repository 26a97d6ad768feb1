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
    // unloads, and then deletes it, unless KeepReportSourceIn was called. Run errors pass on to
    // the caller.
    void SetReportSource(std::unique_ptr<Layout> layout);
    Layout *ReportSource() const { return source_.get(); }
    // The layout shown goes to `keeper` when the window unloads, pages and all, instead of being
    // deleted: a run that goes on after the preview writes the pages the user saw rather than
    // building them again. Only for the next unload.
    void KeepReportSourceIn(std::unique_ptr<Layout> *keeper) { keeper_ = keeper; }

    // The Print tool's step for callers without one of their own (the label windows): the name
    // its error texts carry and the name before the time stamp of the files it writes when no
    // printer is there. Set before the window shows.
    QString PrintName, FilePrefix;
    // How that step tells a failure: its box's title and the text before the description (empty:
    // "Internal Error" and "Error in <PrintName> - ").
    QString ErrorTitle, ErrorPrefix;
    // Whether the Print tool printed the shown pages, or wrote them to a file, since the layout
    // was set.
    bool Printed() const { return printed_; }

protected:
    // The Print tool: prints the shown pages (the printer dialog first) and answers whether they
    // went out. The program's preview window runs its report run's print step instead.
    virtual bool PrintShownPages();

    void CreateControls() override;
    void Form_Resize() override;
    // Takes the layout off the viewer and deletes it (or hands it to its keeper).
    void Form_Unload(int &Cancel) override;

private:
    std::unique_ptr<Layout> source_;
    std::unique_ptr<Layout> *keeper_ = nullptr;
    bool printed_ = false;
};

} // namespace tb::reporting
