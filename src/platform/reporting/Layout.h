#pragma once
// The base of every report layout (arXxx): a design of page set-up, sections and controls, one
// data control, and the event handlers the engine calls while it lays the rows out page by page.
//
// Order of one run: the data is opened on its first row; ReportStart; DataInitialize; then per row:
// FetchData, the group headers that open, the detail (its Format runs even when it is hidden), the
// group footers that close (they see the last row of their group); page headers and footers at
// page breaks; after the last row the report footer, then ReportEnd. An error stops the run: the
// Error event is called and the error is thrown on to the caller as a vb::Error. A run that the
// watcher of a long run stops (RunProgress.h) throws RunStopped and keeps no pages.
#include "platform/dao/DataControl.h"
#include "platform/reporting/Page.h"
#include "platform/reporting/Section.h"
#include "platform/vb/VbError.h"
#include <QHash>
#include <QString>
#include <memory>
#include <vector>

namespace tb::reporting {

enum class Orientation { Portrait, Landscape };

struct PageSettings {
    double PaperWidth = 12240, PaperHeight = 15840;   // Letter, twips, as held in portrait
    Orientation Orient = Orientation::Portrait;
    double LeftMargin = 500, RightMargin = 500, TopMargin = 500, BottomMargin = 500;
    double PrintWidth = 11240;
};

// The printer settings the run hands to the printer output.
struct PrinterSettings {
    int Copies = 1;
    QString PrinterName;                    // empty: the default printer
    QString OutputFileName;                 // set: print into this PDF file instead of a printer
    QString DocumentName;
};

struct Group {
    Section *Header = nullptr;
    Section *Footer = nullptr;
};

class Layout {
public:
    explicit Layout(const QString &name);
    virtual ~Layout();
    Layout(const Layout &) = delete;
    Layout &operator=(const Layout &) = delete;

    const QString &Name() const { return name_; }
    QString Caption;                         // the document caption, shown by the preview window
    PrinterSettings Printer;

    // Page set-up (design values while not running, run values during a run).
    const PageSettings &PageSetup() const { return page_; }
    void SetOrientation(Orientation o);
    void SetMargins(double left, double right, double top, double bottom);
    void SetPrintWidth(double twips);
    void SetPaperSize(double width, double height);
    double PaperWidth() const;               // after orientation
    double PaperHeight() const;
    double PrintWidth() const { return page_.PrintWidth; }

    // Design. Sections print by kind; groups nest in the order they are added (first = outermost).
    Section &AddSection(SectionKind kind, const QString &name);
    Group AddGroup(const QString &headerName, const QString &footerName, const QString &groupField = QString());
    Section &Sections(const QString &name) const;           // raises 3265 when unknown
    Section *FindSection(const QString &name) const;
    Control &Controls(const QString &name) const;           // across all sections; raises 3265
    template <class T> T &Ctl(const QString &name) const
    {
        if (auto *c = dynamic_cast<T *>(&Controls(name))) return *c;
        throw vb::Error(vb::errTypeMismatch, QStringLiteral("Type mismatch"));
    }
    const std::vector<Group> &Groups() const { return groups_; }

    // The rows of a bound layout: a query on a database file, read whole at the start of each run.
    dao::DataControl DAODataControl1;

    // Unbound rows: DataInitialize declares the field names, FetchData fills them per row.
    void AddField(const QString &name);
    vb::Variant &Fields(const QString &name);                // raises 3265 when not declared
    bool HasFields() const { return !fieldNames_.isEmpty(); }

    // The value a bound control shows: the named column of the current row (unbound: the field).
    vb::Variant DisplayValue(const QString &field) const;
    // The same by reference, for binding: valid until the rows or fields change. A bound layout
    // finds the field's column once (`column` < 0: look it up and keep it there).
    const vb::Variant &BoundValue(const QString &field, int &column) const;

    // Runs the layout: fresh pages, state reset from the design. Throws vb::Error after Error.
    void Run();
    const Document &Pages() const { return doc_; }
    // The barcodes of the last run left out because their box cannot hold their code at the
    // narrowest module a printer prints whole: their values, in the order they were met.
    const QStringList &RefusedBarcodes() const { return refusedBarcodes_; }
    // The barcodes of the last run the encoder could not encode (a character the code has no bars
    // for), left out: their values, in the order they were met.
    const QStringList &UnencodableBarcodes() const { return unencodableBarcodes_; }
    // A layout that encodes its own codes adds the values its encoder refused.
    void NoteUnencodableBarcode(const QString &value) { unencodableBarcodes_ << value; }
    bool IsRunning() const { return running_; }
    int PageNumber() const { return pageNumber_; }           // the page being laid out, from 1

    // Engine internals used by sub-report controls.
    struct Band {
        double Height = 0;
        std::vector<PageItem> Items;     // x from the left of the band's area, y from its top
    };
    std::vector<Band> RunAsSubReport(double width, int pageNumber);

protected:
    virtual void ActiveReport_ReportStart() {}
    virtual void ActiveReport_DataInitialize() {}
    virtual void ActiveReport_FetchData(bool &eof) { (void)eof; }
    virtual void ActiveReport_ReportEnd() {}
    virtual void ActiveReport_Error(int Number, const QString &Description, int Scode, const QString &Source,
                                    const QString &HelpFile, int HelpContext, bool &CancelDisplay)
    {
        (void)Number; (void)Description; (void)Scode; (void)Source; (void)HelpFile; (void)HelpContext;
        (void)CancelDisplay;
    }
    // Section events: by default dispatched by the section's name to the handlers below.
    virtual void OnFormat(Section &s);
    virtual void OnBeforePrint(Section &s);
    virtual void OnAfterPrint(Section &s);

    virtual void ReportHeader_Format() {}
    virtual void PageHeader_Format() {}
    virtual void GroupHeader1_Format() {}
    virtual void GroupHeader2_Format() {}
    virtual void GroupHeader3_Format() {}
    virtual void Detail_Format() {}
    virtual void GroupFooter1_Format() {}
    virtual void GroupFooter2_Format() {}
    virtual void GroupFooter3_Format() {}
    virtual void PageFooter_Format() {}
    virtual void ReportFooter_Format() {}
    virtual void Detail_BeforePrint() {}
    virtual void Detail_AfterPrint() {}

private:
    friend class Engine;
    friend class Control;
    friend class Section;
    void ResetToDesign();

    QString name_;
    PageSettings page_, pageDesign_;
    std::vector<std::unique_ptr<Section>> sections_;
    std::vector<Group> groups_;
    QStringList fieldNames_;
    QHash<QString, vb::Variant> fields_;          // keys in lower case
    QHash<QString, vb::Variant> shownFields_;     // unbound rows: the row the bound controls show
    bool useShownFields_ = false;
    bool running_ = false;
    int pageNumber_ = 0;
    Document doc_;
    QStringList refusedBarcodes_;
    QStringList unencodableBarcodes_;
};

} // namespace tb::reporting
