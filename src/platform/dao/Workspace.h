#pragma once
// A workspace: the databases opened through it and their transactions. BeginTrans, CommitTrans
// and Rollback nest: the outermost BeginTrans is BEGIN IMMEDIATE (it takes the write lock at once,
// so two workstations can never both read and then write inside transactions), inner ones are
// SAVEPOINTs. A transaction spans every database open in the workspace when it begins.
#include "platform/dao/Database.h"
#include <QString>
#include <memory>
#include <optional>
#include <vector>

namespace tb::dao {

class Workspace {
public:
    Workspace() = default;
    Workspace(const Workspace &) = delete;
    Workspace &operator=(const Workspace &) = delete;

    Database OpenDatabase(const QString &path);

    // Lock conflicts raise 3260 and leave the level unchanged; CommitTrans and Rollback without a
    // BeginTrans raise 3034. A transaction the engine has already rolled back by itself (disk full,
    // I/O error) makes CommitTrans raise instead of reporting success.
    void BeginTrans();
    void CommitTrans();
    void Rollback();
    bool InTransaction() const { return !levels_.empty(); }
    // The engine has ended the transaction of a database of the open levels (see
    // dao::TransactionEnded): the statement's error when so, to raise instead of committing.
    std::optional<Error> EndedTransaction() const;
    int TransactionLevel() const { return static_cast<int>(levels_.size()); }

private:
    std::vector<std::weak_ptr<Connection>> databases_;
    std::vector<std::vector<std::weak_ptr<Connection>>> levels_;   // connections begun per level
};

// DBEngine.Workspaces(0): the process's default workspace.
Workspace &DefaultWorkspace();

} // namespace tb::dao
