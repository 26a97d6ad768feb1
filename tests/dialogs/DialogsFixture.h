#pragma once
// A shop database with a few of every record the pickers list, and the forms fixture around it.
#include "platform/forms/Form.h"
#include "platform/grid/FlexGrid.h"
#include "support/FormTestHelpers.h"
#include "support/TestDatabase.h"
#include <QStringList>

namespace tb::test {

class DialogsTest : public FormsTest {
protected:
    void SetUp() override;
    void TearDown() override;
    // The data rows of a grid, one column.
    static QStringList Column(const grid::FlexGrid *g, int col);
    TestDatabase database;
};

} // namespace tb::test
