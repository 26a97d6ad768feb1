// Fitting column widths and row heights to the grid's contents.
#include "platform/grid/FlexGrid.h"
#include "platform/dao/Recordset.h"
#include "platform/grid/GridParts.h"
#include <QHash>
#include <QHeaderView>
#include <QSet>
#include <QStyle>
#include <QStyleOption>
#include <algorithm>
#include <charconv>
#include <cstring>
#include <memory>
#include <cmath>

namespace tb::grid {

namespace {
constexpr int kCellPaddingPx = 8;
} // namespace

namespace {

// Widths of the Latin-1 characters of one font, so that fitting a column of 100 000 cells adds
// advances instead of shaping every text. Texts with other characters are measured in full.
// The advances are the font's own fractional ones: whole-pixel advances summed fall short of the
// drawn text by up to half a pixel a character, and a cell that narrow elides its text. The widest
// text a column holds is measured again in full (Exact), so kerning cannot cut it either.
class AdvanceTable {
public:
    explicit AdvanceTable(const QFont &font) : fm_(font), fmf_(font)
    {
        for (int i = 0; i < 256; ++i)
            adv_[i] = fmf_.horizontalAdvance(QChar(char16_t(i)));
    }
    int Width(QStringView text) const
    {
        qreal widest = 0, w = 0;
        for (QChar ch : text) {
            if (ch == u'\n') {
                widest = std::max(widest, w);
                w = 0;
            } else if (ch.unicode() < 256) {
                w += adv_[ch.unicode()];
            } else {
                return Full(text);
            }
        }
        return int(std::ceil(std::max(widest, w) - 0.01));
    }
    // The text as drawn, with kerning, never less than the summed advances.
    int Exact(QStringView text) const { return std::max(Width(text), Full(text)); }
    int LineSpacing() const { return fm_.lineSpacing(); }
    // Every digit as wide as every other: the width of a number's text then hangs only on its
    // sign and how many digits it has, not on which digits they are.
    bool EvenDigits() const
    {
        for (char16_t d = u'1'; d <= u'9'; ++d)
            if (adv_[d] != adv_[u'0'])
                return false;
        return true;
    }

private:
    int Full(QStringView text) const
    {
        qreal w = 0;
        for (const QString &line : text.toString().split(QLatin1Char('\n')))
            w = std::max({w, qreal(fm_.horizontalAdvance(line)), fmf_.horizontalAdvance(line)});
        return int(std::ceil(w - 0.01));
    }
    QFontMetrics fm_;
    QFontMetricsF fmf_;
    qreal adv_[256];
};

// A format of digit places, grouping commas and a decimal point followed by a fixed number of
// zeros ("#,##0.00"): its text of a number grows with the number's size and never shrinks, so the
// widest text of many numbers is that of the largest positive or the largest negative one.
// ("0.##" is not one: 1.25 is wider than 10.)
bool IsGrowingNumberFormat(const QString &format)
{
    bool point = false, digit = false;
    for (QChar ch : format) {
        if (ch == u'.') {
            if (point)
                return false;
            point = true;
        } else if (ch == u'0') {
            digit = true;
        } else if (ch == u'#' || ch == u',') {
            if (point)
                return false;
            digit = digit || ch == u'#';
        } else {
            return false;
        }
    }
    return digit;
}

// A plain decimal text ("-12.5", "3"): digits, at most one point after a digit, a leading minus.
// `wholeDigits` gets the count of digits before the point, leading zeros left out.
bool IsPlainDecimal(QStringView text, int *wholeDigits = nullptr)
{
    const qsizetype n = text.size();
    if (n == 0 || n >= 64)
        return false;
    qsizetype digits = 0, whole = 0;
    bool point = false;
    for (qsizetype k = text[0] == u'-' ? 1 : 0; k < n; ++k) {
        const char16_t ch = text[k].unicode();
        if (ch >= u'0' && ch <= u'9') {
            ++digits;
            if (!point && (whole > 0 || ch != u'0'))
                ++whole;
        } else if (ch == u'.' && !point && digits > 0) {
            point = true;
            digits = 0;
        } else {
            return false;
        }
    }
    if (wholeDigits)
        *wholeDigits = int(whole);
    return digits > 0;
}

// The value of a text IsPlainDecimal accepts, read exactly as the runtime reads it (the nearest
// double).
bool PlainDecimalValue(QStringView text, double *out)
{
    char buf[64];     // IsPlainDecimal takes fewer characters, all of them ASCII
    const qsizetype n = text.size();
    for (qsizetype k = 0; k < n; ++k)
        buf[k] = char(text[k].unicode());
    const auto r = std::from_chars(buf, buf + n, *out);
    return r.ec == std::errc() && r.ptr == buf + n && std::isfinite(*out);
}

// What a record's value shows, told apart without making its text: a number by its type and bits,
// a text by its characters' address and length (the reader shares repeated short texts, so a
// column of makers or vendors holds few). Other values have none.
struct ShownKey {
    uint64_t key = 0;
    int64_t size = -1;
    int type = -1;
    bool operator==(const ShownKey &) const = default;
};
bool KeyOfShown(const vb::Variant &v, ShownKey &out)
{
    out.type = int(v.Type());
    out.size = -1;
    if (v.Holds<QString>()) {
        const QString &text = v.Get<QString>();
        out.key = quintptr(text.constData());
        out.size = text.size();
        return !text.isEmpty();
    }
    return NumberBits(v, out.key);
}

// The width and kind of the texts met last in a column, by their ShownKey: a value the column
// holds again (a quantity, a status, a maker) is measured once.
class ShownWidths {
public:
    struct Entry {
        ShownKey key;
        int width = 0;
        bool words = false;
        bool filled = false;
    };
    Entry &Slot(const ShownKey &k)
    {
        const uint64_t h = (k.key ^ (uint64_t(uint32_t(k.type)) << 48) ^ uint64_t(k.size)) * 0x9E3779B97F4A7C15ull;
        return slots_[h >> (64 - kBits)];
    }

private:
    static constexpr int kBits = 8;
    Entry slots_[1 << kBits];
};

// A format that shows a date without its time (the same text for every moment of one day), tried
// on the texts a date field's cells hold: a time token of any kind (hours, minutes, seconds, AM/PM,
// "c") tells midnight from 13:47:59.
bool ShowsDayOnly(const QString &format)
{
    const QDate day(2001, 12, 31);
    const auto shown = [&](QTime time) {
        return GridModel::FormatValue(vb::NzText(vb::Variant(QDateTime(day, time))), format);
    };
    return shown(QTime(0, 0)) == shown(QTime(13, 47, 59));
}

} // namespace

// The fonts a fit measures in and the room a cell's text has beside its text: one set per fit.
struct FlexGrid::FitFonts {
    AdvanceTable plain, bold, heading;
    int indicator = 0;   // a check box's width
    int cellPad = 0;     // the style's focus margins on each side and the grid line
};

// What a column's cells ask for while they are measured: the widest width met, whether a data
// cell holds text and whether words (not numbers), and the widest text with its font, measured
// again in full at the end.
struct FlexGrid::CellMeasure {
    int w = 0;
    bool text = false;
    // Words among the cells (not numbers, no display format): such a column may be narrowed
    // below its texts to keep another column in view.
    bool words = false;
    QString widest;
    const AdvanceTable *widestFont = nullptr;
    int widestExtra = 0, widestW = -1;

