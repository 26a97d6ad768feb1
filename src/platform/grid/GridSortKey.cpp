/*
 * Turns cell texts into keys that a sort can compare cheaply, so each text is parsed once when its
 * key is made and not at each comparison. SortKey::Make chooses the key's class from the sort
 * kind, the column's data type and what the text parses as, using the two parse functions. The
 * less-than operator then looks only at the finished keys.
 */
#include "platform/grid/GridSortKey.h"
#include "platform/dao/ProductIDOrder.h"
#include "platform/vb/VbDate.h"
#include "platform/vb/VbStrings.h"

namespace tb::grid {

bool ParseNumericText(QStringView text, double *out)
{
    if (text.isEmpty())
        return false;
    // Blank text leaves a null character here, which fails the test below. Trimming serves this
    // test only; the full parser gets the text as it came.
    const QChar c0 = text.trimmed().isEmpty() ? QChar() : text.trimmed().front();
    // Cheap reject before the full VB parse: a number starts with a digit, sign, point, "$", "(" or "&".
    if (!(c0.isDigit() || c0 == u'-' || c0 == u'+' || c0 == u'.' || c0 == u'$' || c0 == u'(' || c0 == u'&'))
        return false;
    return vb::ParseNumber(text.toString(), out);
}

bool ParseDateText(QStringView text, QDateTime *out)
{
    const QString s = text.trimmed().toString();
    if (s.count(u'/') != 2)
        return false;
    // A two-digit year takes the runtime's window ("1/5/25" is 2025); the toolkit would read it
    // as the year 25 or 1925.
    const qsizetype yearStart = s.lastIndexOf(u'/') + 1;
    // The year runs from the second slash to the next space or the end. In "3/5/2024 2:07:09 PM"
    // it spans 4 to 8, four digits, and the formats below apply; in "1/5/25" it spans 4 to 6 and
    // goes to the runtime's parser.
    qsizetype yearEnd = s.indexOf(u' ', yearStart);
    if (yearEnd < 0)
        yearEnd = s.size();
    if (yearEnd - yearStart != 4)
        return vb::ParseDateText(s, out);
    // Each format must match the whole text, so the date alone, with seconds and without seconds
    // each need their own. A four-digit-year text with a 24-hour time matches none and is not
    // taken as a date.
    static const char *const formats[] = {"M/d/yyyy", "M/d/yyyy h:mm:ss AP", "M/d/yyyy h:mm AP"};
    for (const char *f : formats) {
        QDateTime d = QDateTime::fromString(s, QLatin1String(f));
        if (d.isValid()) {
            *out = d;
            return true;
        }
    }
    return false;
}

SortKey SortKey::Make(QStringView cell, SortKind kind, int dataType)
{
    SortKey k;
    if (kind == SortKind::ProductID) {
        // Every ID is ranked by its sort value, the empty one too (it reads as 0), then by its text.
        k.cls = Number;
        k.text = cell.toString();
        k.number = dao::ProductIDSortValue(k.text);
        return k;
    }
    // A blank cell keeps the default Empty class and so comes first in ascending order.
    if (cell.trimmed().isEmpty())
        return k;
    if (kind != SortKind::Text) {
        double v = 0;
        // True counts as -1, as in VB, so checked cells come before "False", which fails the
        // number parse and counts as 0. A Text sort skips this and compares the words.
        if (dataType == flexDTBoolean) {
            k.cls = Number;
            k.number = cell.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0 ? -1
                       : (ParseNumericText(cell, &v) ? v : 0);
            return k;
        }
        if (ParseNumericText(cell, &v)) {
            k.cls = Number;
            k.number = v;
            return k;
        }
        QDateTime d;
        // Only a Generic sort looks for dates, and only after the number parse has failed. The key
        // is in whole seconds.
        if (kind == SortKind::Generic && ParseDateText(cell, &d)) {
            k.cls = Date;
            k.number = double(d.toSecsSinceEpoch());
            return k;
        }
        // A Numeric sort makes a Number key of every cell that isn't blank, even one that is no
        // clean number, so text never forms a separate group.
        if (kind == SortKind::Numeric) {
            k.cls = Number;
            k.number = vb::Val(cell.toString());
            return k;
        }
    }
    k.cls = Text;
    k.text = cell.toString();
    return k;
}

bool SortKey::operator<(const SortKey &o) const
{
    if (cls != o.cls)
        return cls < o.cls;
    switch (cls) {
    case Empty:
        // Two empty keys are equal; a sort needs false in both directions here.
        return false;
    case Text:
        return text.compare(o.text, Qt::CaseInsensitive) < 0;
    default:
        // Only ProductID keys carry a text beside their number, so for other numbers and dates the
        // comparison below finds two empty texts and treats equal values as equal.
        if (number != o.number)
            return number < o.number;
        return text.compare(o.text, Qt::CaseInsensitive) < 0;
    }
}

} // namespace tb::grid
