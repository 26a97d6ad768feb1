/*
 * Sets up and takes back the process-wide state that a start-up run inside the test process would
 * otherwise hand to the next test. SetUp redirects the temporary folder and the registry store and
 * installs the test's services before a case calls SubMain. TearDown closes the database and then
 * clears the sinks, the module state and the redirections. The text helpers read the log and
 * settings files anew on each call.
 */
#include "StartupFixture.h"

#include "core/ModDB.h"
#include "core/ModDBLifecycle.h"
#include "core/ModMain.h"
#include "core/ModSettings.h"
#include "core/ModProgramFiles.h"
#include "core/zModCmdLine.h"
#include "core/zModGeneral.h"
#include "core/zModINI.h"
#include "core/zModLog.h"
#include "core/zModStatus.h"
#include "platform/forms/Handlers.h"
#include "platform/system/zModRegistry.h"
#include "schema/Schema.h"
#include "shell/ModStartup.h"

#include <QFile>

namespace tb::test {

void StartupFixture::SetUp()
{
    // The single-instance socket lives in the temporary folder, apart from any running copy.
    qputenv("TMPDIR", folder.Path().toLocal8Bit());
    QFile::copy(QStringLiteral(TB_BINARY_DIR "/bin/") + schema::TemplateFileName(), folder.File(schema::TemplateFileName()));
    SetRegistryFileForTests(folder.File(QStringLiteral("registry.ini")));
    SetCommandLine(QString());
    InstallAppServices(&services);
}

void StartupFixture::TearDown()
{
    // Closed first, while the log and status sinks and the services are still installed.
    CloseDB();
    FormsTest::TearDown();
    SetLogSink(nullptr);
    SetStatusSink(nullptr);
    forms::SetErrorLogger(nullptr);
    ResetStartupState();
    ResetCommandLine();
    ResetLifecycleState();
    ResetLogState();
    ResetSettings();
    ResetModMainState();
    InstallAppServices(nullptr);
    SetRegistryFileForTests(QString());
    qunsetenv("TMPDIR");
}

void StartupFixture::AgreeEULA() { folder.Write(QStringLiteral("tallybay.ini"), "[EULA]\r\nAgree=1\r\n"); }

QString StartupFixture::Log() const { return QString::fromUtf8(folder.Read(QStringLiteral("tallybay.log"))); }
QString StartupFixture::Ini() const { return QString::fromLatin1(folder.Read(QStringLiteral("tallybay.ini"))); }
int StartupFixture::Count(const QString &text) const { return static_cast<int>(Log().count(text)); }

} // namespace tb::test
