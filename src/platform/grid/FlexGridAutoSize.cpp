// Fitting column widths and row heights to the grid's contents.
#include "platform/grid/FlexGrid.h"
#include "platform/grid/GridParts.h"
#include <QHash>
#include <QHeaderView>
#include <QStyle>
#include <algorithm>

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
        const int spacing = fontMetrics().lineSpacing();
        for (int r = 0; r < Rows(); ++r) {
            int lines = 1;
            for (int c = col1; c <= col2; ++c)
                lines = std::max(lines, int(model_->textView(r, c).count(QLatin1Char('\n'))) + 1);
            model_->row(r).heightPx = int16_t(lines == 1 ? -1 : lines * spacing + 4);
            customHeights_ = customHeights_ || lines > 1;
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
            for (int r = FixedRows(); r < Rows(); ++r) {
                const QStringView raw = model_->textView(r, c);
                if (raw.isEmpty())
                    continue;
                const CellStyle *st = model_->style(r, c);
                const AdvanceTable &t = st && st->bold > 0 ? bold : plain;
                int tw = 0;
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
        }
        model_->column(c).widthPx = w + kCellPaddingPx;
        ApplyColumn(c);
    }
}

} // namespace tb::grid
