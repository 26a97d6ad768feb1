#pragma once
// The reference lists on a test database: opening a list as its launcher does, the rows it shows,
// choosing a row, and one value of a query.
#include "lists/ReferenceLists.h"
#include "platform/dao/Database.h"
#include "support/FormTestHelpers.h"
#include "support/TestDatabase.h"

#include <QStringList>
#include <memory>

namespace tb::test {

class ListsTest : public FormsTest {
protected:
    void SetUp() override;
    void TearDown() override;

    ListWindow *OpenList(const QString &name);
    QStringList Column(ListWindow *list, int col) const;
    void Pick(ListWindow *list, const QString &id);
    // The record window the list opened (nullptr when none is loaded).
    RecordWindow *Record(const QString &name) const;
    vb::Variant Value(const QString &sql, const dao::Params &params = {});
    QStringList Messages() const { return LogRecorder::Messages(log->History); }
    QStringList ErrorMessages() const { return LogRecorder::Messages(log->Errors); }

    TestDatabase database;
    std::unique_ptr<LogRecorder> log;
};

} // namespace tb::test
