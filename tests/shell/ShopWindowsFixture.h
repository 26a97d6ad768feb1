#pragma once
// The line windows opened as technician T1 uses them, no log-in asked: the bill editors on a new
// repair order, the purchase-order editor and receiving on a stored order.
#include "LauncherFixture.h"

#include "repair_orders/editor/ROEditorBase.h"

#include <utility>
#include <vector>

namespace tb::test {

class ShopWindowsFixture : public LauncherFixture {
protected:
    void SetUp() override
    {
        LauncherFixture::SetUp();
        bytReqLoginRO = bytReqLoginPO = bytReqLoginProdMain = bytReqLoginReport = 0;
        strCurrentTechID = QStringLiteral("T1");
    }
    void TearDown() override
    {
        strCurrentTechID.clear();
        LauncherFixture::TearDown();
    }

public:
    // A stored purchase order from `vendor` of the products (ID, name), eleven of each ordered,
    // none received.
    void StoreOrder(const QString &poid, int status, const QString &vendor,
                    const std::vector<std::pair<QString, QString>> &products)
    {
        dao::Database &d = db.Db();
        d.Execute("INSERT INTO Ze18POHeader (POID, VendorID, PODate, TechID, Status, DateUpdated) VALUES "
                  "(?, ?, '2024-03-05 10:00:00', 'T1', ?, '2024-03-05 10:00:00')",
                  {poid, vendor, status});
        int detail = 0;
        for (const auto &[id, name] : products)
            d.Execute("INSERT INTO Ze18PODetail (PODetailID, POID, ProductID, ProductName, ProductReorderUnit, "
                      "ProductReorderQty, QtyOrdered, QtyReceived, QtyBackOrder, ProductUnitCost, ProductUnitList, "
                      "ProductCost) VALUES (?, ?, ?, ?, 'CASE', 12, 11, 0, 11, ?, ?, ?)",
                      {++detail, poid, id, name, vb::Currency::FromDouble(1234.5678), vb::Currency::FromDouble(2345.67),
                       vb::Currency::FromDouble(14814.81)});
    }
    // Opened as the purchase-order list opens a stored order.
    template <class W> W *OpenOn(const char *window, const QString &poid)
    {
        auto *w = dynamic_cast<W *>(forms::Forms::ByName(QString::fromLatin1(window)));
        EXPECT_TRUE(w);
        if (!w) return nullptr;
        w->InitForm(poid);
        w->Show();
        ProcessEvents();
        return w;
    }
};

// The bill editor the launcher opened ("frmROEdit", "frmQuote"), on a new repair order.
inline ROEditorBase *NewBill(const char *window, const QString &roid)
{
    auto *editor = dynamic_cast<ROEditorBase *>(forms::Forms::Find(QString::fromLatin1(window)));
    if (!editor) return nullptr;
    editor->txtItemID->SetFocus();
    TypeText(editor->txtItemID, roid);
    PressKey(editor->txtItemID, Qt::Key_Return);
    ProcessEvents();
    return editor;
}

} // namespace tb::test
