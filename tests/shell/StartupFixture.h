#pragma once
// A program folder with the empty template beside it, in which the real start-up runs in-process:
// the end of the process is recorded instead of ending the test, and every module's state is
// put back afterwards.
#include "support/FormTestHelpers.h"
#include "support/TempProgramFolder.h"
#include "shell/ShellServices.h"

#include <QString>
#include <functional>

namespace tb::test {

// The program's own services, but the end of the process is counted instead of ending the test,
// and a test may answer the product import itself.
class TestShellServices : public ShellServices {
public:
    void EndProcess(int) override { ++ends; }
    bool AutoImportProducts(const QString &file) override
    {
        return import ? import(file) : ShellServices::AutoImportProducts(file);
    }
    int ends = 0;
    std::function<bool(const QString &file)> import;
};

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
    TestShellServices services;
    int &ends = services.ends;
};

} // namespace tb::test
