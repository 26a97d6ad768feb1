#pragma once
// One invoice of the shop in memory: the shop's ID, the invoice header and its items. The header
// and the items are shared, not copied: a record holds a counted reference to each and lets go of
// it when it is released or the property is set again.
#include "repair_orders/invoice/ProductHeader.h"
#include "repair_orders/invoice/ProductItem.h"
#include <cstdint>
#include <memory>
#include <vector>

namespace tb {

using ProductItems = std::vector<std::shared_ptr<ProductItem>>;

class Class1 {
public:
    int16_t ShopID() const { return shopID_; }
    void SetShopID(int16_t v) { shopID_ = v; }
    std::shared_ptr<ProductHeader> Header() const { return header_; }
    void SetHeader(std::shared_ptr<ProductHeader> v) { header_ = std::move(v); }
    std::shared_ptr<ProductItems> Items() const { return items_; }
    void SetItems(std::shared_ptr<ProductItems> v) { items_ = std::move(v); }

private:
    int16_t shopID_ = 0;
    std::shared_ptr<ProductHeader> header_;
    std::shared_ptr<ProductItems> items_;
};

} // namespace tb
