#pragma once
// The key a text compares by under SQLite's NOCASE collation, which the ID and barcode columns
// use: the 26 ASCII capitals folded, nothing else. For maps read ahead of a run of look-ups that
// must find what the database's own comparison would. Most IDs and barcodes hold no capital:
// those are shared, not copied.
#include <QString>

namespace tb::dao {

inline QString NoCaseKey(const QString &text)
{
    const auto capital = [](QChar c) { return c.unicode() >= 'A' && c.unicode() <= 'Z'; };
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n && !capital(text[i])) ++i;
    if (i == n) return text;
    QString key = text;
    QChar *out = key.data();
    for (; i < n; ++i)
        if (capital(out[i])) out[i] = QChar(out[i].unicode() + ('a' - 'A'));
    return key;
}

} // namespace tb::dao
