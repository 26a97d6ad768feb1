// The label preview of the set-up windows: the marked products, the usage colouring's date range,
// the layout fitted to the page values, the preview window, and, once the labels were printed or
// written to a file from it, the question whether to clear every print mark.
#include "labels/frmLabelSetup.h"

#include "core/ErrorTrap.h"
#include "core/ModDB.h"
#include "core/zModGeneral.h"
#include "core/zModStatus.h"
#include "labels/ModLabels.h"
#include "labels/arProductLabel.h"
#include "ledger/ModUsageStats.h"
#include "platform/dao/ProductIDOrder.h"
#include "platform/reporting/ReportPreview.h"
#include "platform/system/Clock.h"
#include "platform/vb/ErrorText.h"
#include "platform/vb/Interaction.h"
#include "report_layouts/ReportLayout.h"
#include "winbase/ModParameterPrompts.h"

#include <QCoreApplication>
#include <algorithm>

namespace tb {

using namespace forms;

std::unique_ptr<arLabelBase> frmLabelSetup::CreateLayout() const { return std::make_unique<arProductLabel>(); }

void frmLabelSetup::AdaptLayout(arLabelBase &layout) const
{
    ApplyBarcodeSize(*layout.fldCode);
    for (reporting::TextBox *t : {layout.fldName, layout.fldNumber, layout.fldPrice}) t->SetFontSize(page_.FontSize);
    for (reporting::Control *c : std::initializer_list<reporting::Control *>{layout.fldName, layout.fldNumber, layout.fldCode,
                                                                             layout.fldPrice})
        c->SetWidth(page_.LabelWidth - 300);
    if (!layout.blnBarcode2 && !layout.blnReferenceID) return;
    // The second column (the second barcode, the reference ID) takes the label's right half and
    // the first barcode the left one, so both codes stay on their own label; each code keeps its
    // quiet zones inside its half, and one wider than its half gets narrower bars.
    const double half = page_.LabelWidth / 2.0;
    const double second = half;
    layout.fldCode->SetWidth(std::max(0.0, half - layout.fldCode->Left()));
    for (reporting::Control *c : std::initializer_list<reporting::Control *>{layout.fldCode2, layout.fldRefID}) {
        c->SetLeft(second);
        c->SetWidth(std::max(0.0, page_.LabelWidth - 90 - second));
    }
    if (layout.blnReferenceID)
        for (reporting::Control *c : std::initializer_list<reporting::Control *>{layout.fldName, layout.fldNumber, layout.fldPrice})
            c->SetWidth(layout.fldCode->Width());
}

void frmLabelSetup::PreviewLabels()
{
    const QString routine = QStringLiteral("PreviewLabels");
    bool ask = true, printed = false;
    Attempt(
        [&] {
            const bool marked = RetryDB(routine, [&] {
                return !dbMain.OpenRecordset(QStringLiteral("SELECT ProductID FROM Ze18Product WHERE ToPrint = ?"), {true}).EOF();
            });
            if (!marked) {
                ask = false;
                vb::MsgBox(QStringLiteral("You have not selected any products to print.  Please use the product "
                                          "maintenance window to check the products to be printed."),
                           vb::vbOKOnly | vb::vbInformation, QStringLiteral("No Products to Print"));
                return;
            }
            // Sizes kept from before (or loaded) that leave no room open no preview either.
            if (const QString problem = RoomProblem(-1); !problem.isEmpty()) {
                ask = false;
                vb::MsgBox(problem, vb::vbOKOnly | vb::vbExclamation, QStringLiteral("Error"));
                return;
            }
            if (chkColorLine->Value() == 1) {
                const QDate today = sys::Now().date();
                const QDate first(today.year(), today.month(), 1);
                vb::Variant start = QDateTime(first, QTime(0, 0)), end = QDateTime(first.addMonths(1).addDays(-1), QTime(0, 0));
                bool cancelled = false;
                AskDateRange(start, end, cancelled);
                if (cancelled) {
                    ask = false;
                    return;
                }
                ExpandDateRange(start, end);
                ShowStatus(QStringLiteral("Calculating Product Usage..."));
                PopulateProductROUsage(start.ToDate(), end.ToDate(), true);
                HideStatus();
            }
            SetMousePointer(vbHourglass);
            // The rows are read once, after the usage above was written.
            rsLabels = RetryDB(routine, [&] {
                return dbMain.OpenRecordset(QStringLiteral("SELECT * FROM Ze18Product WHERE ToPrint = ?") +
                                                dao::ProductIDOrderBy(QStringLiteral("ProductID")),
                                            {true});
            });
            std::unique_ptr<arLabelBase> layout = CreateLayout();
            layout->intStartingLabel = static_cast<int16_t>(updSkip->Value());
            layout->intRepeat = static_cast<int16_t>(updRepeat->Value() - 1);
            // The band keeps the label's height: its text never stretches or shrinks it.
            layout->Detail.SetCanGrow(false);
            layout->Detail.SetCanShrink(false);
            layout->SetMargins(page_.Left, page_.Right, page_.Top, page_.Bottom);
            layout->SetOrientation(page_.Orientation == 0 ? reporting::Orientation::Portrait
                                                          : reporting::Orientation::Landscape);
            // The columns are as wide as the labels where the sheet's labels fit inside the
            // margins, so each label prints where the stock has it and its texts have the label's
            // width, never the gap beside it or the rest of a one-label row.
            const int columns = std::max<int>(1, page_.Columns);
            layout->SetPrintWidth(std::min<double>(page_.PrintWidth, columns * page_.LabelWidth + (columns - 1) * page_.HSpacing));
            layout->Detail.SetHeight(page_.LabelHeight + page_.VSpacing);
            if (page_.VSpacing > 0) layout->SetMargins(page_.Left, page_.Right, page_.Top, 0);
            layout->Detail.SetColumns(columns, page_.HSpacing, reporting::ColumnDirection::AcrossDown);
            layout->LabelWidth = page_.LabelWidth;
            layout->imgPicture.SetVisible(chkPicture->Value() == 1);
            layout->linColorLine.SetVisible(chkColorLine->Value() == 1);
            layout->blnDesc = chkDesc->Value() == 1;
            layout->blnItemID = chkItemID->Value() == 1;
            layout->blnPrice = chkPrice->Value() == 1;
            layout->blnBarcode = chkBarcode->Value() == 1;
            layout->blnPicture = chkPicture->Value() == 1;
            layout->blncolorline = chkColorLine->Value() == 1;
            layout->blnBarcode2 = chkBarcode2->Value() == 1;
            layout->blnReferenceID = chkReferenceID->Value() == 1;
            AdaptLayout(*layout);
            auto *preview = dynamic_cast<reporting::ReportPreview *>(Forms::ByName(QStringLiteral("frmPreview")));
            if (!preview) throw vb::Error(vb::errOwn, QStringLiteral("The preview window is not available in this version"));
            preview->SetReportSource(std::move(layout));
            preview->SetCaption(QStringLiteral("Product Labels"));
            // Without a printer the Print tool writes the sheets to a file instead.
            preview->PrintName = routine;
            preview->FilePrefix = QStringLiteral("Product_Labels_");
            // A failed print is told as this window tells its failures.
            preview->ErrorTitle = QStringLiteral("Preview Error");
            preview->ErrorPrefix = QStringLiteral("Unable to preview product labels or clear the print check boxes - ");
            IgnoreErrors([&] {
                reporting::ViewerTools &tools = preview->arv1->Tools();
                if (reporting::ViewerTool *last = tools.Item(tools.Count() - 1))
                    last->SetToolTipText(QStringLiteral("Close Label Preview"));
            });
            SetMousePointer(vbDefault);
            preview->Show(vbModal);
            IgnoreErrors([&] { if (preview->IsLoaded()) preview->Unload(); });
            // The marks are offered for clearing only once the labels went out.
            printed = preview->Printed();
        },
        [&](const QString &d) {
            Fail(QStringLiteral("Unable to preview product labels or clear the print check boxes - "), d);
        });
    if (ask && printed) ClearPrintChecks();
}

void frmLabelSetup::ClearPrintChecks()
{
    SetMousePointer(vbDefault);
    if (vb::MsgBox(QStringLiteral("If your labels printed properly - would you like to clear the print check boxes for "
                                  "all products?"),
                   vb::vbYesNo | vb::vbQuestion, QStringLiteral("Clear Print Checks")) != vb::vbYes)
        return;
    IgnoreErrors([] {
        RetryDB(QStringLiteral("PreviewLabels"),
                [] { dbMain.Execute(QStringLiteral("UPDATE Ze18Product SET ToPrint = ?"), {false}); });
    });
    IgnoreErrors([] { QCoreApplication::processEvents(); });
    IgnoreErrors([] {
        if (auto *list = dynamic_cast<ProductList *>(Forms::Find(QStringLiteral("frmProductMaintenance"))))
            list->RefreshGrid(QString());
    });
    IgnoreErrors([&] { Unload(); });
}

} // namespace tb
