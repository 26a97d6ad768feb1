#pragma once
// Two workstations never undo each other's saved work. A window that saves or deletes a set of
// rows it loaded keeps those rows as it read them (Take, when it shows the document). Its write
// reads them again inside its own transaction, before it writes anything (Now): when another
// workstation has changed the rows since, or deleted the document, the write stores nothing, rolls
// back, and after the rollback the user is told (Tell) and the window loads the document again as
// it now stands. So a save never overwrites, and never deletes, a stored row its window did not show.
//
// The rows themselves are the check (the columns the window writes back, and the table's
// DateUpdated where every save moves it), not a change stamp: no schema change, and the files a
// single workstation writes stay as they were. A window chooses the columns so that only what its
// write would destroy counts as a change; its own writes take the rows again (Take) after the commit.
#include "platform/vb/Currency.h"
#include "platform/vb/Variant.h"

#include <QString>
#include <QStringList>
#include <vector>

namespace tb {

class LoadedRows {
public:
    // One read of the document: the first query is its header (no row there means the document is
    // gone), further queries its lines. Every value is a bound parameter; an ORDER BY makes the
    // comparison independent of the engine's row order.
    struct Query {
        QString sql;
        std::vector<vb::Variant> params;
    };
    enum class Stand { Same, Changed, Gone };

    // Reads the rows now (on dbMain) and keeps them. Raises dao::Error like any read.
    void Take(std::vector<Query> queries);
    void Clear() { queries_.clear(); rows_.clear(); }
    bool Taken() const { return !queries_.empty(); }
    // Reads the same rows again, inside the caller's transaction. Same when nothing was taken.
    Stand Now() const;

private:
    static std::vector<QStringList> Read(const std::vector<Query> &queries);
    std::vector<Query> queries_;
    std::vector<QStringList> rows_;   // per query, one text per row
};

// A list window's Delete decides from the database inside its transaction; its row as listed (the
// status, the total of a money cell as shown, "" for none) is what the user agreed to delete, so a
// stored total that no longer matches the cell means another workstation changed the document.
bool ListedTotalStands(const QString &cellText, const vb::Currency &stored);

// The refusal of a write ("save", "delete") to a document ("Purchase Order", "PO11") as it stands.
// checkAndRepeat: the action is one the user repeats once they have seen the document as it now
// stands (a print: what is printed is what is stored), and the text asks them to.
QString ChangedElsewhereText(LoadedRows::Stand stand, const QString &action, const QString &objectWord,
                             const QString &documentID, bool checkAndRepeat = false);
QString ChangedElsewhereTitle(LoadedRows::Stand stand, const QString &objectWord);
// Logs the refusal and shows it (exclamation box); call after the rollback, never inside it.
void TellChangedElsewhere(LoadedRows::Stand stand, const QString &action, const QString &objectWord,
                          const QString &documentID, bool checkAndRepeat = false);

} // namespace tb
