// A child designed wider and taller than the work area opens fitted to it: its list takes the
// loss (and scrolls), what lies beyond the list moves in, the header and what spans the list
// narrow with it, and every button stays inside the area; a child that fits keeps its design.
// Totals under the list read "0.00" when the window is first shown and nine-digit figures later:
// they keep their width and move in with their captions, so no figure is ever shown cut.
#include "platform/forms/Form.h"
#include "platform/forms/MDIForm.h"
#include "platform/forms/TextWidth.h"
#include "platform/forms/Twips.h"
#include "support/FormTestHelpers.h"
#include <QMdiArea>
#include <QMdiSubWindow>
#include <gtest/gtest.h>

using namespace tb;
using namespace tb::forms;

namespace {

class frmFitMain : public MDIForm {
public:
    frmFitMain() : MDIForm("frmFitMain") {}
};

// The receiving window's shape: a header bar with its caption at the right end, a wide list, the
// buttons right of it and a total under the list's last column.
class frmFitWide : public Form {
public:
    explicit frmFitWide(const char *name = "frmFitWide") : Form(QString::fromLatin1(name)) { SetMDIChild(true); }
    PictureBox *PicHeader = nullptr;
    Label *lblCaption = nullptr, *lblTotal = nullptr;
    ListBox *lstLines = nullptr;
    std::vector<CommandButton *> buttons;
    int width = 16200, height = 8000;

protected:
    void CreateControls() override
    {
        SetClientSize(width, height);
        PicHeader = Add<PictureBox>(QStringLiteral("PicHeader"));
        PicHeader->Move(30, 90, width - 60, 600);
        lblCaption = Add<Label>(QStringLiteral("lblCaption"), PicHeader);
        lblCaption->Move(width - 4000, 120, 3800, 300);
        lstLines = Add<ListBox>(QStringLiteral("lstLines"));
        lstLines->Move(120, 840, width - 2000, height - 1800);
        lblTotal = Add<Label>(QStringLiteral("lblTotal"));
        lblTotal->Move(width - 4000, height - 900, 1800, 300);
        for (int i = 0; i < 4; ++i) {
            auto *b = Add<CommandButton>(QStringLiteral("cmd%1").arg(i));
            b->Move(width - 1740, 840 + i * 480, 1620, 375);
            buttons.push_back(b);
        }
    }
};

class frmFitNarrow : public frmFitWide {
public:
    frmFitNarrow() : frmFitWide("frmFitNarrow") { width = 6000, height = 4000; }
};

// Receiving's foot, a little wider than the area (by `over` twips): under the list's last columns
// two totals with their captions, the last ending where the list ends. The totals show values:
// one framed, bold and reading "0.00", one plain and reading nothing yet.
class frmFitTotals : public Form {
public:
    frmFitTotals() : Form(QStringLiteral("frmFitTotals")) { SetMDIChild(true); }
    static inline int width = 16200;
    ListBox *lstLines = nullptr;
    Label *lblReceiptTotal = nullptr, *lblOrderTotal = nullptr;
    std::vector<Label *> captions;
    CommandButton *cmdExit = nullptr;

protected:
    void CreateControls() override
    {
        const int height = 4000, listEnd = width - 2040, top = height - 900;
        SetClientSize(width, height);
        lstLines = Add<ListBox>(QStringLiteral("lstLines"));
        lstLines->Move(120, 120, listEnd - 120, height - 1200);
        lblReceiptTotal = Add<Label>(QStringLiteral("lblReceiptTotal"));
        lblReceiptTotal->SetCaption(QStringLiteral("0.00"));
        lblReceiptTotal->SetFontBold(true);
        lblReceiptTotal->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
        lblOrderTotal = Add<Label>(QStringLiteral("lblOrderTotal"));
        const std::pair<Label *, int> totals[] = {{lblReceiptTotal, listEnd - 1920}, {lblOrderTotal, listEnd - 6120}};
        for (const auto &[total, left] : totals) {
            total->SetShowsValue(true);
            total->SetAlignment(1);
            total->Move(left, top, 1920, 345);
        }
        const struct { const char *text; int left, width; } texts[] = {{"Total Receipt Cost $", listEnd - 4020, 2040},
                                                                       {"Total Order Cost $", listEnd - 7920, 1740}};
        for (const auto &t : texts) {
            auto *caption = Add<Label>(QStringLiteral("lblCaption%1").arg(captions.size()));
            caption->SetCaption(QString::fromLatin1(t.text));
            caption->SetAlignment(1);
            caption->Move(t.left, top + 45, t.width, 255);
            captions.push_back(caption);
        }
        cmdExit = Add<CommandButton>(QStringLiteral("cmdExit"));
        cmdExit->Move(listEnd + 120, 120, 1800, 375);
    }
};

QRect InArea(QWidget *w, QMdiArea *area) { return QRect(w->mapTo(area->viewport(), QPoint(0, 0)), w->size()); }

class FitTest : public test::FormsTest {
protected:
    void SetUp() override
    {
        main = Forms::Get<frmFitMain>();
        main->resize(1000, 700);
        main->Show();
        test::ProcessEvents();
    }
    frmFitMain *main = nullptr;
};

TEST_F(FitTest, AWindowLargerThanTheAreaGivesTheLossToItsList)
{
    auto *w = Forms::Get<frmFitWide>();
    const int designList = w->lstLines->width();
    w->Show();
    test::ProcessEvents();
    QMdiArea *area = main->MdiArea();
    const QRect room = area->viewport()->rect();
    ASSERT_LT(room.width(), ToPixels(w->width));
    EXPECT_TRUE(room.contains(InArea(w->Client(), area)));
    for (CommandButton *b : w->buttons) {
        EXPECT_TRUE(room.contains(InArea(b, area))) << b->Name().toStdString();
        EXPECT_GT(b->x(), w->lstLines->geometry().right()) << "still right of the list";
    }
    EXPECT_LT(w->lstLines->width(), designList);
    EXPECT_TRUE(room.contains(InArea(w->lblTotal, area)));
    EXPECT_EQ(test::LayoutFaults(w).join("; ").toStdString(), "");

    auto *n = Forms::Get<frmFitNarrow>();
    n->Show();
    test::ProcessEvents();
    EXPECT_EQ(n->ScaleWidth(), 6000);
    EXPECT_EQ(n->lstLines->width(), ToPixels(6000 - 2000));
}

// A window only a little wider than the area: the totals could give up the room beside "0.00",
// yet they keep it and move in, captions and all; the figures that come later show whole.
TEST_F(FitTest, TotalsKeepTheRoomForTheirWidestFigure)
{
    frmFitTotals::width = main->AreaWidth() + 600;
    auto *w = Forms::Get<frmFitTotals>();
    w->Show();
    test::ProcessEvents();
    QMdiArea *area = main->MdiArea();
    const QRect room = area->viewport()->rect();
    EXPECT_TRUE(room.contains(InArea(w->cmdExit, area)));
    for (Label *total : {w->lblReceiptTotal, w->lblOrderTotal}) {
        SCOPED_TRACE(total->Name().toStdString());
        total->SetCaption(QStringLiteral("999,999,999.99"));
        EXPECT_EQ(total->width(), ToPixels(1920));
        EXPECT_LE(TextWidth(total), total->width());
        EXPECT_LE(total->geometry().right(), w->lstLines->geometry().right()) << "still under the list";
    }
    for (Label *caption : w->captions)
        EXPECT_LE(TextWidth(caption), caption->width()) << caption->Caption().toStdString();
    EXPECT_EQ(test::LayoutFaults(w).join("; ").toStdString(), "");
}

} // namespace
