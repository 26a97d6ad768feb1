#pragma once
// The report windows and their prompts: a shop database with only two vendors, the fake clock at
// 2024-03-15 14:30:05, the report windows registered with the pickers, and the log recorded.
// PrintingShopFixture builds on it the shop that documents and reports are printed from.
#include "platform/system/Clock.h"
#include "reports/frmReports.h"
#include "support/FormTestHelpers.h"
#include "support/TestDatabase.h"
#include <memory>

namespace tb::test {

class ReportWindowsFixture : public FormsTest {
public:
    // Clicks a named button of a window.
    static void ClickButton(forms::Form *f, const char *name);

protected:
    void SetUp() override;
    void TearDown() override;
    // The messages of the log lines written so far.
    QStringList LogMessages() const;
    // Opens the catalogue and selects the row of the named report.
    frmReports *OpenCatalogue(const QString &select = QString());
    TestDatabase database;
    sys::FakeClock clock{QDateTime(QDate(2024, 3, 15), QTime(14, 30, 5))};
    std::unique_ptr<LogRecorder> log;
};

} // namespace tb::test
