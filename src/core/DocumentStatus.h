#pragma once
// The values of the Status columns of repair orders, purchase orders and products, as the lookup
// tables ZE18ROStatus, ZE18POStatus and ZE18ProductStatus name them. An SQL text that selects,
// orders or writes by status binds one of these as a parameter ("WHERE Status = ?", {kROPrinted}),
// so a status value is written once, here. A product whose Status is blank counts as active.
#include <cstdint>

namespace tb {

enum ROStatus : int32_t {   // Ze18ROHeader.Status
    kROOpen = 0,
    kROQuote = 1,
    kROPrinted = 99,        // billed: the bill's lines are booked and the order is closed
};

enum POStatus : int32_t {   // Ze18POHeader.Status
    kPOCreation = 0,        // being written, not yet sent
    kPOOpen = 10,           // sent, awaiting receipt
    kPOClosed = 99,         // received in full or closed by the user
};

enum ProductStatus : int32_t {   // Ze18Product.Status
    kProductActive = 0,
    kProductInactive = 99,
};

} // namespace tb
