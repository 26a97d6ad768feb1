#include "shell/ModActiveROLists.h"

#include "core/ErrorTrap.h"
#include "core/zModGeneral.h"
#include "core/zModLog.h"
#include "core/zModStatus.h"
#include "platform/reporting/Layout.h"
#include "platform/reporting/ReportControls.h"
#include "report_layouts/arBarcodeSheets.h"
#include "repair_orders/ccc/ModCCC.h"
#include "reports/ModReport.h"

#include <functional>
#include <optional>

namespace tb {

namespace {

// One step of a list: its failure is logged under the list's name and the list goes on.
void Step(const QString &routine, const std::function<void()> &body)
{
    Attempt(body, [&](const QString &description) { LogError(vb::ErrorInText(routine, description)); });
}

// The run of both lists: preview, the question, the printer with its dialog, PDF and JPEG copies
// in the repair-order document folders, each file with a time stamp of its own.
ReportJob ListJob(const QString &routine)
{
    ReportJob job;
    job.Name = routine;
    job.Create = MakeLayout<arActiveROList>();
    job.Group = OutputGroup::RepairOrderDocument;
    job.FilePrefix = QStringLiteral("Active RO List_");
    // A list without a printer is still wanted as its files: the failure is only logged.
    job.LogMissingPrinter = true;
    return job;
}

} // namespace

void PrintActiveCCCROList()
{
    const QString routine = QStringLiteral("PrintActiveCCCROList");
    std::optional<Hourglass> busy(std::in_place);
    // The scratch file stays from the list before: only a missing one is made.
    if (!FileExists(CCCScratchPath())) Step(routine, CreateCCCTable);
    Step(routine, ClearCCCTable);
    Step(routine, ImportCCCROList);
    // Repair-order IDs are compared without regard to case, and so are they sorted here.
    const QString query =
        QStringLiteral("SELECT roid, caryear, carmake, carmodel FROM Table1 ORDER BY roid COLLATE NOCASE, roid");
    LogExtended(QStringLiteral("Running PrintActive CCC RO List: ") + query);
    ReportJob job = ListJob(routine);
    // Bound after the layout is made, to the scratch file rather than the program database.
    job.AfterBind = [query](reporting::Layout &layout) {
        layout.DAODataControl1.DatabaseName = CCCScratchPath();
        layout.DAODataControl1.SetRecordSource(query);
        layout.Ctl<reporting::Label>(QStringLiteral("lblTitle")).SetCaption(QStringLiteral("Active CCC RO's"));
    };
    busy.reset();
    Step(routine, [&] { RunReport(job, 1, 1); });
    // After No as after the output: the rows of this list never reach another one.
    Step(routine, ClearCCCTable);
}

void PrintActiveOpenROList()
{
    const QString routine = QStringLiteral("PrintActiveOpenROList");
    std::optional<Hourglass> busy(std::in_place);
    Step(routine, ImportCCCROList);
    // Every bill 0: open repair orders and quotes alike.
    ReportJob job = ListJob(routine);
    job.Query = QStringLiteral("SELECT ROID, CarYear, CarMake, CarModel FROM Ze18ROHeader WHERE BillID = 0 ORDER BY ROID");
    LogExtended(QStringLiteral("Running PrintActive Open RO List: ") + job.Query);
    busy.reset();
    Step(routine, [&] { RunReport(job, 1, 1); });
}

} // namespace tb
