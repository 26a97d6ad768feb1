#pragma once
// What every layout of the program shares: the shop's company block, the error event, null-safe
// column and value reads, the money format, the design helpers (labels, boxes, headings, rules)
// and today's date; the standard header and page footer of a listing report; and the
// document pair of a master that prints one document's header and an item layout that prints its
// lines and their total (purchase order, repair-order copies).
#include "platform/dao/Database.h"
#include "platform/reporting/Layout.h"
#include "platform/reporting/ReportControls.h"
#include "platform/vb/Currency.h"
#include "platform/vb/Variant.h"
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

namespace tb {

// The shop profile as the layouts print it: "Your Company Name Here" without a company name,
// otherwise four CR LF separated lines: name, street, "City  ST  ZIP", phone (used as stored).
QString CompanyHeaderText();
// The narrow bar of a barcode from the [Barcode] size setting (0 normal, 1 double, ...).
void ApplyBarcodeSize(reporting::Barcode &barcode);
// "$ " + the value formatted "###,###,###,##0.00": "$ 1,234.50", "$ -2.00".
QString DocumentMoney(vb::Currency value);
// The width a date with its time ("12/31/2024 11:59:59 PM") takes on one line in the listings'
// 10-point text, with a little to spare.
constexpr double kDateTimeWidth = 2340;

// A line's amount: the quantity times the unit value, rounded once to cents with halves upward
// (Null and Empty read as 0). The same rule as every window's line amount, so a printed line, its
// total and the editor's figures agree.
vb::Currency LineAmount(const vb::Variant &qty, const vb::Variant &unit);

// One Print of several runs (the copies of a bill or a quote, each a layout of its own) tells
// each refusal once: while one lives, a box after a run (a barcode left out) whose text a run
// before it already showed is not shown again; the log still has each run's line. Scopes nest,
// the outermost counts.
class RefusalsToldOnce {
public:
    RefusalsToldOnce();
    ~RefusalsToldOnce();
    RefusalsToldOnce(const RefusalsToldOnce &) = delete;
    RefusalsToldOnce &operator=(const RefusalsToldOnce &) = delete;
    // Whether the box of `text` is to be shown: always without a scope, else its first time in it.
    static bool FirstTime(const QString &text);

private:
    QStringList told_;
    bool owner_ = false;
};

// The base of every layout of the program.
class arBase : public reporting::Layout {
public:
    using Layout::Layout;

    // The listings' money format ("1,234.50") and an amount in it.
    static inline const QString kMoney = QStringLiteral("###,###,###,##0.00");
    static QString MoneyText(vb::Currency value);
    // A value read as a number or an amount: Null and Empty read as 0.
    static double NumberOf(const vb::Variant &value);
    static vb::Currency CurrencyOf(const vb::Variant &value);

protected:
    // "Reporting Error in <name> - <number> - <description>": logged (with " - RecordSource: " and
    // the query when the layout is bound) and shown under "Reporting Error". Its own failures are
    // skipped, so the report's error always reaches its caller.
    void ActiveReport_Error(int Number, const QString &Description, int Scode, const QString &Source,
                            const QString &HelpFile, int HelpContext, bool &CancelDisplay) override;
    // After the run: a barcode that its space cannot hold at the narrowest module a printer prints
    // whole was left out (RefusedBarcodes); the user is told once per run, titled "Barcode too
    // large", with the advice given (the layouts' own ReportEnd call it with theirs). A barcode the
    // encoder could not encode (UnencodableBarcodes) was left out too: it is named in the log and a
    // box titled "Barcode Error" first. Within one Print of several copies each box comes once
    // (RefusalsToldOnce).
    void ActiveReport_ReportEnd() override;
    void TellRefusedBarcodes(const QString &advice);
    // True while the data control has a current row.
    bool HasRow() const;
    // A column of the current row, null read as empty.
    vb::Variant Column(const QString &name) const;
    QString ColumnText(const QString &name) const;
    static QDateTime Today();