    template <class MakeText> void Consider(int tw, int extra, const AdvanceTable &t, const MakeText &makeText)
    {
        if (tw + extra > widestW) {
            widestW = tw + extra;
            widest = makeText();
            widestFont = &t;
            widestExtra = extra;
        }
        w = std::max(w, tw + extra);
    }
    void WordsIn(const ColumnInfo &ci, QStringView raw)
    {
        words = words || (ci.format.isEmpty() && !IsPlainDecimal(raw));
    }
};

void FlexGrid::AutoSize(int col1, int col2)
{
    if (col2 < 0)
        col2 = col1;
    if (col2 < col1)
        std::swap(col1, col2);
    CheckCol(col1);
    CheckCol(col2);
    if (autoSizeMode_ == AutoSizeMode::RowHeight) {
        // The rows reached now; a bound grid's other rows as they are reached.
        fitHeights_[0] = col1;
        fitHeights_[1] = col2;
        for (int r = 0; r < Rows(); ++r) {
            if (r >= FixedRows() && !model_->reached(r))
                continue;
            FitRowHeight(r);
        }
        ApplyLayout();
        return;
    }
    QFont boldFont = font();
    boldFont.setBold(true);
    const FitFonts fonts{AdvanceTable(font()), AdvanceTable(boldFont), AdvanceTable(header_->font()),
                         style()->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, this),
                         std::max(kCellPaddingPx, 2 * (style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, this) + 1) + 2)};
    if (int(fits_.size()) < Cols())
        fits_.resize(size_t(Cols()));
    for (int c = col1; c <= col2; ++c)
        FitColumnWidth(c, fonts);
    KeepColumnsInView();
}

