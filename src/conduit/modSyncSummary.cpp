/*
 * Gathers table names by outcome during a sync and turns them, with the error count, into the
 * closing lines of the HotSync log. Steps call NoteTable as they go, and WriteSyncSummary reads
 * the lists once they are complete. The lists outlive a run, so ResetSyncSummary has to clear them
 * before the next one.
 */
#include "conduit/modSyncSummary.h"
#include "conduit/modConduitGlobals.h"
#include "conduit/modHotSyncLog.h"
#include "core/ModSettings.h"
#include "core/zModLog.h"
#include <QStringList>
#include <array>

namespace tb {
namespace {

// Indexed by the TableOutcome value, so the size has to match the number of outcomes.
std::array<QStringList, 3> g_tables;

QStringList &TablesOf(TableOutcome outcome) { return g_tables[size_t(outcome)]; }

} // namespace

void NoteTable(TableOutcome outcome, const QString &table)
{
    QStringList &tables = TablesOf(outcome);
    // Repeats are dropped within one outcome only; RunUpload can note the same table as both
    // refused and skipped.
    if (!tables.contains(table)) tables << table;
}

void ResetSyncSummary()
{
    for (QStringList &tables : g_tables) tables.clear();
}

bool ListNotSent() { return !TablesOf(TableOutcome::NotSent).isEmpty(); }

void WriteSyncSummary()
{
    const QStringList &refused = TablesOf(TableOutcome::Refused);
    const QStringList &skipped = TablesOf(TableOutcome::SkippedAsUploaded);
    const QStringList &notSent = TablesOf(TableOutcome::NotSent);
    // Tested apart from the error count, since a table can be skipped without an error, and an
    // error can occur with no table noted.
    const bool allHandled = refused.isEmpty() && skipped.isEmpty() && notSent.isEmpty();
    if (lngErrorCount == 0 && allHandled) {
        HotSyncLog(strProgramName + QStringLiteral(" sync finished - no errors detected"));
        return;
    }
    for (const QString &table : refused) HotSyncLog(QStringLiteral("Table with refused records: ") + table);
    for (const QString &table : skipped) HotSyncLog(QStringLiteral("Table with records skipped as already uploaded: ") + table);
    for (const QString &table : notSent) HotSyncLog(QStringLiteral("Table not sent to the handheld: ") + table);
    // The count is put into the text before HotSyncLogError adds this line as an error of its own:
    // with 2 errors so far, the line says "2 errors detected".
    QString line = strProgramName + QStringLiteral(" sync finished - ") + QString::number(lngErrorCount) +
                   (lngErrorCount == 1 ? QStringLiteral(" error detected") : QStringLiteral(" errors detected"));
    if (!allHandled)
        line += QStringLiteral(" - tables: ") + QString::number(refused.size()) + QStringLiteral(" refused, ") +
                QString::number(skipped.size()) + QStringLiteral(" skipped as already uploaded, ") +
                QString::number(notSent.size()) + QStringLiteral(" not sent");
    // Records passed over as stored by an earlier sync are no error: such a sync says so without
    // counting one.
    if (lngErrorCount == 0 && refused.isEmpty() && notSent.isEmpty()) HotSyncLog(line);
    else HotSyncLogError(line);
}

} // namespace tb
