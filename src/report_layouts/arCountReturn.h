#pragma once
// The documents of a physical count and of the two returns. They print the lines of the scan
// window that saved them: while the document is generated they read that window's grid (and the
// returns its comment), so the window stays open and unchanged until the print run is over.
#include "report_layouts/ReportLayout.h"
#include <QStringList>

namespace tb {

namespace grid { class FlexGrid; }

class arGridDocument : public arBase {
public:
    // window: the scan window's name; fields: the row fields in their order.
    arGridDocument(const QString &name, const QString &window, const QStringList &fields);

protected:
    void ActiveReport_DataInitialize() override;
    void ActiveReport_FetchData(bool &eof) override;
    // Fills the fields from the grid row.
    virtual void FillRow(const grid::FlexGrid &grid, int row) = 0;
    // The calling window's grid, or a "not open" error.
    grid::FlexGrid &Grid() const;
    QString WindowText(const QString &control) const;
    // The page footer of a count or return: "<page> of <pages>" at the bottom right.
    void AddPageOfPages(double pageLeft);

private:
    QString window_;
    QStringList fields_;
    int32_t rowPosition_ = 1;
};

class arPhysical : public arGridDocument {
public:
    arPhysical();

protected:
    void ActiveReport_ReportStart() override;
    void FillRow(const grid::FlexGrid &grid, int row) override;
    void ReportFooter_Format() override;

private:
    // Both totals are exact sums of the printed four-decimal values.
    vb::Currency totalQty_, totalExtended_;
};

class arReturnDocument : public arGridDocument {
public:
    arReturnDocument(const QString &name, const QString &window, const QString &title);

protected:
    void ActiveReport_ReportStart() override;
    void FillRow(const grid::FlexGrid &grid, int row) override;
};

class arReturnToVendor : public arReturnDocument {
public:
    arReturnToVendor()
        : arReturnDocument(QStringLiteral("arReturnToVendor"), QStringLiteral("frmReturnToVendor"),
                           QStringLiteral("Return to Vendor Adjustments"))
    {
    }
};
class arReturnToInventory : public arReturnDocument {
public:
    arReturnToInventory()
        : arReturnDocument(QStringLiteral("arReturnToInventory"), QStringLiteral("frmReturnToInventory"),
                           QStringLiteral("Return to Inventory Adjustments"))
    {
    }
};

} // namespace tb
