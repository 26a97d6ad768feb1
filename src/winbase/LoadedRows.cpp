/*
 * Keeps a document's rows as text and compares them with a later read, so a caller learns whether
 * they stand, changed or are gone. Take stores the queries beside their rows, and Now runs those
 * same queries again. The free functions turn that answer into a message, a log entry and a box,
 * and compare a listed total with the stored one.
 */
#include "winbase/LoadedRows.h"

#include "core/ModDB.h"
#include "core/zModLog.h"
#include "platform/dao/Database.h"
#include "platform/dao/Recordset.h"
#include "platform/vb/Interaction.h"
#include "platform/vb/VbStrings.h"

namespace tb {

std::vector<QStringList> LoadedRows::Read(const std::vector<Query> &queries)
{
    std::vector<QStringList> result;
    result.reserve(queries.size());
    for (const Query &q : queries) {
        dao::Recordset rs = dbMain.OpenRecordset(q.sql, q.params);
        QStringList rows;
        for (; !rs.EOF(); rs.MoveNext()) {
            QStringList values;
            for (int i = 0; i < rs.FieldCount(); ++i) {
                const vb::Variant v = rs.Fields(i).Value();
                // Null apart from an empty text: a column emptied elsewhere is a change.
                values << (v.IsNull() ? QStringLiteral("\x01") : v.ToString());
            }
            // The separator keeps column borders in the text: "ab", "c" and "a", "bc" would
            // otherwise join to the same row.
            rows << values.join(QChar(0x1f));
        }
        rs.Close();
        result.push_back(rows);
    }
    return result;
}

void LoadedRows::Take(std::vector<Query> queries)
{
    // Read comes first: if it throws, the earlier rows and queries both stay and still belong
    // together.
    rows_ = Read(queries);
    queries_ = std::move(queries);
}

LoadedRows::Stand LoadedRows::Now() const
{
    if (queries_.empty()) return Stand::Same;
    const std::vector<QStringList> now = Read(queries_);
    // The header query alone decides Gone. A header already empty when taken gives Same or Changed
    // instead.
    if (now.front().isEmpty() && !rows_.front().isEmpty()) return Stand::Gone;
    return now == rows_ ? Stand::Same : Stand::Changed;
}

bool ListedTotalStands(const QString &cellText, const vb::Currency &stored)
{
    // Val stops at a comma, so "1,234.50" would read as 1. An empty cell reads as 0 and matches a
    // stored zero.
    const double listed = vb::Val(QString(cellText).remove(QLatin1Char(',')));
    // Compared in whole cents: a listed 1234.50 and a stored 1234.504 both give 123450 and match.
    return qRound64(listed * 100.0) == qRound64(stored.ToDouble() * 100.0);
}

QString ChangedElsewhereText(LoadedRows::Stand stand, const QString &action, const QString &objectWord,
                             const QString &documentID, bool checkAndRepeat)
{
    const QString head = QStringLiteral("Unable to ") + action + QLatin1Char(' ') + objectWord + QLatin1Char(' ') + documentID;
    if (stand == LoadedRows::Stand::Gone)
        return head + QStringLiteral(" - another workstation has deleted it.");
    return head + QStringLiteral(" - it has been changed by another workstation since you opened it.  "
                                 "It is shown again as it now stands") +
           (checkAndRepeat ? QStringLiteral("; check it and ") + action + QStringLiteral(" again.") : QStringLiteral("."));
}

QString ChangedElsewhereTitle(LoadedRows::Stand stand, const QString &objectWord)
{
    return objectWord + (stand == LoadedRows::Stand::Gone ? QStringLiteral(" Deleted") : QStringLiteral(" Changed"));
}

void TellChangedElsewhere(LoadedRows::Stand stand, const QString &action, const QString &objectWord,
                          const QString &documentID, bool checkAndRepeat)
{
    const QString text = ChangedElsewhereText(stand, action, objectWord, documentID, checkAndRepeat);
    LogError(text);
    vb::MsgBox(text, vb::vbOKOnly | vb::vbExclamation, ChangedElsewhereTitle(stand, objectWord));
}

} // namespace tb
