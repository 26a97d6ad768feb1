#pragma once
// One run of a layout: the event order, group breaks, section formatting and pagination. A main
// run fills the layout's pages; a sub-report run collects bands for the control that holds it.
#include "platform/reporting/Layout.h"
#include <array>
#include <unordered_map>
#include <utility>
#include <vector>

namespace tb::reporting {

class Engine {
public:
    // subBands null: a main run onto pages. Otherwise a sub-report run of the given width.
    Engine(Layout &layout, std::vector<Layout::Band> *subBands, double width = 0, int pageNumber = 1);
    void Execute();

private:
    using Band = Layout::Band;
    // Placed: printed, and already on the page (Format's onPage).
    enum class Outcome { Printed, Placed, Hidden, Skipped };

    void Body();
    bool Fetch();
    void DetailOccurrences();
    int FirstBreak(int rowA, int rowB) const;
    int FirstBreakUnbound(const QHash<QString, vb::Variant> &a, const QHash<QString, vb::Variant> &b) const;
    void Emit(Section *s);
    // onPage (a main run's detail and page header): a band that fits where the page stands is
    // drawn straight onto it and y advanced (Placed) instead of handed out.
    Outcome Format(Section &s, double width, std::vector<Band> &out, bool onPage = false);
    void BindControls(Section &s);
    // What Format made of a text control for its band: the text, its font and whether it fits its
    // box as it stands (then nothing more is measured), valid while the control has not changed.
    struct Shown {
        const Control *control = nullptr;
        unsigned changes = 0;
        QString text;
        ItemFont font;
        bool fits = false;
        double top = 0;   // where it stood when measured, before BeforePrint
    };
    // askedNeighbours, where given, is set when the items were fitted into the free span beside
    // the box: they then depend on what stands there, not only on the control.
    void EmitControl(const Control &c, double height, std::vector<PageItem> &items, const Shown *shown = nullptr,
                     bool *askedNeighbours = nullptr) const;
    // The free span beside a control's box on its line, for a text that must widen: never past
    // the width its section prints in.
    std::pair<double, double> FreeSpan(const Control &c) const;
    // The width a section prints in: one column's for a detail printed in columns (labels), the
    // print width's for every other.
    double PrintsIn(const Section &s) const;
    void EmitOrReuse(const Control &c, std::vector<PageItem> &items, const Shown *shown = nullptr);
    QString DisplayText(const Control &c, bool *pageCount) const;

    void Place(std::vector<Band> &bands);
    void PlaceColumn(Band &band, const Section &detail);
    void LeaveColumns();
    void Draw(Band &band, double x, double y);   // moves the band's items onto the page
    // The page's items from `first` on, laid out at (x, y) from the band's origin; "page N of M"
    // items noted for the count.
    void Settle(size_t first, double x, double y);
    void StartPage(bool withHeader = true);
    void PageHeader();
    void EndPage();
    void Finish();
    // The part of the bound rows laid out so far; < 0 for unbound rows.
    double RowsShare() const;

    Layout &L;
    std::vector<Band> *sub_;
    double width_;
    Section *reportHeader_ = nullptr, *pageHeader_ = nullptr, *detail_ = nullptr, *pageFooter_ = nullptr,
            *reportFooter_ = nullptr;
    dao::Recordset *rows_ = nullptr;  // bound data
    bool unbound_ = false;

    // Pagination state of a main run.
    bool pageOpen_ = false, pageHasBody_ = false;
    double y_ = 0, bodyBottom_ = 0, footerReserve_ = 0;
    bool inColumns_ = false;
    int col_ = 0;
    double colTop_ = 0, blockBottom_ = 0, rowHeight_ = 0;
    // Per bound box: its field and the column of the run's rows it was found at (fields are looked
    // up by name once per run, not once per row; the rows are opened once, at the run's start).
    // Kept per section, in the order of its controls.
    struct BoundColumn {
        QString field;
        int column = -1;
    };
    std::unordered_map<const Section *, std::vector<BoundColumn>> columns_;
    // What a control that shows no row's data printed last, kept while the control has not
    // changed since and its box stands where it stood: a page header's texts and rules are the
    // same on every page. The box is compared, not counted as a change, because the engine itself
    // grows and moves boxes for each band and puts them back after (a box below a grown one moves
    // by as much as that one grew, which may differ from page to page). Items fitted into the
    // space beside their box are not kept: what stands there may change.
    using Geometry = std::array<double, 8>;   // left, top, width, height, x1, y1, x2, y2
    struct Emitted {
        unsigned changes = 0;
        Geometry at{};
        std::vector<PageItem> items;
    };
    std::unordered_map<const Control *, Emitted> emitted_;
    // What Format measured of such a control, kept while it has not changed: its text and, where
    // no neighbour's text entered it (the text fits, or is a block of lines), the height it needs.
    // A page header's formatted date and address block are made and measured once, not per page.
    struct Measured {
        unsigned changes = 0;
        bool valid = false, needKnown = false;
        QString text;
        ItemFont font;
        bool fits = false;
        double need = 0;
    };
    std::unordered_map<const Control *, Measured> measured_;
    // Where the "page N of M" items went (page, item): the count is filled in at the end.
    std::vector<std::pair<size_t, size_t>> pageCounts_;
    // The item lists of the last bands drawn, emptied: the next bands fill them instead of new
    // ones (a page break formats the page's footer and header while a detail band waits).
    std::vector<std::vector<PageItem>> spares_;
    std::vector<Band> detailBands_;
    // Format's texts of the section it formats, by the controls' positions (Format never runs
    // inside itself).
    std::vector<Shown> shown_;
};

} // namespace tb::reporting
