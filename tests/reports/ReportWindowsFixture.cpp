/*
 * Surrounds each report window test with two vendors, a fixed clock and a log recorder, then
 * undoes the global changes. Tear-down closes with the clock, which points at a member of the
 * fixture and must not outlive it. Restoring the catalogue lets a test replace its entries freely.
 */
#include "ReportWindowsFixture.h"

#include "core/ModSettings.h"
#include "core/zModCmdLine.h"
#include "core/zModLog.h"
#include "dialogs/DialogWindows.h"
#include "platform/forms/Controls.h"
#include "platform/grid/FlexGrid.h"

namespace tb::test {

void ReportWindowsFixture::SetUp()
{
    database.Db().Execute("INSERT INTO Ze18Vendor (VendorID, VendorName) VALUES ('ACME', 'Acme Supply'), "
                          "('BESTCO', 'Best, and Co')");
    sys::SetClock(&clock);
    RegisterDialogWindows();
    RegisterReportWindows();
    log = std::make_unique<TestLog>(database.Folder().File(QStringLiteral("tallybay.log")));
}

void ReportWindowsFixture::TearDown()
{
    FormsTest::TearDown();
    frmReports::RestoreCatalogue();
    blnCmdShutdown = false;
    log.reset();
    sys::SetClock(nullptr);
}

QStringList ReportWindowsFixture::LogMessages() const
{
    return LogRecorder::Messages(log->History + log->Errors);
}

frmReports *ReportWindowsFixture::OpenCatalogue(const QString &select)
{
    auto *f = static_cast<frmReports *>(forms::Forms::ByName(QStringLiteral("frmReports")));
    f->Show();
    ProcessEvents();
    if (!select.isEmpty()) {
        const int row = f->grdData->FindRow(select, f->grdData->FixedRows(), 1, true);
        // EXPECT rather than ASSERT, because a fatal assertion cannot be used in a function that
        // returns a value. The searched column 1 holds the report names.
        EXPECT_GT(row, 0) << select.toStdString();
        f->grdData->SetRow(row);
    }
    return f;
}

void ReportWindowsFixture::ClickButton(forms::Form *f, const char *name)
{
    auto *b = f->findChild<forms::CommandButton *>(QString::fromLatin1(name));
    ASSERT_NE(b, nullptr) << name;
    Click(b);
}

} // namespace tb::test