void FlexGrid::FitColumnWidth(int c, const FitFonts &fonts)
{
    const ColumnInfo &ci = model_->column(c);
    CellMeasure m;
    for (int r = 0; r < std::min(FixedRows(), Rows()); ++r)
        m.w = std::max(m.w, fonts.heading.Width(model_->textView(r, c)) + (headerSort_ ? 12 : 0));
    if (ci.dataType == flexDTBoolean) {
        if (DataRowCount() > 0)
            m.w = std::max(m.w, fonts.indicator);
    } else {
        MeasureCells(c, fonts, m);
    }
    int w = m.w;
    if (m.widestFont)
        w = std::max(w, m.widestFont->Exact(m.widest) + m.widestExtra);
    w += fonts.cellPad;
    ColumnFit &fit = fits_[size_t(c)];
    fit.cellsPx = w;
    // The header as its own style draws it (margins, font, several fixed rows).
    if (FixedRows() > 0)
        w = std::max(w, header_->sectionSizeHint(c) + (headerSort_ ? 12 : 0));
    model_->column(c).widthPx = w;
    fit.px = w;
    fit.text = m.text;
    fit.words = m.words;
    ApplyColumn(c);
}

void FlexGrid::MeasureCells(int c, const FitFonts &fonts, CellMeasure &m)
{
    const ColumnInfo &ci = model_->column(c);
    const AdvanceTable &plain = fonts.plain, &bold = fonts.bold;
    const int indicator = fonts.indicator;
    QHash<QString, int> formatted[2];   // plain, bold: formatted width by raw text
    // Per font, check box and sign: the row whose number has the largest size. Only these
    // are formatted; every other cell of the column is no wider than one of them.
    struct Candidate {
        double size = -1;
        QString raw;
        int wholeDigits = 0;   // of its whole part, leading zeros left out
    } largest[2][2][2] = {};
    const bool growing = IsGrowingNumberFormat(ci.format) && plain.EvenDigits() && bold.EvenDigits();
    // A bound grid's rows not reached yet count by their records' texts, unstyled; a
    // column the window fills itself by the widest texts it gave for them.
    const bool widestGiven = c < int(boundWidest_.size()) && !boundWidest_[size_t(c)].isEmpty();
    const bool byRecord = c < model_->boundFields() && !widestGiven;
    if (byRecord && model_->loadedRows() < Rows())
        model_->recordset()->FetchAll();   // one read of the rest, not a query per chunk
    // Records of dates shown without their time: one of each day is measured, the
    // others of that day show the same text.
    const bool byDay = byRecord && !ci.format.isEmpty() && ShowsDayOnly(ci.format);
    QSet<qint64> days;
    // Records shown as they are (no format to apply, unstyled) by the texts met before.
    const bool byShown = byRecord && ci.format.isEmpty();
    std::unique_ptr<ShownWidths> seenShown(byShown ? new ShownWidths : nullptr);
    QString recordRaw;
    bool unreachedRows = false;
    for (int r = FixedRows(); r < Rows(); ++r) {
        const bool reachedRow = model_->reached(r);
        QStringView recordView;
        if (!reachedRow) {
            unreachedRows = true;
            if (!byRecord)
                continue;
            if (byDay) {
                const vb::Variant *v = model_->recordValue(r, c);
                if (v && v->Holds<QDateTime>() && v->Get<QDateTime>().isValid()) {
                    const qint64 day = v->Get<QDateTime>().date().toJulianDay();
                    if (days.contains(day))
                        continue;
                    days.insert(day);
                }
            }
            if (byShown) {
                const vb::Variant *v = model_->recordValue(r, c);
                ShownKey key;
                if (v && KeyOfShown(*v, key)) {
                    ShownWidths::Entry &e = seenShown->Slot(key);
                    if (!e.filled || !(e.key == key)) {
                        const QStringView view = model_->recordTextView(r, c, recordRaw);
                        e = {key, plain.Width(view), ci.format.isEmpty() && !IsPlainDecimal(view), true};
                    }
                    m.text = true;
                    m.words = m.words || e.words;
                    m.Consider(e.width, 0, plain, [&] { return model_->recordText(r, c); });
                    continue;
                }
            }
            recordView = model_->recordTextView(r, c, recordRaw);
        }
        const QStringView raw = reachedRow ? model_->textView(r, c) : recordView;
        if (raw.isEmpty())
            continue;
        m.text = true;
        if (!m.words)
            m.WordsIn(ci, raw);
        const CellStyle *st = reachedRow ? model_->style(r, c) : nullptr;
        const AdvanceTable &t = st && st->bold > 0 ? bold : plain;
        const int extra = st && st->checked ? indicator + 4 : 0;
        double value = 0;
        // A number with fewer whole digits than the largest of its kind so far is smaller:
        // it is not read.
        int wholeDigits = 0;
        const bool plainNumber = growing && IsPlainDecimal(raw, &wholeDigits);
        if (plainNumber) {
            const bool minus = raw[0] == u'-';
            const Candidate &seen = largest[&t == &bold][st && st->checked ? 1 : 0][minus];
            if (wholeDigits < seen.wholeDigits)
                continue;
        }
        if (plainNumber && PlainDecimalValue(raw, &value)) {
            Candidate &k = largest[&t == &bold][st && st->checked ? 1 : 0][std::signbit(value)];
            if (std::fabs(value) > k.size) {
                k.size = std::fabs(value);
                k.raw = raw.toString();
                k.wholeDigits = wholeDigits;
            }
            continue;
        }
        if (ci.format.isEmpty()) {
            m.Consider(t.Width(raw), extra, t, [&] { return raw.toString(); });
        } else {
            // Formatting is the dear part: a value the column holds again is measured once.
            QHash<QString, int> &seen = formatted[&t == &bold ? 1 : 0];
            const QString key = raw.toString();
            auto it = seen.constFind(key);
            if (it == seen.constEnd())
                it = seen.insert(key, t.Width(GridModel::FormatValue(key, ci.format)));
            if (*it + extra > m.widestW)
                m.Consider(*it, extra, t, [&] { return GridModel::FormatValue(key, ci.format); });
        }
    }
    for (int b = 0; b < 2; ++b)
        for (int checked = 0; checked < 2; ++checked)
            for (const Candidate &k : largest[b][checked]) {
                if (k.size < 0)
                    continue;
                const QString shown = GridModel::FormatValue(k.raw, ci.format);
                const AdvanceTable &t = b ? bold : plain;
                m.Consider(t.Width(shown), checked ? indicator + 4 : 0, t, [&] { return shown; });
            }
    if (widestGiven && unreachedRows)
        for (const QString &given : boundWidest_[size_t(c)]) {
            if (given.isEmpty())
                continue;
            m.text = true;
            m.WordsIn(ci, given);
            const QString shown = GridModel::FormatValue(given, ci.format);
            m.Consider(plain.Width(shown), 0, plain, [&] { return shown; });
        }
}

