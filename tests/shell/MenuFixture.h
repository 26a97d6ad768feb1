#pragma once
// The real main menu on a fresh test database with a fixed "today" (2024-06-15), its settings put
// back afterwards; repair orders are added as the summary reads them.
#include "core/ModSettings.h"
#include "platform/forms/Form.h"
#include "platform/system/Clock.h"
#include "shell/frmMenu.h"
#include "support/FormTestHelpers.h"
#include "support/TestDatabase.h"

#include <QStringList>
#include <memory>
#include <vector>

namespace tb::test {

struct ROLine {
    const char *tech;
    double qty, cost, list;
};

class MenuFixture : public FormsTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // The menu loaded and shown inside the main window.
    frmMenu *Menu();
    // The menu becomes the active window again (another window was active meanwhile).
    void Activate();
    // A repair order with its lines; printed (status 99) when `printed` is valid.
    void AddRO(const QString &roid, const QDateTime &printed, const std::vector<ROLine> &lines);
    // The texts of rows 1.. of one grid column.
    static QStringList Column(const grid::FlexGrid *g, int col);
    // A double under the name, loaded and shown like a real window; unregistered afterwards.
    forms::Form *Double(const QString &name);

    TestDatabase db;
    std::unique_ptr<LogRecorder> log;
    sys::FakeClock clock{QDateTime(QDate(2024, 6, 15), QTime(9, 30, 0))};

private:
    struct Saved {
        uint8_t showTechInvoice, showQuote, useCCC, remote, ro, po, prod, report;
        QString logFile;
    } saved_{};
    int nextLine_ = 1;
    QStringList registered_;
    std::vector<std::unique_ptr<forms::Form>> doubles_;
};

} // namespace tb::test
