/*
 * Keeps each value of an invoice line behind its own getter and setter, with no checks and no link
 * between them; Class1 holds these items by shared pointer, so a change made through one holder
 * shows in the others.
 */
#pragma once
// One item of an invoice in memory: the product, its quantities and its price and cost. Plain
// values only.
#include "platform/vb/Currency.h"
#include <QString>
#include <cstdint>

namespace tb {

class ProductItem {
public:
    int16_t ItemID() const { return itemID_; }
    void SetItemID(int16_t v) { itemID_ = v; }
    int16_t LineNumber() const { return lineNumber_; }
    void SetLineNumber(int16_t v) { lineNumber_ = v; }
    QString ProductID() const { return productID_; }
    void SetProductID(const QString &v) { productID_ = v; }
    QString ProductName() const { return productName_; }
    void SetProductName(const QString &v) { productName_ = v; }
    QString UOM() const { return uom_; }
    void SetUOM(const QString &v) { uom_ = v; }
    int16_t Qty() const { return qty_; }
    // Whole numbers only, -32768 to 32767: a float quantity of 2.5 passed here is cut to 2.
    void SetQty(int16_t v) { qty_ = v; }
    int16_t BOQty() const { return boQty_; }
    void SetBOQty(int16_t v) { boQty_ = v; }
    vb::Currency Price() const { return price_; }
    void SetPrice(vb::Currency v) { price_ = v; }
    vb::Currency Cost() const { return cost_; }
    void SetCost(vb::Currency v) { cost_ = v; }

private:
    // Zeroed here because a plain integer member would otherwise start indeterminate.
    int16_t itemID_ = 0, lineNumber_ = 0;
    QString productID_, productName_, uom_;
    int16_t qty_ = 0, boQty_ = 0;
    vb::Currency price_, cost_;
};

} // namespace tb
