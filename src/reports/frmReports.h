#pragma once
// The report catalogue: the shop picks one of its reports by name and runs it on screen (Preview,
// a double click, Enter) or on the printer (Print). Each entry asks its parameters in its own order
// and then calls its print procedure; three entries show PDF documents that come with the program.
#include "platform/forms/Form.h"
#include "winbase/ModMainForms.h"
#include "platform/vb/Variant.h"
#include <QString>
#include <cstdint>
#include <functional>
#include <vector>

namespace tb {
namespace grid { class FlexGrid; }
namespace forms { class CommandButton; class Label; class PictureBox; class Image; }

// The catalogue's questions: D date range, DQ date range and adjustment quantity, M month,
// I included, S status, Q quantity, V vendor, P product, B billable.
enum class ReportPrompt { D, DQ, M, I, S, Q, V, P, B };

// What the prompts of one run hand to its print procedure, starting from the preset values.
struct ReportSelection {
    vb::Variant StartDate, EndDate, MonthDate;
    uint8_t Status = 1, Quantity = 1, Included = 0;
    int16_t QtyMode = 0, Billable = -1;
    QString VendorID, ProductID;
    uint8_t Preview = 0, PrintDialog = 1;
};

struct CatalogueEntry {
    int32_t ReportID;
    QString ReportName;
    std::vector<ReportPrompt> Prompts;   // in the order they are asked
    std::function<bool(const ReportSelection &)> Call;
};

class frmReports : public forms::Form, public HeaderBar {
    Q_OBJECT
public:
    frmReports();

    // The 28 entries by report ID; tests swap an entry's Call to see what it is handed.
    static std::vector<CatalogueEntry> &Catalogue();
    static void RestoreCatalogue();

    void RefreshGrid(int32_t HighlightID);
    void PreviewReport();
    void PrintReport();
    void ProcessReport(bool Preview);
    void EnableControls(bool State);
    // The CSV save dialog: the chosen path, or "" when cancelled.
    static QString SaveCommonDialog(const QString &FileName);
    forms::Label *lblSelect = nullptr;
    grid::FlexGrid *grdData = nullptr;
    forms::CommandButton *cmdPreview = nullptr, *cmdPrint = nullptr, *cmdClose = nullptr;

protected:
    void CreateControls() override;
    void Form_Load() override;
    void Form_Unload(int &Cancel) override;

private:
    void RunEntry(const CatalogueEntry &entry, bool preview);
    bool refreshing_ = false;
};

void RegisterReportWindows();

} // namespace tb