    // Design helpers: a control placed in twips with the given style.
    static reporting::Label &AddLabel(reporting::Section &s, const QString &name, const QString &caption, double left,
                                      double top, double width, double height = 270, bool bold = false,
                                      reporting::Alignment align = reporting::Alignment::Left);
    static reporting::TextBox &AddBox(reporting::Section &s, const QString &name, const QString &dataField,
                                        double left, double top, double width, double height = 270,
                                        reporting::Alignment align = reporting::Alignment::Left);
    // A column heading: a one-line text box (270 high) with its text.
    static reporting::TextBox &Heading(reporting::Section &s, const QString &name, const QString &text, double left,
                                       double top, double width,
                                       reporting::Alignment align = reporting::Alignment::Left, bool bold = false);
    static reporting::Line &AddRule(reporting::Section &s, const QString &name, double x1, double x2, double y);
    static reporting::Label &AddTitle(reporting::Section &s, const QString &caption, double left, double top,
                                      double width, double height);
    // The page number box (and the "Page" label before it).
    static void AddPageNumber(reporting::Section &s, double labelLeft, double fieldLeft, const QString &label = "Label1",
                              const QString &field = "Field11");
};

// A listing report or sheet: the company block, today's date, the title and the selection line
// at the top of every page, "Page" and the page number at the bottom left.
class arListing : public arBase {
public:
    arListing(const QString &name, const QString &title, reporting::Orientation orientation, double printWidth,
              double pageHeaderHeight, bool withFilter = true);

protected:
    void ActiveReport_ReportStart() override;
    // The vendor reports: the title's design caption + " [Vendor = " + the first row's VendorID +
    // "]", in every run; without a row (or a readable column) the vendor stays empty.
    void AppendVendorToTitle();
    reporting::Section &PageHeader() const { return Sections(QStringLiteral("PageHeader")); }
    reporting::Section &Detail() const { return Sections(QStringLiteral("Detail")); }
    reporting::Section &PageFooter() const { return Sections(QStringLiteral("PageFooter")); }
};

// The lines of a document inside its master: a keyless group of column headings and "Total:",
// one detail per line whose extended value is shown in lblExtended and added to the total.
class arDocumentItems : public arBase {
public:
    explicit arDocumentItems(const QString &name);

protected:
    void ActiveReport_ReportStart() override;
    void ActiveReport_FetchData(bool &eof) override;
    void GroupFooter1_Format() override;
    // The extended value of the current line.
    virtual vb::Currency Extended() const = 0;
    // A numeric column of the current line; null reads as 0.
    double Number(const QString &column) const;

    reporting::Section &Header() const { return Sections(QStringLiteral("GroupHeader1")); }
    reporting::Section &Detail() const { return Sections(QStringLiteral("Detail")); }
    reporting::Section &Footer() const { return Sections(QStringLiteral("GroupFooter1")); }

private:
    vb::Currency total_;
};

// A document's header row with its lines in the sub-report SubItems.
class arDocumentMaster : public arBase {
public:
    using ItemFactory = std::function<std::unique_ptr<arDocumentItems>()>;
    // companyLabel: the label that gets the company block; the key column is kept per row.
    arDocumentMaster(const QString &name, const QString &companyLabel, ItemFactory items);

protected:
    void ActiveReport_ReportStart() override;
    void ActiveReport_FetchData(bool &eof) override;
    void PageHeader_Format() override;
    void Detail_Format() override;
    void PageFooter_Format() override;
    void ActiveReport_ReportEnd() override;

    // The row's key, kept at each fetch.
    virtual void KeepKey() = 0;
    virtual QString Key() const = 0;
    // The vendor whose address the page header shows, and whether with its ID line.
    virtual QString VendorID() const = 0;
    virtual bool VendorIDLine() const = 0;
    // The line query of the kept key, values as "?".
    virtual QString LineQuery() const = 0;
    virtual dao::Params LineParameters() const = 0;

    // The page footer of a document: the key's barcode, "Page" and the page number.
    void AddDocumentFooter();

private:
    QString companyLabel_;
    ItemFactory items_;
};

} // namespace tb
