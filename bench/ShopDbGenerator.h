#pragma once
// A generated shop database for benchmarks: the real schema and lookup rows, then products with
// vendors, classes and barcodes, repair orders with lines, purchase orders with lines and ledger
// rows, all deterministic so runs compare. Written with plain SQLite in one transaction, so making
// a 100 000-product, 1 000 000-ledger-row shop takes seconds.
#include <QString>
#include <QtGlobal>

namespace tb::bench {

struct ShopSize {
    int products = 100000;
    int vendors = 50;
    int classes = 40;
    int repairOrders = 20000;      // closed bills, linesPerRepairOrder lines each
    int linesPerRepairOrder = 5;
    int purchaseOrders = 2000;
    int linesPerPurchaseOrder = 10;
    int ledgerRows = 1000000;
};

// Replaces any file at `path` with a new shop database of that size.
void GenerateShopDatabase(const QString &path, const ShopSize &size = ShopSize());

// The same shop, then more ledger rows (later days, same products) until the file holds at least
// `targetBytes`: for the benchmarks that measure a file of a given size.
void GenerateShopDatabaseOfBytes(const QString &path, qint64 targetBytes, const ShopSize &size = ShopSize());

// Product n's ID as the generator writes it: mostly numbers, some with letters ("1234", "1234A").
QString GeneratedProductID(int n);

} // namespace tb::bench
