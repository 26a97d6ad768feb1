#pragma once
// Rows for many IDs read in a few queries: each query's IN list holds the same number of
// parameters, the last query repeating its first ID where the IDs run out, so every query has the
// same text and the same cached statement.
#include "platform/dao/Database.h"
#include <QString>
#include <vector>

namespace tb::dao {

// The IN list of such a query: `count` parameters ("?, ?, ...").
inline QString Placeholders(int count)
{
    QString list;
    for (int i = 0; i < count; ++i) list += i ? QStringLiteral(", ?") : QStringLiteral("?");
    return list;
}

// The parameters of the query for ids[from...]: `count` of them, ids[from] repeated where the IDs
// run out.
inline Params ChunkParams(const std::vector<QString> &ids, size_t from, int count)
{
    Params params;
    params.reserve(size_t(count));
    for (size_t i = 0; i < size_t(count); ++i) params.emplace_back(ids[from + i < ids.size() ? from + i : from]);
    return params;
}

} // namespace tb::dao
