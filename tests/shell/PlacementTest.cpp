// Where the windows open: every child window of the main window, opened through its launcher (or
// by name, as its opener does), lies whole inside the work area, centred, in a 1024x768 and in a
// 1280x1024 main window; a window larger than the area starts at the area's top left.
#include "StartupFixture.h"

#include "core/ModMain.h"
#include "core/ModSettings.h"
#include "shell/ModLaunchers.h"
#include "shell/ModShellRoutines.h"
#include "shell/ModStartup.h"
#include "shell/frmMain.h"
#include "winbase/ModMainForms.h"
#include "platform/forms/Twips.h"

#include <QMdiArea>
#include <algorithm>
#include <QMdiSubWindow>
#include <functional>
#include <gtest/gtest.h>

namespace tb::test {
namespace {

using forms::Form;
using forms::Forms;

class PlacementTest : public StartupFixture {
protected:
    void SetUp() override
    {
        StartupFixture::SetUp();
        AgreeEULA();
        ASSERT_TRUE(SubMain());
        bytReqLoginRO = bytReqLoginPO = bytReqLoginProdMain = bytReqLoginReport = 0;
        main = Forms::Instance<frmMain>();
    }
    // The frame of `f` in the work area, or a failure naming it.
    void ExpectCentred(Form *f, const QString &how)
    {
        SCOPED_TRACE((f->Name() + QLatin1Char(' ') + how).toStdString());
        ProcessEvents();
        ASSERT_TRUE(f->InMDIArea());
        QWidget *frame = f->parentWidget();
        while (frame && !qobject_cast<QMdiSubWindow *>(frame)) frame = frame->parentWidget();
        ASSERT_TRUE(frame);
        const QSize area = main->MdiArea()->viewport()->size();
        const QRect r = frame->geometry();
        const int left = std::max(0, (area.width() - r.width()) / 2);
        const int top = std::max(0, (area.height() - r.height()) / 2);
        EXPECT_NEAR(r.left(), left, 1) << "area " << area.width() << "x" << area.height() << ", frame " << r.width();
        EXPECT_NEAR(r.top(), top, 1) << "frame height " << r.height();
        if (r.width() <= area.width() && r.height() <= area.height()) {
            EXPECT_TRUE(QRect(QPoint(0, 0), area).contains(r)) << "the whole frame is in the work area";
        }
    }

    frmMain *main = nullptr;
};

TEST_F(PlacementTest, EveryChildWindowOpensCentredInTheWorkArea)
{
    const struct {
        const char *window;
        std::function<void()> open;
    } launchers[] = {
        {"frmPOMaintenance", ShowPOMaintenance},       {"frmPOCreate", ShowPOCreateNoLogin},
        {"frmPOAutoOrder", ShowPOAutoOrder},           {"frmQuote", ShowQuoteEdit},
        {"frmROMaintenance", ShowROMaintenance},       {"frmROEdit", ShowROEdit},
        {"frmProductMaintenance", ShowProductMaintenance}, {"frmProductEdit", ShowProductEdit},
        {"frmVendorMaintenance", ShowVendorMaintenance}, {"frmClassMaintenance", ShowClassMaintenance},
        {"frmTechMaintenance", ShowTechMaintenance},   {"frmUseLocationMaintenance", ShowUseLocationMaintenance},
        {"frmReports", ShowReports},                   {"frmPhysical", ShowPhysical},
        {"frmReturnToVendor", ShowReturnToVendor},     {"frmLog", [] { ShowLog(); }},
    };
    for (const QSize size : {QSize(1024, 768), QSize(1280, 1024)}) {
        main->resize(size);
        ProcessEvents();
        const QString how = QStringLiteral("in %1x%2").arg(size.width()).arg(size.height());
        for (const auto &l : launchers) {
            l.open();
            Form *f = Forms::Find(QString::fromLatin1(l.window));
            ASSERT_TRUE(f) << l.window;
            ExpectCentred(f, how + QStringLiteral(" by its launcher"));
            UnloadAllForms();
        }
        // The windows other windows open by name (record windows, the kit editor, label set-ups,
        // receiving, display, the modeless picker), shown as their openers show them.
        for (const char *name : {"frmVendorEdit", "frmClassEdit", "frmTechEdit", "frmUseLocationEdit", "frmKitMaintenance",
                                 "frmKitEdit", "frmLabelSetup", "frmLabelCabinetSetup", "frmPOReceive", "frmPODisplay",
                                 "frmSelectItem", "frmReturnToInventory"}) {
            ASSERT_TRUE(Forms::RegisteredNames().contains(QString::fromLatin1(name).toUpper())) << name;
            Form *f = Forms::ByName(QString::fromLatin1(name));
            ASSERT_TRUE(f) << name;
            if (!f->MDIChild()) {
                f->Unload();
                continue;
            }
            f->Show();
            ExpectCentred(f, how + QStringLiteral(" by name"));
            UnloadAllForms();
        }
    }
}

TEST_F(PlacementTest, ResizingTheMainWindowCentresTheActiveChildAgain)
{
    main->resize(1280, 1024);
    ShowVendorMaintenance();
    Form *f = Forms::Find(QStringLiteral("frmVendorMaintenance"));
    ASSERT_TRUE(f);
    ExpectCentred(f, QStringLiteral("at first"));
    main->resize(1024, 768);
    ProcessEvents();
    ExpectCentred(f, QStringLiteral("after the resize"));
    // A window wider and taller than the area starts at its top left.
    f->SetWidth(forms::ToTwips(main->MdiArea()->viewport()->width() + 200));
    f->SetHeight(forms::ToTwips(main->MdiArea()->viewport()->height() + 200));
    CenterInMDI(f);
    EXPECT_EQ(f->Left(), 0);
    EXPECT_EQ(f->Top(), 0);
}

} // namespace
} // namespace tb::test