FlexGrid::ColumnFit FlexGrid::FitOf(int col) const
{
    return col < int(fits_.size()) ? fits_[size_t(col)] : ColumnFit();
}

int FlexGrid::ColumnRoom() const
{
    const int frame = 2 * frameWidth();
    const int bar = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
    int room = width() - frame - (verticalHeader()->isHidden() ? 0 : verticalHeader()->width());
    int columns = 0;
    for (int c = 0; c < Cols(); ++c)
        if (!model_->column(c).hidden)
            columns += ColWidthPx(c);
    // The rows' room, less a horizontal scroll bar when the columns need one. The rows are
    // counted from the model: the view's own count lags while the grid is filled with redraw off.
    int rowsRoom = height() - frame - (FixedRows() > 0 ? header_->height() : 0) - (columns > room ? bar : 0);
    const int def = DefaultRowHeightPx();
    for (int r = FixedRows(); r < Rows() && rowsRoom >= 0; ++r) {
        if (r >= model_->loadedRows()) {
            rowsRoom -= def;
            continue;
        }
        const GridRow &gr = model_->row(r);
        if (!gr.hidden)
            rowsRoom -= customHeights_ && gr.heightPx >= 0 ? gr.heightPx : def;
    }
    if (rowsRoom < 0)
        room -= bar;
    return room - 1;   // the last grid line; a column sum a pixel too wide would show a scroll bar
}

