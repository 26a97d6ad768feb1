#pragma once
// The repair-order shop with the quote editor opened on a bill, its grid and stored rows read back.
#include "ROEditFixture.h"

#include "core/ModDB.h"
#include "platform/forms/Controls.h"
#include "repair_orders/quote/frmQuote.h"

namespace tb::test {

class QuoteFixture : public ROEditTest {
protected:
    frmQuote *OpenQuote(const QString &id = QString(), int32_t bill = 0)
    {
        quote = forms::Forms::Get<frmQuote>();
        quote->ShowItem(id, bill);
        quote->Show();
        ProcessEvents();
        return quote;
    }
    int32_t StoredStatus(const QString &roid, int32_t bill = 0)
    {
        return GetDBField("Ze18ROHeader", "ROID = ? AND BillID = ?", "Status", {roid, bill}).ToInteger();
    }
    // The quote's grid rows: "product x quantity = ext" (as shown), in grid order.
    QStringList QuoteRows() const
    {
        QStringList out;
        const grid::FlexGrid *g = quote->grdData;
        for (int r = 1; r < g->Rows(); ++r)
            out << g->TextMatrix(r, ROEditorBase::colProductID) + QStringLiteral(" x ") +
                       g->TextMatrix(r, ROEditorBase::colQty) + QStringLiteral(" = ") +
                       g->Cell(grid::flexcpTextDisplay, r, ROEditorBase::colExt).ToString();
        return out;
    }
    void ScanQuote(const QString &code)
    {
        Scan(quote->txtBarcode, code);
        ProcessEvents();
    }
    frmQuote *quote = nullptr;
};

} // namespace tb::test
