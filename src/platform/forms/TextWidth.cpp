// The width a control's text needs at its font (TextWidth.h).
#include "platform/forms/TextWidth.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QRegularExpression>
#include <QStyle>
#include <algorithm>

namespace tb::forms {

int TextWidth(const QWidget *w)
{
    if (auto *label = qobject_cast<const QLabel *>(w)) {
        if (!label->pixmap().isNull())
            return -1;
        if (label->text().isEmpty())
            return 0;
        // What the label draws besides its text: frame, margin and the indent of a framed label.
        const int chrome = label->sizeHint().width() - label->fontMetrics().horizontalAdvance(label->text());
        if (!label->wordWrap())
            return label->sizeHint().width();
        if (label->heightForWidth(label->width()) > label->height())
            return std::max(chrome, 0) + label->fontMetrics().horizontalAdvance(label->text());
        int widest = 0;
        static const QRegularExpression space(QStringLiteral("\\s+"));
        for (const QString &word : label->text().split(space, Qt::SkipEmptyParts))
            widest = std::max(widest, label->fontMetrics().horizontalAdvance(word));
        return std::max(label->width() - label->contentsRect().width(), 0) + widest;
    }
    if (auto *edit = qobject_cast<const QLineEdit *>(w)) {
        // The line edit's frame, its inner margin of two pixels a side, its text margins and the cursor.
        const int frame = edit->hasFrame() ? 2 * edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, edit) : 0;
        const QMargins m = edit->textMargins();
        const QString shown = edit->echoMode() == QLineEdit::Normal ? edit->text() : QString();
        return frame + 2 * 2 + m.left() + m.right() + 1 + edit->fontMetrics().horizontalAdvance(shown);
    }
    if (qobject_cast<const QCheckBox *>(w) || qobject_cast<const QRadioButton *>(w))
        return w->sizeHint().width();
    return -1;
}

} // namespace tb::forms
