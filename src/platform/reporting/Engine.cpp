// One run of a layout: the event order, group breaks, detail repeats and pagination. How one
// section is formatted into bands is in EngineFormat.cpp.
#include "platform/reporting/Engine.h"
#include "platform/forms/Twips.h"
#include "platform/reporting/Barcode.h"
#include "platform/reporting/Expression.h"
#include "platform/reporting/OutputFormat.h"
#include "platform/reporting/RunProgress.h"
#include "platform/reporting/TextFit.h"
#include "platform/dao/DaoError.h"
#include "platform/vb/ErrorText.h"
#include "platform/vb/VbError.h"
#include <QFontMetricsF>
#include <algorithm>
#include <exception>

namespace tb::reporting {

namespace {

// An error the layout's Error event has already seen; enclosing runs pass it on unreported.
struct ReportedError : vb::Error {
    using vb::Error::Error;
};

vb::Error CurrentError()
{
    try {
        throw;
    } catch (const vb::Error &e) {
        return vb::Error(e.Number, e.Description);
    } catch (const dao::Error &e) {
        return vb::Error(e.Number, e.Description);
    } catch (const std::exception &e) {
        return vb::Error(vb::errInvalidCall, QString::fromLocal8Bit(e.what()));
    } catch (...) {
        return vb::Error(vb::errInvalidCall, QStringLiteral("Unknown error in the report engine."));
    }
}

bool SameKey(const vb::Variant &a, const vb::Variant &b)
{
    const bool an = a.IsNull() || a.IsEmpty(), bn = b.IsNull() || b.IsEmpty();
    if (an || bn) return an == bn;
    // Groups break as the database compares: text without regard to case.
    return a.ToString().compare(b.ToString(), Qt::CaseInsensitive) == 0;
}

constexpr int kMaxRepeats = 100000;      // a detail that never asks for the next row

} // namespace

Engine::Engine(Layout &layout, std::vector<Layout::Band> *subBands, double width, int pageNumber)
    : L(layout), sub_(subBands), width_(width)
{
    if (sub_) L.pageNumber_ = pageNumber;
}

void Engine::Execute()
{
    L.ResetToDesign();
    if (sub_) L.pageNumber_ = std::max(1, L.pageNumber_);
    if (!sub_) L.doc_ = Document();
    L.refusedBarcodes_.clear();
    L.unencodableBarcodes_.clear();
    L.running_ = true;
    // The fitted texts' plans, kept for the run (a sub-report's run shares its master's).
    const FitRun fitting;
    try {
        for (const auto &s : L.sections_) {
            switch (s->Kind()) {
            case SectionKind::ReportHeader: if (!reportHeader_) reportHeader_ = s.get(); break;
            case SectionKind::PageHeader: if (!pageHeader_) pageHeader_ = s.get(); break;
            case SectionKind::Detail: if (!detail_) detail_ = s.get(); break;
            case SectionKind::PageFooter: if (!pageFooter_) pageFooter_ = s.get(); break;
            case SectionKind::ReportFooter: if (!reportFooter_) reportFooter_ = s.get(); break;
            default: break;
            }
        }
        if (!sub_) width_ = L.PrintWidth();
        // The rows are read at the start of every run, so each output sees the data of its time.
        if (L.DAODataControl1.Bound()) L.DAODataControl1.Refresh();
        else if (dao::Recordset *rs = L.DAODataControl1.Recordset(); rs && rs->RecordCount() > 0) rs->MoveFirst();
        L.ActiveReport_ReportStart();
        L.ActiveReport_DataInitialize();
        rows_ = L.fieldNames_.isEmpty() ? L.DAODataControl1.Recordset() : nullptr;
        unbound_ = !rows_;
        Body();
        if (!sub_) {
            EndPage();
            if (L.doc_.Pages.empty()) {
                // A report without anything to print still has its one page with header and footer.
                StartPage();
                EndPage();
            }
        }
        L.ActiveReport_ReportEnd();
        Finish();
        L.running_ = false;
    } catch (const ReportedError &) {
        L.running_ = false;
        throw;
    } catch (const RunStopped &) {
        // The user stopped the run: no error, and none of its pages are kept.
        L.running_ = false;
        if (!sub_) L.doc_ = Document();
        throw;
    } catch (...) {
        L.running_ = false;
        const vb::Error err = CurrentError();
        bool cancel = false;
        // The Error event's own failures change nothing of the run's outcome.
        IgnoreErrors([&] { L.ActiveReport_Error(err.Number, err.Description, 0, L.Name(), QString(), 0, cancel); });
        throw ReportedError(err.Number, err.Description);
    }
}

bool Engine::Fetch()
{
    if (unbound_) {
        bool eof = true;
        L.ActiveReport_FetchData(eof);
        return eof;
    }
    bool eof = !rows_ || rows_->EOF();
    L.ActiveReport_FetchData(eof);
    return eof || !rows_ || rows_->EOF();
}

int Engine::FirstBreak(int rowA, int rowB) const
{
    const int n = static_cast<int>(L.groups_.size());
    for (int g = 0; g < n; ++g) {
        const QString field = L.groups_[static_cast<size_t>(g)].Header->GroupField();
        if (field.isEmpty()) continue;   // a keyless group never breaks
        const int c = rows_->FieldIndex(field);
        if (c < 0) throw dao::Error(dao::errItemNotFound, dao::DescriptionOf(dao::errItemNotFound) + QStringLiteral(" (") + field + ')');
        const vb::Variant &nullKey = L.groups_[static_cast<size_t>(g)].Header->Props().GroupNullKey;
        auto key = [&](int row) {
            vb::Variant v = rows_->ValueAt(row, c);
            return v.IsNull() && !nullKey.IsEmpty() ? nullKey : v;
        };
        if (!SameKey(key(rowA), key(rowB))) return g;
    }
    return n;
}

int Engine::FirstBreakUnbound(const QHash<QString, vb::Variant> &a, const QHash<QString, vb::Variant> &b) const
{
    const int n = static_cast<int>(L.groups_.size());
    for (int g = 0; g < n; ++g) {
        const QString field = L.groups_[static_cast<size_t>(g)].Header->GroupField().toLower();
        if (field.isEmpty()) continue;
        if (!SameKey(a.value(field), b.value(field))) return g;
    }
    return n;
}

void Engine::Body()
{
    const int groupCount = static_cast<int>(L.groups_.size());
    bool eof = Fetch();
    Emit(reportHeader_);
    int openFrom = 0;
    QHash<QString, vb::Variant> previous;
    while (!eof) {
        for (int g = openFrom; g < groupCount; ++g) Emit(L.groups_[static_cast<size_t>(g)].Header);
        DetailOccurrences();
        int level = 0;
        if (!unbound_) {
            // Positions are bookmarks: rows deleted through a shared data control are skipped.
            const int cur = rows_->Bookmark();
            int next = cur + 1;
            while (next < rows_->RawRecordCount() && rows_->IsDeleted(next)) ++next;
            level = next < rows_->RawRecordCount() ? FirstBreak(cur, next) : 0;
            // Footers see the last row of their group: the position stays on it.
            for (int g = groupCount - 1; g >= level; --g) Emit(L.groups_[static_cast<size_t>(g)].Footer);
            if (!rows_->EOF()) rows_->MoveNext();
            eof = Fetch();
            if (eof && level > 0) {
                // The fetch handler ended the data early: close the groups still open.
                const int end = rows_->EOF() ? -1 : rows_->Bookmark();
                rows_->SetBookmark(cur);
                for (int g = level - 1; g >= 0; --g) Emit(L.groups_[static_cast<size_t>(g)].Footer);
                if (end < 0) rows_->SetAbsolutePosition(rows_->RecordCount());
                else rows_->SetBookmark(end);
            }
        } else {
            // Unbound rows are known only once fetched: fetch ahead, then close the groups with
            // the previous row shown.
            previous = L.fields_;
            eof = Fetch();
            level = eof ? 0 : FirstBreakUnbound(previous, L.fields_);
            L.shownFields_ = previous;
            L.useShownFields_ = true;
            for (int g = groupCount - 1; g >= level; --g) Emit(L.groups_[static_cast<size_t>(g)].Footer);
            L.useShownFields_ = false;
        }
        openFrom = level;
    }
    if (unbound_ && !previous.isEmpty()) {
        L.shownFields_ = previous;
        L.useShownFields_ = true;
    }
    Emit(reportFooter_);
    L.useShownFields_ = false;
}

void Engine::DetailOccurrences()
{
    if (!detail_) return;
    const double width = PrintsIn(*detail_);
    for (int repeat = 0;; ++repeat) {
        if (repeat > kMaxRepeats)
            throw vb::Error(vb::errInvalidCall, QStringLiteral("The detail section never moves to the next row."));
        std::vector<Band> &bands = detailBands_;   // one list for every row's bands
        bands.clear();
        const Outcome o = Format(*detail_, width, bands, true);
        const int action = detail_->LayoutAction;
        if (o == Outcome::Skipped && (action & laMoveLayout)) {
            Band blank;
            blank.Height = detail_->Height();
            bands.push_back(blank);
        }
        if (!bands.empty()) {
            if (detail_->Props().ColumnCount > 1 && !sub_)
                for (Band &b : bands) PlaceColumn(b, *detail_);
            else
                Place(bands);
            if (o == Outcome::Printed) L.OnAfterPrint(*detail_);
        } else if (o == Outcome::Placed) {
            pageHasBody_ = true;
            L.OnAfterPrint(*detail_);
        }
        if (action & laNextRecord) break;
    }
}

void Engine::Emit(Section *s)
{
    if (!s) return;
    std::vector<Band> bands;
    const NewPage brk = s->Props().PageBreak;
    const Outcome o = Format(*s, width_, bands);
    if (o != Outcome::Printed) return;
    if (!sub_ && (brk == NewPage::Before || brk == NewPage::BeforeAfter) && pageOpen_ && pageHasBody_) EndPage();
    if (!sub_ && s == reportHeader_ && !pageOpen_) {
        // The report header prints above the first page header.
        StartPage(false);
        for (Band &b : bands) {
            Draw(b, L.page_.LeftMargin, y_);
            y_ += b.Height;
        }
        pageHasBody_ = true;
        PageHeader();
    } else {
        Place(bands);
    }
    L.OnAfterPrint(*s);
    if (!sub_ && (brk == NewPage::After || brk == NewPage::BeforeAfter)) EndPage();
}

void Engine::Place(std::vector<Band> &bands)
{
    if (sub_) {
        for (Band &b : bands) sub_->push_back(std::move(b));
        return;
    }
    LeaveColumns();
    for (Band &b : bands) {
        if (!pageOpen_) StartPage();
        if (y_ + b.Height > bodyBottom_ + 0.5 && pageHasBody_) {
            EndPage();
            StartPage();
        }
        Draw(b, L.page_.LeftMargin, y_);
        y_ += b.Height;
        pageHasBody_ = true;
    }
}

void Engine::PlaceColumn(Band &b, const Section &detail)
{
    const SectionProps &sp = detail.Props();
    const double colWidth = PrintsIn(detail);
    if (!pageOpen_) StartPage();
    if (!inColumns_) {
        inColumns_ = true;
        col_ = 0;
        colTop_ = blockBottom_ = y_;
        rowHeight_ = 0;
    }
    auto newPage = [&] {
        EndPage();
        StartPage();
        inColumns_ = true;
        col_ = 0;
        colTop_ = blockBottom_ = y_;
        rowHeight_ = 0;
    };
    if (sp.Direction == ColumnDirection::DownAcross) {
        if (y_ + b.Height > bodyBottom_ + 0.5 && y_ > colTop_) {
            if (++col_ >= sp.ColumnCount) newPage();
            y_ = colTop_;
        }
        Draw(b, L.page_.LeftMargin + col_ * (colWidth + sp.ColumnSpacing), y_);
        y_ += b.Height;
        blockBottom_ = std::max(blockBottom_, y_);
    } else {
        if (col_ == 0 && y_ + b.Height > bodyBottom_ + 0.5 && pageHasBody_) newPage();
        Draw(b, L.page_.LeftMargin + col_ * (colWidth + sp.ColumnSpacing), y_);
        rowHeight_ = std::max(rowHeight_, b.Height);
        blockBottom_ = std::max(blockBottom_, y_ + rowHeight_);
        if (++col_ >= sp.ColumnCount) {
            col_ = 0;
            y_ += rowHeight_;
            rowHeight_ = 0;
        }
    }
    pageHasBody_ = true;
}

double Engine::PrintsIn(const Section &s) const
{
    const SectionProps &sp = s.Props();
    if (&s != detail_ || sp.ColumnCount <= 1 || sub_) return width_;
    return (width_ - (sp.ColumnCount - 1) * sp.ColumnSpacing) / sp.ColumnCount;
}

void Engine::LeaveColumns()
{
    if (!inColumns_) return;
    y_ = blockBottom_;
    inColumns_ = false;
}

void Engine::Draw(Band &band, double x, double y)
{
    // The band is used up: its items move onto the page. No exact reserve per band: it would
    // reallocate the page's items on every band.
    std::vector<PageItem> &items = L.doc_.Pages.back().Items;
    const size_t first = items.size();
    for (PageItem &src : band.Items) items.push_back(std::move(src));
    Settle(first, x, y);
    band.Items.clear();
    if (band.Items.capacity() > 0 && spares_.size() < 4) spares_.push_back(std::move(band.Items));
}

void Engine::Settle(size_t first, double x, double y)
{
    std::vector<PageItem> &items = L.doc_.Pages.back().Items;
    for (size_t i = first; i < items.size(); ++i) {
        items[i].Translate(x, y);
        if (items[i].PageCount) pageCounts_.emplace_back(L.doc_.Pages.size() - 1, i);
    }
}

void Engine::StartPage(bool withHeader)
{
    // The page before is done: the watcher of a long run hears of it (and may stop the run here).
    if (!L.doc_.Pages.empty()) TellPageBuilt(L.doc_.Count(), RowsShare());
    Page page;
    page.Width = L.PaperWidth();
    page.Height = L.PaperHeight();
    // Pages of a run hold about as many items as the one before: room for that many spares the
    // item list its reallocations (each moves every item of the page).
    if (!L.doc_.Pages.empty()) page.Items.reserve(L.doc_.Pages.back().Items.size() + 8);
    L.doc_.Pages.push_back(std::move(page));
    L.pageNumber_ = L.doc_.Count();
    pageOpen_ = true;
    pageHasBody_ = false;
    inColumns_ = false;
    y_ = L.page_.TopMargin;
    footerReserve_ = pageFooter_ && pageFooter_->Visible() ? pageFooter_->Height() : 0;
    bodyBottom_ = L.PaperHeight() - L.page_.BottomMargin - footerReserve_;
    if (withHeader) PageHeader();
}

void Engine::PageHeader()
{
    if (!pageHeader_) return;
    std::vector<Band> bands;
    const Outcome o = Format(*pageHeader_, width_, bands, true);
    if (o != Outcome::Printed && o != Outcome::Placed) return;
    for (Band &b : bands) {
        Draw(b, L.page_.LeftMargin, y_);
        y_ += b.Height;
    }
    L.OnAfterPrint(*pageHeader_);
}

void Engine::EndPage()
{
    if (sub_ || !pageOpen_) return;
    pageOpen_ = false;
    inColumns_ = false;
    if (!pageFooter_) return;
    std::vector<Band> bands;
    if (Format(*pageFooter_, width_, bands) != Outcome::Printed) return;
    double y = L.PaperHeight() - L.page_.BottomMargin - footerReserve_;
    for (Band &b : bands) {
        Draw(b, L.page_.LeftMargin, y);
        y += b.Height;
    }
    L.OnAfterPrint(*pageFooter_);
}

double Engine::RowsShare() const
{
    if (!rows_ || unbound_) return -1;
    const int count = rows_->RecordCount();
    if (count <= 0 || rows_->EOF()) return 1;
    return std::clamp(double(rows_->AbsolutePosition()) / count, 0.0, 1.0);
}

void Engine::Finish()
{
    if (sub_) return;
    const int count = L.doc_.Count();
    TellPageBuilt(count, 1);
    for (const auto &[page, item] : pageCounts_) {
        PageItem &it = L.doc_.Pages[page].Items[item];
        it.Str = FormatOutput(vb::Variant(int32_t(count)), it.More ? it.More->PageCountFormat : QString());
    }
}

} // namespace tb::reporting