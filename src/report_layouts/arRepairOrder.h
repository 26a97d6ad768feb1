#pragma once
// The three copies of a repair-order bill (or a quote, bill 0): the supplement (job ticket and
// invoice at list price), the shop copy (at cost) and the job-cost copy (at list price, every
// line). The masters share one design: the primary vendor, the shop, the bill and its vehicle;
// each runs its item layout as the sub-report of the bill's lines, grouped by usage location.
#include "report_layouts/ReportLayout.h"

namespace tb {

// The lines of a bill: which lines, which price and whether each line is rounded to cents.
class arRepairItems : public arDocumentItems {
public:
    enum class Kind { Supplement, Shop, JobCost };
    arRepairItems(const QString &name, Kind kind);
    Kind ItemKind() const { return kind_; }

protected:
    vb::Currency Extended() const override;

private:
    Kind kind_;
};

class arRepairItemsSupplement : public arRepairItems {
public:
    arRepairItemsSupplement() : arRepairItems(QStringLiteral("arRepairItemsSupplement"), Kind::Supplement) {}
};
class arRepairItemsShop : public arRepairItems {
public:
    arRepairItemsShop() : arRepairItems(QStringLiteral("arRepairItemsShop"), Kind::Shop) {}
};
class arRepairItemsJobCost : public arRepairItems {
public:
    arRepairItemsJobCost() : arRepairItems(QStringLiteral("arRepairItemsJobCost"), Kind::JobCost) {}
};

class arRepairOrder : public arDocumentMaster {
public:
    arRepairOrder(const QString &name, arRepairItems::Kind kind);

protected:
    void KeepKey() override;
    QString Key() const override { return roID_; }
    QString VendorID() const override { return QStringLiteral("PRIMARY"); }
    bool VendorIDLine() const override { return false; }
    QString LineQuery() const override;
    dao::Params LineParameters() const override { return {roID_, billID_}; }

private:
    arRepairItems::Kind kind_;
    QString roID_;
    int32_t billID_ = 0;
};

class arRepairOrderSupplement : public arRepairOrder {
public:
    arRepairOrderSupplement() : arRepairOrder(QStringLiteral("arRepairOrderSupplement"), arRepairItems::Kind::Supplement) {}
};
class arRepairOrderShop : public arRepairOrder {
public:
    arRepairOrderShop() : arRepairOrder(QStringLiteral("arRepairOrderShop"), arRepairItems::Kind::Shop) {}
};
class arRepairOrderJobCost : public arRepairOrder {
public:
    arRepairOrderJobCost() : arRepairOrder(QStringLiteral("arRepairOrderJobCost"), arRepairItems::Kind::JobCost) {}
};

} // namespace tb
