#pragma once
// Sort keys of grid cells. Keys rank by class first (empty, number, date, text) so that a column of
// mixed cells still has one consistent order; within a class they compare by value.
#include "platform/grid/GridTypes.h"
#include <QDateTime>
#include <QString>
#include <QStringView>

namespace tb::grid {

// A cell text read as a number the way VB's IsNumeric accepts it ("1500", "-3", "1,500.00").
bool ParseNumericText(QStringView text, double *out);
// A cell text in the short date or general date form that CStr gives dates ("3/5/2024 2:07:09 PM").
bool ParseDateText(QStringView text, QDateTime *out);

struct SortKey {
    enum Class : int { Empty = 0, Number = 1, Date = 2, Text = 3 };
    int cls = Empty;
    double number = 0;
    QString text;          // for Text, and the tie-break of ProductID keys

    static SortKey Make(QStringView cell, SortKind kind, int dataType);
    bool operator<(const SortKey &o) const;
};

} // namespace tb::grid
