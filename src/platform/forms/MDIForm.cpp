#include "platform/forms/MDIForm.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QScrollBar>
#include <QVBoxLayout>

namespace tb::forms {

MDIForm::MDIForm(const QString &name) : Form(name) {}

MDIForm::~MDIForm()
{
    // Children live on; take them out of the work area before it goes.
    for (Form *f : Children())
        Detach(f);
}

void MDIForm::BuildFrame()
{
    frame_ = new QWidget(this);
    auto *lay = new QVBoxLayout(frame_);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->setSpacing(0);
    menuBar_ = new QMenuBar(frame_);
    lay->setMenuBar(menuBar_);
    topBand_ = new QVBoxLayout;
    topBand_->setSpacing(0);
    lay->addLayout(topBand_);
    area_ = new QMdiArea(frame_);
    area_->setObjectName(QStringLiteral("__mdiArea"));
    area_->setBackground(QColor(0x80, 0x80, 0x80));
    // A child larger than the area is reached whole by scrolling the area.
    area_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    area_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // When the active child closes or hides, the one active before it takes over (the window that
    // opened it), not the oldest child, which is the main menu.
    area_->setActivationOrder(QMdiArea::ActivationHistoryOrder);
    lay->addWidget(area_, 1);
    bottomBand_ = new QVBoxLayout;
    bottomBand_->setSpacing(0);
    lay->addLayout(bottomBand_);
    // Controls of the design are created on the frame and then aligned into a band.
    client_ = frame_;
    layout()->addWidget(frame_);
    connect(area_, &QMdiArea::subWindowActivated, this, &MDIForm::SubWindowActivated);
}

void MDIForm::AlignTop(QWidget *w) { topBand_->addWidget(w); }
void MDIForm::AlignBottom(QWidget *w) { bottomBand_->addWidget(w); }
int MDIForm::AreaWidth() const { return area_ ? ToTwips(area_->viewport()->width()) : 0; }
int MDIForm::AreaHeight() const { return area_ ? ToTwips(area_->viewport()->height()) : 0; }

void MDIForm::AreaFor(const Form *child, int width, int height, int &areaWidth, int &areaHeight) const
{
    areaWidth = areaHeight = 0;
    if (!area_)
        return;
    // The area scrolls to the whole of every child in it: the child's own size and the other
    // children's places decide which scroll bars show, and a bar taking room may make the area
    // scroll the other way too.
    const QSize full = area_->contentsRect().size();
    QRect others;
    for (QMdiSubWindow *sw : area_->subWindowList())
        if (sw->isVisible() && sw->widget() != child)
            others = others.united(sw->geometry());
    const int w = ToPixels(width), h = ToPixels(height);
    const int across = area_->horizontalScrollBar()->sizeHint().height();
    const int down = area_->verticalScrollBar()->sizeHint().width();
    const auto wideIn = [&](int room) { return w > room || (!others.isEmpty() && (others.left() < 0 || others.right() >= room)); };
    const auto tallIn = [&](int room) { return h > room || (!others.isEmpty() && (others.top() < 0 || others.bottom() >= room)); };
    bool wide = wideIn(full.width()), tall = tallIn(full.height());
    tall = tall || (wide && tallIn(full.height() - across));
    wide = wide || (tall && wideIn(full.width() - down));
    areaWidth = ToTwips(full.width() - (tall ? down : 0));
    areaHeight = ToTwips(full.height() - (wide ? across : 0));
}

Form *MDIForm::ActiveMDIChild() const
{
    if (!area_)
        return nullptr;
    QMdiSubWindow *sw = area_->activeSubWindow();
    if (!sw)
        sw = area_->currentSubWindow();
    auto *f = sw && sw->isVisible() ? qobject_cast<Form *>(sw->widget()) : nullptr;
    return f && f->IsLoaded() ? f : nullptr;
}

std::vector<Form *> MDIForm::Children() const
{
    std::vector<Form *> out;
    if (!area_)
        return out;
    for (QMdiSubWindow *sw : area_->subWindowList())
        if (auto *f = qobject_cast<Form *>(sw->widget()))
            out.push_back(f);
    return out;
}

namespace {

// A maximized child fills the work area, but never below its own size: where the area is smaller,
// the area scrolls to the rest, as it does for a child that is not maximized. Squeezed to the area,
// the child would cut off its controls on the right and at the bottom, which keep their places.
void KeepWholeWhenMaximized(QMdiSubWindow *sw, QSize own)
{
    if (sw->isMaximized())
        sw->setMinimumSize(own + (sw->size() - sw->contentsRect().size()));
    else
        sw->setMinimumSize(0, 0);
}

} // namespace

QMdiSubWindow *MDIForm::Attach(Form *child)
{
    Load();
    if (child->subWindow_)
        return child->subWindow_;
    const QSize size = child->size();
    QMdiSubWindow *sw = area_->addSubWindow(child);
    sw->setAttribute(Qt::WA_DeleteOnClose, false);
    child->subWindow_ = sw;
    sw->resize(sw->sizeHint().expandedTo(size + (sw->size() - sw->contentsRect().size())));
    connect(sw, &QMdiSubWindow::windowStateChanged, sw, [sw, size] { KeepWholeWhenMaximized(sw, size); });
    return sw;
}

void MDIForm::Detach(Form *child)
{
    QMdiSubWindow *sw = child->subWindow_;
    if (!sw)
        return;
    child->subWindow_ = nullptr;
    sw->hide();
    if (area_)
        area_->removeSubWindow(sw);
    sw->setWidget(nullptr);
    child->setParent(nullptr);
    child->hide();
    sw->deleteLater();
    UpdateMenus();
}

void MDIForm::SubWindowActivated(QMdiSubWindow *w)
{
    // A null activation is the frame losing the focus (a message box): no window changed.
    if (!w)
        return;
    if (auto *f = qobject_cast<Form *>(w->widget()); f && f->IsLoaded() && w->isVisible())
        Forms::SetActive(f);
}

// The active child's own menus replace the frame's, as in VB.
void MDIForm::UpdateMenus()
{
    if (!menuBar_)
        return;
    Form *child = Forms::ActiveForm();
    if (!child || !child->IsLoaded() || !child->subWindow_ || child->subWindow_->mdiArea() != area_)
        child = ActiveMDIChild();
    QList<QPointer<QAction>> wanted;
    const auto &menus = child && child->subWindow_ && !child->Menus().empty() ? child->Menus() : Menus();
    for (MenuItem *m : menus)
        wanted.push_back(m->Action());
    if (wanted == shownActions_)
        return;
    for (const QPointer<QAction> &a : shownActions_)
        if (a)
            menuBar_->removeAction(a);
    shownActions_ = wanted;
    for (const QPointer<QAction> &a : wanted)
        menuBar_->addAction(a);
}

} // namespace tb::forms

#include "moc_MDIForm.cpp"
