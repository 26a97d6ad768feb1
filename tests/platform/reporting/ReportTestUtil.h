#pragma once
// Small helpers of the report engine tests: in-memory rows, page text lookups and the text of a
// written PDF.
#include "platform/reporting/Layout.h"
#include "support/PdfPages.h"
#include <QStringList>
#include <initializer_list>
#include <vector>

namespace tb::reporting::test {

inline dao::Recordset MakeRows(const QStringList &columns, std::initializer_list<std::vector<vb::Variant>> rows)
{
    return dao::Recordset::FromRows(columns, std::vector<std::vector<vb::Variant>>(rows));
}

inline QStringList Texts(const Page &page)
{
    QStringList out;
    for (const PageItem &it : page.Items)
        if (it.Kind == PageItem::Text) out << it.Str;
    return out;
}

inline const PageItem *FindText(const Page &page, const QString &text)
{
    for (const PageItem &it : page.Items)
        if (it.Kind == PageItem::Text && it.Str == text) return &it;
    return nullptr;
}

// Every text item of the document, page by page, for comparing two runs.
inline QStringList AllTexts(const Document &doc)
{
    QStringList out;
    for (int i = 0; i < doc.Count(); ++i) {
        out << QStringLiteral("--page %1--").arg(i + 1);
        for (const PageItem &it : doc.Pages[static_cast<size_t>(i)].Items)
            if (it.Kind == PageItem::Text)
                out << QStringLiteral("%1@%2,%3").arg(it.Str).arg(it.Box.left()).arg(it.Box.top());
    }
    return out;
}

using tb::test::PdfText;

} // namespace tb::reporting::test
