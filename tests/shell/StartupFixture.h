#pragma once
// A program folder with the empty template beside it, in which the real start-up runs in-process:
// the end of the process is recorded instead of ending the test, and every module's state is
// put back afterwards.
#include "support/FormTestHelpers.h"
#include "support/TempProgramFolder.h"

#include <QString>

namespace tb::test {

class StartupFixture : public FormsTest {
protected:
    void SetUp() override;
    void TearDown() override;
    // The settings file says the licence was accepted.
    void AgreeEULA();
    QString Log() const;
    QString Ini() const;
    int Count(const QString &text) const;   // occurrences in the log

    TempProgramFolder folder;
    int ends = 0;
};

} // namespace tb::test