int FlexGrid::CaptionWidth(int col) const
{
    QStyleOptionHeader opt;
    opt.initFrom(header_);
    opt.orientation = Qt::Horizontal;
    opt.section = col;
    opt.text = model_->headerData(col, Qt::Horizontal, Qt::DisplayRole).toString();
    const QVariant font = model_->headerData(col, Qt::Horizontal, Qt::FontRole);
    opt.fontMetrics = QFontMetrics(font.canConvert<QFont>() ? font.value<QFont>() : header_->font());
    return header_->style()->sizeFromContents(QStyle::CT_HeaderSection, &opt, QSize(), header_).width();
}

namespace {

// The widest level to which the columns can be narrowed, each from its width to no less than its
// floor, to fit the room: every column wider than the level is cut to it (or to its floor). -1
// when they fit as they are; 0 when even their floors do not fit.
struct Narrowing {
    int from, floor;
    int At(int level) const { return std::max(floor, std::min(from, level)); }
};
int FittingLevel(const std::vector<Narrowing> &cols, int room)
{
    const auto need = [&](int level) {
        int sum = 0;
        for (const Narrowing &n : cols)
            sum += n.At(level);
        return sum;
    };
    int hi = 0;
    for (const Narrowing &n : cols)
        hi = std::max(hi, n.from);
    if (need(hi) <= room)
        return -1;
    int lo = 0;   // need(hi) > room
    while (hi - lo > 1) {
        const int mid = (lo + hi) / 2;
        (need(mid) <= room ? lo : hi) = mid;
    }
    return lo;
}

} // namespace

void FlexGrid::KeepColumnsInView()
{
    // The shown columns up to the last one kept in view; the columns after it stay as they are.
    std::vector<int> span;
    size_t spanEnd = 0;
    int lastShown = -1;
    for (int c = 0; c < Cols(); ++c) {
        if (model_->column(c).hidden)
            continue;
        lastShown = c;
        span.push_back(c);
        if (model_->column(c).keptInView)
            spanEnd = span.size();
    }
    span.resize(spanEnd);
    if (span.empty())
        return;
    const int least = 4 * fontMetrics().averageCharWidth();
    // First the room the captions keep for the sort arrow goes (not the sorted column's), down to
    // the caption and the cells; then the widest words are cut to a common width, never below
    // their caption. Numbers and dates stay whole, and so do the kept columns, but for the last
    // column of the grid: it keeps its width past the edge, where the scroll bar reaches its text,
    // and only its part in view counts.
    std::vector<Narrowing> arrows, words;
    int pastEdge = -1;
    for (int c : span) {
        const int now = ColWidthPx(c);
        const ColumnFit fit = FitOf(c);
        const bool fitted = fit.px >= 0;
        const int caption = FixedRows() > 0 ? CaptionWidth(c) : 0;
        const bool kept = model_->column(c).keptInView;
        const bool reachesPast = kept && c == lastShown && fitted && fit.words;
        if (reachesPast)
            pastEdge = c;
        const int bare = reachesPast || !fitted || c == sortCol_ ? now : std::min(now, std::max(fit.cellsPx, caption));
        const int cut = (fit.words && !kept) || reachesPast ? std::min(bare, std::max(caption, least)) : bare;
        arrows.push_back({now, bare});
        words.push_back({bare, cut});
    }
    const int room = ColumnRoom();
    const int arrowLevel = FittingLevel(arrows, room);
    if (arrowLevel < 0)
        return;
    // The words are cut only when the captions' room is not enough (their floors do not fit).
    const int wordLevel = arrowLevel > 0 ? -1 : FittingLevel(words, room);
    for (size_t i = 0; i < span.size(); ++i) {
        if (span[i] == pastEdge)
            continue;
        model_->column(span[i]).widthPx = wordLevel < 0 ? arrows[i].At(arrowLevel) : words[i].At(wordLevel);
        ApplyColumn(span[i]);
    }
}

