#include "winbase/WindowControls.h"

#include "platform/forms/Controls.h"
#include "platform/forms/Form.h"
#include "platform/grid/DataControl.h"
#include "platform/grid/FlexGrid.h"

namespace tb {

using namespace forms;

Label *CaptionLabel(Form *f, const QString &name, const QString &text, QWidget *in, int left, int top, int width)
{
    auto *l = f->Add<Label>(name, in);
    l->SetCaption(text);
    l->Move(left, top, width, 255);
    return l;
}

Label *CaptionLabel(Form *f, const QString &name, const QString &text, int left, int top, int width)
{
    return CaptionLabel(f, name, text, nullptr, left, top, width);
}

CommandButton *AddButton(Form *f, const QString &name, const QString &caption, const QString &tip, int left, int top,
                         int width, int height)
{
    auto *b = f->Add<CommandButton>(name);
    b->SetCaption(caption);
    b->SetToolTipText(tip);
    b->Move(left, top, width, height);
    return b;
}

Label *TotalLabel(Form *f, const QString &name, int left, int top)
{
    auto *l = f->Add<Label>(name);
    l->SetCaption(QStringLiteral("0.00"));
    l->SetAlignment(1);
    l->SetFontBold(true);
    l->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    l->Move(left, top, 1920, 345);
    return l;
}

grid::FlexGrid *AddListGrid(Form *f, grid::DataControl *source, int left, int top, int width, int height)
{
    auto *g = f->Add<grid::FlexGrid>(QStringLiteral("grdData"));
    g->Move(left, top, width, height);
    g->SetFixedRows(1);
    g->SetFixedCols(0);
    g->SetSelectionMode(grid::SelectionMode::ByRow);
    g->SetEditable(grid::Editable::None);
    g->SetSortOnHeaderClick(true);
    g->SetAutoSearch(true);
    g->SetAllowUserResizing(true);
    g->SetDataSource(source);
    return g;
}

} // namespace tb
