#pragma once
// A shop for the repair-order editor: products (one inactive, one short of stock, IDs that sort
// as numbers), two usage locations, a technician logged in, a fixed "today"; the editor opened as
// the quick-invoice launcher opens it, and what the grid and the stored lines hold.
#include "platform/system/Clock.h"
#include "repair_orders/editor/frmROEdit.h"
#include "support/FormTestHelpers.h"
#include "support/OtherProcess.h"
#include "support/QuietStatusSink.h"
#include "support/TestDatabase.h"
#include "winbase/DocumentPrinting.h"
#include <QStringList>
#include <memory>

namespace tb::test {

// The report library's printer as the repair-order windows reach it: each call as
// "<ID> <bill> <preview><dialog><bill 0 allowed>".
class RecordingROPrinter : public DocumentPrinter {
public:
    bool PrintPurchaseOrders(const QString &, uint8_t, uint8_t) override { return false; }
    bool PrintRepairOrders(const QString &roID, int32_t billID, uint8_t preview, uint8_t printDialog,
                           bool allowBill0) override
    {
        calls << QStringLiteral("%1 %2 %3%4%5").arg(roID).arg(billID).arg(preview).arg(printDialog).arg(allowBill0 ? 1 : 0);
        return true;
    }
    QStringList calls;
};

// Another workstation that starts to read once a bill's close has run inside the print's
// transaction, before that transaction commits (the close's hourglass going off is the moment):
// the commit then cannot go through while this lives.
class ReaderAfterTheClose : public QuietStatusSink {
public:
    explicit ReaderAfterTheClose(const QString &path) : path_(path), previous_(CurrentStatusSink()) { SetStatusSink(this); }
    ~ReaderAfterTheClose() override { SetStatusSink(previous_); }
    void SetHourglass(bool on) override
    {
        if (on || other) return;
        other = std::make_unique<OtherProcess>(path_);
        other->Run("BEGIN; SELECT COUNT(*) FROM Ze18Class;");
    }
    std::unique_ptr<OtherProcess> other;

private:
    QString path_;
    StatusSink *previous_;
};

class ROEditTest : public FormsTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // Loaded, KeepWindowOpen as given, ShowItem(id, bill), shown.
    frmROEdit *Open(const QString &id = QString(), int32_t bill = 0, bool keepOpen = false);
    // A new repair order "A100" with the scan box focused, ready for scans.
    frmROEdit *OpenA100(bool keepOpen = false);
    // Scans into the editor's scan box as the wedge does: the code, then Enter.
    void ScanCode(const QString &code);
    // The grid rows: "product@location x quantity", in grid order.
    QStringList GridLines() const;
    // The stored lines of a bill: "product@location x quantity", in product ID order.
    QStringList StoredLines(const QString &roid, int32_t bill = 0);
    // A header row (status 0 open, 1 quote, 99 printed) and a line on it.
    void AddHeader(const QString &roid, int32_t bill, int32_t status, const QString &vin = QString());
    void AddLine(int32_t detailID, const QString &roid, int32_t bill, const QString &product, float qty,
                 const QString &location = QString());
    // Selects a data row of the editor's grid as a click on it does.
    void ClickRow(int row, bool twice = false);
    // A click (or double click) on a cell of any grid.
    static void ClickCell(grid::FlexGrid *g, int row, int col, bool twice = false);
    // The bad-scan sound plays so far.
    int Alerts() const { return alerts_; }
    vb::Variant OnHand(const QString &productID);
    int LedgerRows();

    TestDatabase database;
    std::unique_ptr<LogRecorder> log;
    sys::FakeClock clock{QDateTime(QDate(2024, 6, 15), QTime(9, 30, 0))};
    frmROEdit *editor = nullptr;

private:
    int alerts_ = 0;
};

} // namespace tb::test
