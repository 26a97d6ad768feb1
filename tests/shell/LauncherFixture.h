#pragma once
// Launcher and main window tests: a test database with technician "T1" named "Tech One" and one
// without a name ("T2"), every log-in setting at 1, the main window shown, window doubles
// registered under the names the launchers open, and the log lines recorded.
#include "WindowDouble.h"
#include "core/ModMain.h"
#include "core/ModSettings.h"
#include "core/zModCmdLine.h"
#include "core/zModLog.h"
#include "core/zModStatus.h"
#include "shell/frmTechLogin.h"
#include "platform/forms/Controls.h"
#include "platform/system/Clock.h"
#include "shell/ModStartup.h"
#include "shell/frmMain.h"
#include "support/FormTestHelpers.h"
#include "support/TestDatabase.h"
#include "winbase/frmStatus.h"

#include <array>
#include <memory>
#include <vector>

namespace tb::test {

inline QString TechTool() { return forms::Forms::Get<frmMain>()->Toolbar->Tools("TECHID")->Caption(); }

class LauncherFixture : public FormsTest {
protected:
    void SetUp() override
    {
        RegisterWindows();
        db.Db().Execute("INSERT INTO Ze18Technician (TechID, TechName) VALUES ('T1', 'Tech One')");
        db.Db().Execute("INSERT INTO Ze18Technician (TechID, TechName) VALUES ('T2', '')");
        saved = {bytReqLoginRO, bytReqLoginPO, bytReqLoginProdMain, bytReqLoginReport};
        bytReqLoginRO = bytReqLoginPO = bytReqLoginProdMain = bytReqLoginReport = 1;
        strCurrentTechID.clear();
        forms::Forms::Get<frmMain>()->Show();
        savedLog = strLogFile;
        strLogFile = db.Folder().File("tallybay.log");
        log = std::make_unique<LogRecorder>();
        SetStatusSink(forms::Forms::Instance<frmStatus>());   // the hourglass shows on the screen's pointer
        sys::SetClock(&fakeClock);   // the status window's waits pass at once
    }
    void TearDown() override
    {
        for (const QString &n : registered)
            forms::Forms::Unregister(n);
        bytReqLoginRO = saved[0]; bytReqLoginPO = saved[1]; bytReqLoginProdMain = saved[2]; bytReqLoginReport = saved[3];
        strCurrentTechID.clear();
        blnCmdShutdown = false;
        log.reset();
        sys::SetClock(nullptr);
        SetStatusSink(nullptr);
        strLogFile = savedLog;
        FormsTest::TearDown();
        ResetLogState();   // the error and warning counts this test's lines raised
        ResetStartupState();
    }
    // Registers `d` (owned by the fixture) under its name.
    template <class T> T *Own(T *d)
    {
        doubles.emplace_back(d);
        forms::Forms::Register(d->Name(), [d] { return static_cast<forms::Form *>(d); });
        registered << d->Name();
        return d;
    }
    frmDouble *Double(const QString &name, bool mdiChild = true) { return Own(new frmDouble(name, mdiChild)); }
    // The prompt is expected; the answer types `id` + Enter (empty: Exit).
    void ExpectPrompt(const QString &id)
    {
        modals.Expect("frmTechLogin", [id](forms::Form *f) {
            auto *p = static_cast<frmTechLogin *>(f);
            if (id.isEmpty())
                Click(p->cmdCancel);
            else
                Scan(p->txtTechIDLogin, id);
        });
    }
    int Logged(const QString &line) const { return static_cast<int>(log->History.filter(line).size()); }

    TestDatabase db;
    sys::FakeClock fakeClock{QDateTime(QDate(2026, 12, 15), QTime(9, 0, 0))};
    std::unique_ptr<LogRecorder> log;
    std::array<uint8_t, 4> saved{};
    QStringList registered;
    QString savedLog;
    std::vector<std::unique_ptr<forms::Form>> doubles;
};

} // namespace tb::test