void FlexGrid::ShareSpareWidth()
{
    const int avail = ColumnRoom();
    std::vector<int> shown;
    int total = 0;
    for (int c = 0; c < Cols(); ++c) {
        const ColumnInfo &ci = model_->column(c);
        if (ci.hidden)
            continue;
        shown.push_back(c);
        total += ColWidthPx(c);
    }
    int spare = avail - total;
    if (spare <= 0 || shown.empty())
        return;
    // A column a caller cut below its fit keeps its cap; the columns with text share the rest (all
    // shown ones when none has text), by their widths.
    const auto cut = [&](int c) { return model_->column(c).widthPx >= 0 && FitOf(c).px > model_->column(c).widthPx; };
    std::vector<int> takers;
    int base = 0;
    for (int c : shown)
        if (!cut(c) && FitOf(c).text) {
            takers.push_back(c);
            base += std::max(1, model_->column(c).widthPx);
        }
    if (takers.empty())
        for (int c : shown) {
            if (cut(c))
                continue;
            takers.push_back(c);
            base += std::max(1, ColWidthPx(c));
        }
    if (base > 0) {
        int left = spare;
        for (size_t i = 0; i < takers.size(); ++i) {
            int &wpx = model_->column(takers[i]).widthPx;
            if (wpx < 0)
                wpx = DefaultColWidthPx();
            const int add = i + 1 == takers.size() ? left : int(qint64(spare) * std::max(1, wpx) / base);
            wpx += add;
            left -= add;
        }
    }
    for (int c : shown)
        ApplyColumn(c);
}

void FlexGrid::FitRowHeight(int r)
{
    int lines = 1;
    // A row of the grid's own texts with no line break in any of them is one line high.
    const bool oneLine = model_->reached(r) && model_->row(r).record < 0 && !model_->row(r).texts().contains(QLatin1Char('\n'));
    for (int c = fitHeights_[0]; !oneLine && c <= fitHeights_[1] && c < Cols(); ++c)
        lines = std::max(lines, int(model_->textView(r, c).count(QLatin1Char('\n'))) + 1);
    model_->row(r).heightPx = int16_t(lines == 1 ? -1 : lines * fontMetrics().lineSpacing() + 4);
    customHeights_ = customHeights_ || lines > 1;
}

void FlexGrid::FitReachedHeights(int first, int last)
{
    if (fitHeights_[0] < 0)
        return;
    bool taller = false;
    for (int r = first; r <= last; ++r) {
        FitRowHeight(r);
        taller = taller || model_->row(r).heightPx >= 0;
    }
    // Rows reached while the view paints: their heights are laid out after the painting.
    if (taller && !layoutQueued_) {
        layoutQueued_ = true;
        QMetaObject::invokeMethod(this, [this] {
            layoutQueued_ = false;
            ApplyLayout();
        }, Qt::QueuedConnection);
    }
}

} // namespace tb::grid
