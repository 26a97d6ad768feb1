// The shared window routines and the main window's shell behaviour.
#include "core/ModSettings.h"
#include "winbase/ModMainForms.h"
#include "shell/ModStartup.h"
#include "shell/frmLog.h"
#include "shell/frmMain.h"
#include "shell/frmMenu.h"
#include "winbase/frmStatus.h"
#include "support/FormTestHelpers.h"
#include "support/TempProgramFolder.h"
#include "support/TestServices.h"
#include "shell/ModShellRoutines.h"
#include <QApplication>
#include <QFile>
#include <QFontInfo>
#include <QFontMetrics>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <algorithm>
#include <functional>
#include <gtest/gtest.h>

using namespace tb;
using namespace tb::forms;

namespace {

class frmOther : public Form {
public:
    frmOther() : Form("frmOther") { SetMDIChild(true); }
    int unloads = 0;
protected:
    void CreateControls() override { SetClientSize(3000, 2000); }
    void Form_Unload(int &) override { ++unloads; }
};

class frmKeep : public frmOther {
public:
    frmKeep() { setObjectName("frmKeep"); }
};

class MainFormsTest : public test::FormsTest {
protected:
    void TearDown() override
    {
        ResetStartupState();
        test::FormsTest::TearDown();
    }
    // Every orderly end reaches the end of the process; Terminate may run again after each.
    int Terminates()
    {
        const int n = static_cast<int>(services.ends.size());
        services.ends.clear();
        ResetStartupState();
        return n;
    }
    test::RecordingServices services;
};

TEST_F(MainFormsTest, MainMenuShowsInsideTheMainWindowWithItsCaption)
{
    auto *menu = Forms::Get<frmMenu>();
    menu->Show();
    auto *main = Forms::Get<frmMain>();
    EXPECT_TRUE(main->Shown());
    EXPECT_EQ(main->ActiveMDIChild(), menu);
    EXPECT_EQ(menu->Caption(), "Tallybay Pro Main Menu (local)");
    for (const char *name : {"mnuOnTheWeb", "mnuDeveloperTools", "mnuLists", "mnuOptions", "mnuTools", "mnuWindows"})
        EXPECT_NE(main->Menu(name), nullptr) << name;
    EXPECT_EQ(main->StatusBar->Panes("PERCENT")->Text(), "Ready");
    EXPECT_EQ(main->StatusBar->Panes("errorcount")->ToolTipText(), "Number of errors generated");
    EXPECT_EQ(main->StatusBar->Panes("WARNCOUNT")->ToolTipText(), "Number of warnings generated");
}

// Separators are lines without text (a style draws a separator's text beside its line).
TEST_F(MainFormsTest, MenuSeparatorsAreLinesWithoutText)
{
    std::function<void(MenuItem *, int &)> walk = [&](MenuItem *m, int &separators) {
        SCOPED_TRACE(m->Name().toStdString());
        if (m->IsSeparator()) {
            ++separators;
            EXPECT_TRUE(m->Action()->isSeparator());
            EXPECT_EQ(m->Action()->text(), "");
            EXPECT_EQ(m->Caption(), "-");
        } else {
            EXPECT_FALSE(m->Action()->isSeparator());
            EXPECT_NE(m->Action()->text(), "-");
        }
        for (MenuItem *i : m->Items())
            walk(i, separators);
    };
    int separators = 0;
    for (Form *f : std::initializer_list<Form *>{Forms::Get<frmMain>(), Forms::Get<frmLog>()})
        for (MenuItem *m : f->Menus())
            walk(m, separators);
    EXPECT_EQ(separators, 7);

    MenuItem *item = Forms::Get<frmMain>()->Menu("mnuAbout");
    item->SetCaption("-");
    EXPECT_TRUE(item->Action()->isSeparator());
    item->SetCaption("&About...");
    EXPECT_FALSE(item->Action()->isSeparator());
    EXPECT_EQ(item->Caption(), "&About...");
}

// The icon shipped beside the program is the main menu's header icon, every later header's, and
// every window's own icon.
TEST_F(MainFormsTest, TheShippedIconIsTheHeaderAndWindowIcon)
{
    test::TempProgramFolder folder;
    QFile shipped(QString::fromLocal8Bit(qgetenv("TB_SOURCE_DIR")) + "/src/app/files/Icon.bmp");
    ASSERT_TRUE(shipped.open(QIODevice::ReadOnly));
    folder.Write("Icon.bmp", shipped.readAll());
    auto *menu = Forms::Get<frmMenu>();
    menu->Show();
    ASSERT_TRUE(blnIconLoaded);
    const QImage header = menu->imgIcon->Picture().toImage();
    EXPECT_EQ(header.size(), QSize(32, 32));
    EXPECT_TRUE(header.hasAlphaChannel()) << "the tile's corners let the header show through";
    EXPECT_EQ(qAlpha(header.pixel(0, 0)), 0);
    EXPECT_EQ(qAlpha(header.pixel(16, 16)), 255);
    EXPECT_FALSE(QApplication::windowIcon().isNull());
    auto *log = Forms::Get<frmLog>();
    log->Show();
    SetFormHeader(log);
    EXPECT_EQ(log->imgIcon->Picture().toImage(), header);
    auto picture = [](const QIcon &i) { return i.pixmap(32).toImage().convertToFormat(QImage::Format_ARGB32); };
    for (Form *f : std::initializer_list<Form *>{menu, log}) {
        auto *frame = qobject_cast<QMdiSubWindow *>(f->parentWidget());
        ASSERT_NE(frame, nullptr) << f->Name().toStdString();
        EXPECT_EQ(picture(frame->windowIcon()), picture(QApplication::windowIcon())) << f->Name().toStdString();
    }
    QApplication::setWindowIcon(QIcon());
    blnIconLoaded = false;
}

// The distributor banner keeps its three items on one line of the header at 96 dpi, in Tahoma
// where fonts-wine is installed and in a smaller type where a wider face stands in.
TEST_F(MainFormsTest, BannerShowsItsThreeItemsOnOneLine)
{
    auto *menu = Forms::Get<frmMenu>();
    menu->Show();
    bool showTitle = false;
    SetMenuCaption(showTitle);
    Label *banner = menu->lblCaption;
    const QString text = banner->Caption();
    EXPECT_TRUE(text.contains("BRACKWATER") && text.contains("Orders: ") && text.contains("support@")) << text.toStdString();
    const QFontMetrics m(banner->font());
    EXPECT_LE(m.horizontalAdvance(text), banner->width());
    EXPECT_EQ(m.boundingRect(QRect(0, 0, banner->width(), 1000), Qt::TextWordWrap, text).height(), m.height());
    EXPECT_LE(banner->Left() + banner->Width(), menu->PicHeader->Width());
    EXPECT_GE(banner->Left(), menu->imgIcon->Left() + menu->imgIcon->Width()) << "clear of the icon";
    if (QFontInfo(banner->font()).family() == "Tahoma") {
        EXPECT_EQ(banner->font().pointSizeF(), 9.0);
    }
}

TEST_F(MainFormsTest, UnloadAllFormsKeepsTheFrameWindowsAndTheKeepList)
{
    Forms::Get<frmMain>();
    Forms::Get<frmLog>();
    Forms::Get<frmStatus>();
    Forms::Get<frmMenu>();
    auto *other = Forms::Get<frmOther>();
    auto *keep = Forms::Get<frmKeep>();
    UnloadAllForms("xx,FRMKEEP");
    EXPECT_EQ(other->unloads, 1);
    EXPECT_TRUE(IsFormLoaded("frmkeep"));
    UnloadAllForms();
    EXPECT_EQ(keep->unloads, 1);
    QStringList left;
    for (Form *f : Forms::Loaded())
        left << f->Name();
    EXPECT_EQ(left, (QStringList{"frmMain", "frmLog", "frmStatus", "frmMenu"}));
    EXPECT_FALSE(IsFormLoaded("frmOther"));
}

// Centring at load, before the child is in the work area, used to be undone by the area placing
// the child where it overlaps least: the child is centred at its first show.
TEST_F(MainFormsTest, ChildrenOpenCentredInTheWorkAreaAndResizeCentresTheActiveOne)
{
    auto *main = Forms::Get<frmMain>();
    main->resize(1024, 768);
    main->Show();
    Forms::Get<frmKeep>()->Show();   // an older child, which the area would have avoided
    auto *other = Forms::Get<frmOther>();
    CenterInMDI(other);   // at load: not in the area yet, nothing to do
    other->Show();
    test::ProcessEvents();
    auto expectCentred = [&] {
        EXPECT_EQ(other->Left(), std::max(0, (main->AreaWidth() - other->Width()) / 2));
        EXPECT_EQ(other->Top(), std::max(0, (main->AreaHeight() - other->Height()) / 2));
    };
    expectCentred();
    main->resize(1280, 1024);
    test::ProcessEvents();
    expectCentred();
    other->SetWidth(main->AreaWidth() + 3000);
    main->MDIForm_Resize();   // re-centres the active child; too wide: the area's left edge
    EXPECT_EQ(other->Left(), 0);
}

TEST_F(MainFormsTest, SetFormHeaderRightAlignsTheCaption)
{
    auto *log = Forms::Get<frmLog>();
    EXPECT_EQ(log->PicHeader->Top(), 90);
    EXPECT_EQ(log->PicHeader->Left(), 30);
    EXPECT_EQ(log->PicHeader->Width(), log->ScaleWidth() - 60);
    EXPECT_EQ(log->lblCaption->Left(), log->PicHeader->Width() - log->lblCaption->Width() - 2 * log->imgIcon->Left());
    SetFormHeader(Forms::Get<frmOther>());   // no header controls: nothing happens
}

TEST_F(MainFormsTest, CloseBoxExitAndMainMenuExitAllTerminate)
{
    auto *main = Forms::Get<frmMain>();
    main->close();
    EXPECT_TRUE(main->IsLoaded());
    EXPECT_EQ(Terminates(), 1);
    main->Menu("mnuFileExit")->Trigger();
    EXPECT_EQ(Terminates(), 1);
    main->Toolbar->ClickTool("exit");
    EXPECT_EQ(Terminates(), 1);
    main->Toolbar->ClickTool("TECHID");   // does nothing
    EXPECT_EQ(Terminates(), 0);
    auto *menu = Forms::Get<frmMenu>();
    menu->cmdExit->Press();
    EXPECT_EQ(Terminates(), 1);
}

} // namespace
