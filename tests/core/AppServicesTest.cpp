// The program services: an upward call with nothing installed is a fault that nobody can miss.
#include "core/AppServices.h"
#include "core/ModDBLifecycle.h"
#include "core/ModSettings.h"
#include "core/zModLog.h"
#include "support/TempProgramFolder.h"
#include "support/TestDatabase.h"
#include "support/TestServices.h"
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

using namespace tb;

namespace {

// Checks the calls from the core up into the program in both states: with no services installed,
// each call must raise a test failure and log the same text; with a RecordingServices object
// alive, the calls must reach it and log no error. Settings are global, so the fixture resets them
// before and after each test.
class AppServicesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetSettings();
        strAppPath = folder.Path() + QLatin1Char('/');
    }
    void TearDown() override { ResetSettings(); }
    test::TempProgramFolder folder;
    test::LogRecorder log;
};

TEST_F(AppServicesTest, StartingWithoutInstalledServicesFailsLoudly)
{
    ASSERT_FALSE(AppServicesInstalled());
    EXPECT_NONFATAL_FAILURE(SetMenuVisibility(), "Program services are not installed - SetMenuVisibility");
    EXPECT_NONFATAL_FAILURE(CloseDB(), "Program services are not installed - UnloadAllForms");
    // The inner check also pins the return value: the outer macro accepts exactly one failure, so
    // an answer of true would add a second one and fail the test.
    EXPECT_NONFATAL_FAILURE(EXPECT_FALSE(Services().AutoImportProducts(QStringLiteral("x"))),
                            "Program services are not installed - AutoImportProducts");
    EXPECT_EQ(test::LogRecorder::Messages(log.Errors),
              (QStringList{QStringLiteral("Program services are not installed - SetMenuVisibility"),
                           QStringLiteral("Program services are not installed - UnloadAllForms"),
                           QStringLiteral("Program services are not installed - AutoImportProducts")}));
}

TEST_F(AppServicesTest, InstalledServicesAnswerAndAreRemovedAgain)
{
    {
        // The recorder lives only in this block; after its end the services must count as not
        // installed again.
        test::RecordingServices services;
        SetMenuVisibility();
        CloseDB();
        EXPECT_EQ(services.menus, std::make_pair(false, false));
        EXPECT_EQ(services.unloads, QStringList{QString()});
    }
    EXPECT_FALSE(AppServicesInstalled());
    EXPECT_TRUE(log.Errors.isEmpty());
}

} // namespace
