#pragma once
// A small shop for the purchase-order editor: products of two vendors, one without a vendor, an
// inactive one, a technician; the forms fixture around it, a printer that records what it is asked
// to print, a count of bad-scan alerts, and the steps a user takes in the editor.
#include "platform/forms/Form.h"
#include "platform/grid/FlexGrid.h"
#include "purchasing/frmPOCreate.h"
#include "support/FormTestHelpers.h"
#include "support/TestDatabase.h"
#include "winbase/DocumentPrinting.h"
#include <QStringList>
#include <memory>
#include <vector>

namespace tb::test {

class RecordingPrinter : public DocumentPrinter {
public:
    bool PrintPurchaseOrders(const QString &POID, uint8_t preview, uint8_t printDialog) override
    {
        calls.push_back(POID + QStringLiteral(" ") + QString::number(preview) + QStringLiteral(" ") +
                        QString::number(printDialog));
        return true;
    }
    QStringList calls;
};

class POTest : public FormsTest {
protected:
    void SetUp() override;
    void TearDown() override;

    frmPOCreate *Open();
    // Types the PO ID and the vendor as a user does, each ended with Enter.
    void Header(const QString &poid, const QString &vendor);
    // Scans a code into the scan box (the focus there first).
    void ScanIn(const QString &code);
    // The new window with the header filled and the codes scanned.
    frmPOCreate *Started(const QStringList &codes, const QString &poid = QStringLiteral("PO1"));
    QStringList Column(int col) const;
    int Lines() const { return po->grdData->Rows() - 1; }
    // One value of the first row of a query, Empty when there is none.
    vb::Variant Value(const QString &sql, const dao::Params &params = {});
    // Answers "Order Products?" and presses a save button.
    void SaveWith(forms::CommandButton *button, int answer = vb::vbYes);

    TestDatabase database;
    std::unique_ptr<LogRecorder> log;
    RecordingPrinter printer;
    int alerts = 0;
    frmPOCreate *po = nullptr;
};

} // namespace tb::test
