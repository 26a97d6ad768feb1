// Fitting column widths and row heights to the grid's contents.
#include "platform/grid/FlexGrid.h"
#include "platform/dao/Recordset.h"
#include "platform/grid/GridParts.h"
#include <QHash>
#include <QHeaderView>
#include <QStyle>
#include <algorithm>
#include <charconv>
#include <cmath>

namespace tb::grid {

namespace {
constexpr int kCellPaddingPx = 8;
} // namespace

namespace {

// Widths of the Latin-1 characters of one font, so that fitting a column of 100 000 cells adds
// advances instead of shaping every text. Texts with other characters are measured in full.
class AdvanceTable {
public:
    explicit AdvanceTable(const QFont &font) : fm_(font)
    {
        for (int i = 0; i < 256; ++i)
            adv_[i] = fm_.horizontalAdvance(QChar(char16_t(i)));
    }
    int Width(QStringView text) const
    {
        int widest = 0, w = 0;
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
        return std::max(widest, w);
    }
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
        int w = 0;
        for (const QString &line : text.toString().split(QLatin1Char('\n')))
            w = std::max(w, fm_.horizontalAdvance(line));
        return w;
    }
    QFontMetrics fm_;
    int adv_[256];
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

// A plain decimal text ("-12.5", "3"), read exactly as the runtime reads it (the nearest double);
// anything else (spaces, "$", exponents, grouping) is left to the full format.
bool PlainDecimal(QStringView text, double *out)
{
    char buf[64];
    const qsizetype n = text.size();
    if (n == 0 || n >= qsizetype(sizeof buf))
        return false;
    qsizetype i = text[0] == u'-' ? 1 : 0, digits = 0;
    bool point = false;
    for (qsizetype k = 0; k < n; ++k) {
        const char16_t ch = text[k].unicode();
        if (k >= i) {
            if (ch >= u'0' && ch <= u'9') {
                ++digits;
            } else if (ch == u'.' && !point && digits > 0) {
                point = true;
                digits = 0;
            } else {
                return false;
            }
        }
        buf[k] = char(ch);
    }
    if (digits == 0)
        return false;
    const auto r = std::from_chars(buf, buf + n, *out);
    return r.ec == std::errc() && r.ptr == buf + n && std::isfinite(*out);
}

} // namespace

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
    const AdvanceTable plain(font()), bold(boldFont), heading(header_->font());
    const int indicator = style()->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, this);
    for (int c = col1; c <= col2; ++c) {
        const ColumnInfo &ci = model_->column(c);
        QHash<QString, int> formatted[2];   // plain, bold: formatted width by raw text
        int w = 0;
        for (int r = 0; r < std::min(FixedRows(), Rows()); ++r)
            w = std::max(w, heading.Width(model_->textView(r, c)) + (headerSort_ ? 12 : 0));
        if (ci.dataType == flexDTBoolean) {
            if (DataRowCount() > 0)
                w = std::max(w, indicator);
        } else {
            // Per font, check box and sign: the row whose number has the largest size. Only these
            // are formatted; every other cell of the column is no wider than one of them.
            struct Candidate {
                double size = -1;
                QString raw;
            } largest[2][2][2] = {};
            const bool growing = IsGrowingNumberFormat(ci.format) && plain.EvenDigits() && bold.EvenDigits();
            // A bound grid's rows not reached yet count by their records' texts, unstyled; a
            // column the window fills itself by the widest texts it gave for them.
            const bool widestGiven = c < int(boundWidest_.size()) && !boundWidest_[size_t(c)].isEmpty();
            const bool byRecord = c < model_->boundFields() && !widestGiven;
            if (byRecord && model_->loadedRows() < Rows())
                model_->recordset()->FetchAll();   // one read of the rest, not a query per chunk
            QString recordRaw;
            bool unreachedRows = false;
            for (int r = FixedRows(); r < Rows(); ++r) {
                const bool reachedRow = model_->reached(r);
                if (!reachedRow) {
                    unreachedRows = true;
                    if (!byRecord)
                        continue;
                    recordRaw = model_->recordText(r, c);
                }
                const QStringView raw = reachedRow ? model_->textView(r, c) : QStringView(recordRaw);
                if (raw.isEmpty())
                    continue;
                const CellStyle *st = reachedRow ? model_->style(r, c) : nullptr;
                const AdvanceTable &t = st && st->bold > 0 ? bold : plain;
                int tw = 0;
                double value = 0;
                if (growing && PlainDecimal(raw, &value)) {
                    Candidate &k = largest[&t == &bold][st && st->checked ? 1 : 0][std::signbit(value)];
                    if (std::fabs(value) > k.size) {
                        k.size = std::fabs(value);
                        k.raw = raw.toString();
                    }
                    continue;
                }
                if (ci.format.isEmpty()) {
                    tw = t.Width(raw);
                } else {
                    // Formatting is the dear part: a value the column holds again is measured once.
                    QHash<QString, int> &seen = formatted[&t == &bold ? 1 : 0];
                    const QString key = raw.toString();
                    auto it = seen.constFind(key);
                    if (it == seen.constEnd())
                        it = seen.insert(key, t.Width(GridModel::FormatValue(key, ci.format)));
                    tw = *it;
                }
                w = std::max(w, tw + (st && st->checked ? indicator + 4 : 0));
            }
            for (int b = 0; b < 2; ++b)
                for (int checked = 0; checked < 2; ++checked)
                    for (const Candidate &k : largest[b][checked]) {
                        if (k.size < 0)
                            continue;
                        const QString text = GridModel::FormatValue(k.raw, ci.format);
                        w = std::max(w, (b ? bold : plain).Width(text) + (checked ? indicator + 4 : 0));
                    }
            if (widestGiven && unreachedRows)
                for (const QString &text : boundWidest_[size_t(c)])
                    w = std::max(w, plain.Width(GridModel::FormatValue(text, ci.format)));
        }
        model_->column(c).widthPx = w + kCellPaddingPx;
        ApplyColumn(c);
    }
}

void FlexGrid::FitRowHeight(int r)
{
    int lines = 1;
    for (int c = fitHeights_[0]; c <= fitHeights_[1] && c < Cols(); ++c)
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
