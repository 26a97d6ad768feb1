#pragma once
// A shop for the count and return windows: P1 (barcodes "111" and "111B", 15 on hand, cost 2.50),
// P2 "Filler" ("222", cost 10.00), P3 (12 units per order unit, 40 on hand), P4 (no units per
// order unit, 40 on hand), P5 whose ID is P6's barcode, the inactive P9; vendors ACME and PRIMARY;
// technician T1 logged in; the clock at 5 January 2024 2:05:09 PM. The documents go to a recording
// printer unless a test installs the real one.
#include "counts_returns/ScanListWindow.h"
#include "platform/system/Clock.h"
#include "support/FormTestHelpers.h"
#include "support/TestDatabase.h"
#include "winbase/DocumentPrinting.h"
#include <QStringList>
#include <memory>

namespace tb::test {

class RecordingDocuments : public DocumentPrinter {
public:
    QStringList calls;   // "PrintPhysical: <lines as the grid held them>"
    bool PrintPurchaseOrders(const QString &, uint8_t, uint8_t) override { return false; }
    bool PrintPhysical(uint8_t preview, uint8_t printDialog) override;
    bool PrintReturnToVendor(uint8_t preview, uint8_t printDialog) override;
    bool PrintReturnToInventory(uint8_t preview, uint8_t printDialog) override;

private:
    bool Record(const QString &routine, const QString &window, uint8_t preview, uint8_t printDialog);
};

class CountsTest : public FormsTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // The window loaded and shown, the scan box focused.
    template <class W> W *Open()
    {
        W *w = forms::Forms::Get<W>();
        w->Show();
        ProcessEvents();
        w->txtBarcode->SetFocus();
        ProcessEvents();
        window = w;
        return w;
    }
    void ScanCode(const QString &code);
    // The grid's lines: "key x quantity", in grid order.
    QStringList Lines() const;
    // The lines with every column, tab-separated.
    QStringList Cells() const;
    // A ledger row of the product: "type old->new adj vendor tech comment".
    QStringList Ledger(const QString &productID);
    double OnHand(const QString &productID);
    int Alerts() const { return alerts_; }
    void SelectLine(int row);

    TestDatabase database;
    std::unique_ptr<LogRecorder> log;
    sys::FakeClock clock{QDateTime(QDate(2024, 1, 5), QTime(14, 5, 9))};
    RecordingDocuments documents;
    ScanListWindow *window = nullptr;

private:
    int alerts_ = 0;
};

} // namespace tb::test
