// The Form: its life cycle (load, show, hide, unload), its geometry in twips, its controls and
// menus, and the focus book-keeping inside it.
#include "platform/forms/Form.h"

#include "platform/forms/DesignFonts.h"
#include "platform/forms/Fit.h"
#include "platform/forms/FormsInternal.h"
#include "platform/forms/Handlers.h"
#include "platform/forms/MDIForm.h"
#include "platform/forms/Placement.h"
#include <QApplication>
#include <QCloseEvent>
#include <QEventLoop>
#include <QFont>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QTimer>
#include <QVBoxLayout>

namespace tb::forms {
namespace {

void Remove(std::vector<Form *> &v, Form *f) { std::erase(v, f); }

} // namespace

Form::Form(const QString &name, QWidget *parent) : QWidget(parent)
{
    InstallFormsFilter();
    setObjectName(name);
    setWindowTitle(name);
    auto *lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->setSpacing(0);
    QFont f(DesignFontFamily());
    f.setPointSizeF(8.25);
    setFont(f);
    hide();
}

Form::~Form()
{
    Registry &r = Reg();
    Remove(r.loaded, this);
    if (r.active == this)
        r.active = nullptr;
    if (subWindow_) {
        // Taken out first: the sub-window would delete this window with itself.
        subWindow_->setWidget(nullptr);
        delete subWindow_;
    }
}

void Form::BuildFrame()
{
    frame_ = new QWidget(this);
    auto *lay = new QVBoxLayout(frame_);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->setSpacing(0);
    menuBar_ = new QMenuBar(frame_);
    menuBar_->setVisible(false);
    lay->setMenuBar(menuBar_);
    client_ = new QWidget(frame_);
    client_->setObjectName(QStringLiteral("__client"));
    lay->addWidget(client_, 1);
    layout()->addWidget(frame_);
}

void Form::Load()
{
    if (loaded_ || loading_)
        return;
    loading_ = true;
    BuildFrame();
    {
        const DesignScope design(this);
        SafeCall(objectName() + QStringLiteral(".CreateControls"), [this] { CreateControls(); });
    }
    AssignLabelBuddies();
    loaded_ = true;
    Reg().loaded.push_back(this);
    SafeCall(QStringLiteral("Form_Load"), [this] { Form_Load(); });
    loading_ = false;
}

void Form::AfterAdd(QWidget *w)
{
    w->show();
}

void Form::Show(int modal)
{
    Load();
    if (!loaded_)
        return;
    MDIForm *mdi = Forms::MDIParent();
    const bool inArea = mdiChild_ && mdi && mdi != this && modal != vbModal;
    if (inArea) {
        if (!mdi->Shown())
            mdi->Show();
        const bool first = !subWindow_;
        QMdiSubWindow *sw = mdi->Attach(this);
        if (first) {
            FitWindowInto(this, mdi->AreaWidth(), mdi->AreaHeight());
            mdi->PlaceChild(this);
        }
        show();
        sw->show();
        mdi->MdiArea()->setActiveSubWindow(sw);
    } else {
        if (modal == vbModal) {
            if (isVisible())
                hide();
            setWindowModality(Qt::ApplicationModal);
        }
        if (!isVisible())
            PlaceOnShow(this);
        show();
        if (QGuiApplication::platformName() != QLatin1String("offscreen"))
            raise();
        activateWindow();
    }
    Forms::SetActive(this);
    // A child shown while the main window has the keyboard already (the window system activated it
    // before the child came, as when a box went) takes it now: no activation is coming that would
    // hand it over.
    if (inArea && mdi->isActiveWindow() && Forms::ActiveForm() == this && Shown())
        KeyboardIntoChild(this, mdi);
    if (modal != vbModal || modalLoop_)
        return;
    QEventLoop loop;
    modalLoop_ = &loop;
    if (Reg().modalObserver)
        QTimer::singleShot(0, this, [this] {
            if (modalLoop_ && Reg().modalObserver)
                Reg().modalObserver(this);
        });
    loop.exec(QEventLoop::DialogExec);
    modalLoop_ = nullptr;
    setWindowModality(Qt::NonModal);
}

void Form::QuitModal()
{
    if (modalLoop_)
        modalLoop_->quit();
}

bool Form::Shown() const
{
    if (subWindow_)
        return isVisibleTo(subWindow_) && subWindow_->isVisible();
    return isVisible();
}

void Form::Hide()
{
    Load();
    const bool wasActive = Forms::ActiveForm() == this;
    if (wasActive && subWindow_ && Shown())
        Stale().WindowGone();
    if (subWindow_)
        subWindow_->hide();
    else
        hide();
    QuitModal();
    if (wasActive)
        HandOverFrom(this, true);
}

void Form::SetFocus()
{
    if (!loaded_)
        return;
    BeginActivation(window());
    if (subWindow_) {
        if (auto *mdi = Forms::MDIParent()) {
            mdi->MdiArea()->setActiveSubWindow(subWindow_);
            // A child is only active inside an active main window. When a window of its own that
            // had the keyboard goes (a modal prompt hidden), the window system may be left with
            // no active window, or still take the hidden one for the focused one, so that the
            // prompt's next show would not be activated at all: the main window asks for the
            // keyboard itself. A modal window still up keeps it.
            QWidget *modal = QApplication::activeModalWidget();
            if (!mdi->isActiveWindow() && (!modal || modal == mdi))
                mdi->activateWindow();
        }
    } else {
        activateWindow();
    }
    Forms::SetActive(this);
}

bool Form::Unload(int unloadMode)
{
    if (!loaded_)
        return true;
    if (unloading_ || loading_)
        return false;
    // The user's window: its unload handlers may already hand the keyboard to another one.
    const bool wasUsersWindow = Forms::ActiveForm() == this && subWindow_ && Shown();
    int cancel = 0;
    SafeCall(QStringLiteral("Form_QueryUnload"), [&] { Form_QueryUnload(cancel, unloadMode); });
    if (cancel || !loaded_)
        return !loaded_;
    cancel = 0;
    SafeCall(QStringLiteral("Form_Unload"), [&] { Form_Unload(cancel); });
    if (cancel || !loaded_)
        return !loaded_;
    unloading_ = true;
    if (wasUsersWindow)
        Stale().WindowGone();
    const bool wasActive = Forms::ActiveForm() == this;
    if (subWindow_)
        subWindow_->hide();
    hide();
    QuitModal();
    DestroyDesign();
    if (wasActive)
        HandOverFrom(this, false);
    unloading_ = false;
    return true;
}

// The controls may be in the middle of their own event (a button's Click that unloads the
// window), so they are taken out now and deleted once the event has finished.
void Form::DestroyDesign()
{
    if (MDIForm *mdi = Forms::MDIParent(); mdi && subWindow_ && mdi != this)
        mdi->Detach(this);
    loaded_ = false;
    Remove(Reg().loaded, this);
    current_ = nullptr;
    menus_.clear();
    if (frame_) {
        frame_->hide();
        layout()->removeWidget(frame_);
        frame_->setParent(nullptr);
        frame_->deleteLater();
    }
    frame_ = nullptr;
    client_ = nullptr;
    menuBar_ = nullptr;
    setWindowModality(Qt::NonModal);
}

void Form::closeEvent(QCloseEvent *e)
{
    // The window decides itself: QueryUnload may keep it, or hide it instead.
    e->ignore();
    if (!unloading_ && loaded_)
        Unload(vbFormControlMenu);
}

void Form::resizeEvent(QResizeEvent *e)
{
    QWidget::resizeEvent(e);
    if (loaded_ && !loading_)
        SafeCall(QStringLiteral("Form_Resize"), [this] { Form_Resize(); });
}

QWidget *Form::Outer() const { return subWindow_ ? static_cast<QWidget *>(subWindow_.data()) : const_cast<Form *>(this); }

// Twips set by the code are reported back as set while the window still has the pixel size they
// round to, so that comparisons such as the status window's height test hold exactly.
static int Remembered(int remembered, int pixels) { return remembered >= -1000000 && ToPixels(remembered) == pixels ? remembered : ToTwips(pixels); }

int Form::Left() const { return Remembered(tw_[0], Outer()->x()); }
int Form::Top() const { return Remembered(tw_[1], Outer()->y()); }
int Form::Width() const { return Remembered(tw_[2], Outer()->width() + FrameAround(Outer()).width()); }
int Form::Height() const { return Remembered(tw_[3], Outer()->height() + FrameAround(Outer()).height()); }
void Form::SetLeft(int t)
{
    PlacedByCode(this);
    Outer()->move(ToPixels(t), Outer()->y());
    tw_[0] = t;
}
void Form::SetTop(int t)
{
    PlacedByCode(this);
    Outer()->move(Outer()->x(), ToPixels(t));
    tw_[1] = t;
}

void Form::SetWidth(int t)
{
    QWidget *o = Outer();
    o->resize(std::max(1, ToPixels(t) - FrameAround(o).width()), o->height());
    tw_[2] = t;
    madeSize_[0] = o->width();
}

void Form::SetHeight(int t)
{
    QWidget *o = Outer();
    o->resize(o->width(), std::max(1, ToPixels(t) - FrameAround(o).height()));
    tw_[3] = t;
    madeSize_[1] = o->height();
}

void Form::Move(int left, int top, int width, int height)
{
    PlacedByCode(this);
    Outer()->move(ToPixels(left), ToPixels(top));
    tw_[0] = left;
    tw_[1] = top;
    if (width >= 0)
        SetWidth(width);
    if (height >= 0)
        SetHeight(height);
}

// Only while the inside is still the size the code made: a size the user has given the window
// since (its frame dragged) is the user's, and a later show keeps it.
void KeepOuterSizeSetInCode(Form *f)
{
    if (f->subWindow_)
        return;
    if (f->tw_[2] != INT_MIN && f->width() == f->madeSize_[0])
        f->SetWidth(f->tw_[2]);
    if (f->tw_[3] != INT_MIN && f->height() == f->madeSize_[1])
        f->SetHeight(f->tw_[3]);
}

// The inside's size: an outer size set before no longer holds.
void Form::SetClientSize(int width, int height)
{
    tw_[2] = tw_[3] = INT_MIN;
    const int menu = menuBar_ && menuBar_->isVisibleTo(this) ? menuBar_->sizeHint().height() : 0;
    resize(ToPixels(width), ToPixels(height) + menu);
    if (subWindow_)
        subWindow_->adjustSize();
}

// A hidden window has not laid itself out yet; do it now so the inner size is known. A hidden
// window resized after an earlier lay-out gets no resize event until it is shown, so its layouts
// are given its present size.
static void LayOut(const Form *f, QWidget *frame)
{
    if (f->layout()) {
        f->layout()->activate();
        if (f->testAttribute(Qt::WA_PendingResizeEvent))
            f->layout()->setGeometry(f->rect());
    }
    if (frame && frame->layout()) {
        frame->layout()->activate();
        if (f->testAttribute(Qt::WA_PendingResizeEvent))
            frame->layout()->setGeometry(frame->rect());
    }
}

int Form::ScaleWidth() const
{
    LayOut(this, frame_);
    return ToTwips(client_ ? client_->width() : width());
}

int Form::ScaleHeight() const
{
    LayOut(this, frame_);
    return ToTwips(client_ ? client_->height() : height());
}

int Form::WindowState() const
{
    const Qt::WindowStates s = Outer()->windowState();
    if (s & Qt::WindowMinimized)
        return vbMinimized;
    if (s & Qt::WindowMaximized)
        return vbMaximized;
    return vbNormal;
}

void Form::SetWindowState(int state)
{
    QWidget *o = Outer();
    const Qt::WindowStates base = o->windowState() & ~(Qt::WindowMinimized | Qt::WindowMaximized);
    o->setWindowState(state == vbMinimized ? base | Qt::WindowMinimized
                      : state == vbMaximized ? base | Qt::WindowMaximized : base);
}

QColor Form::BackColor() const { return (client_ ? client_ : this)->palette().color(QPalette::Window); }

void Form::SetBackColor(const QColor &c)
{
    QWidget *w = client_ ? client_ : this;
    QPalette p = w->palette();
    p.setColor(QPalette::Window, c);
    w->setPalette(p);
    w->setAutoFillBackground(true);
}

void Form::SetMousePointer(int pointer)
{
    mousePointer_ = pointer;
    if (pointer == vbHourglass)
        setCursor(Qt::WaitCursor);
    else
        unsetCursor();
}

// ---- controls and menus ---------------------------------------------------------------------

std::vector<Control *> Form::AllControls() const
{
    std::vector<Control *> out;
    if (!frame_)
        return out;
    // The controls of a window inside this one (a child in the main window's work area) are that
    // window's: Enter in the main window never presses a child's Default button.
    const auto widgets = frame_->findChildren<QWidget *>();
    for (QWidget *w : widgets)
        if (auto *c = dynamic_cast<Control *>(w); c && OwningForm(w) == this)
            out.push_back(c);
    return out;
}

Control *Form::Controls(const QString &name) const
{
    for (Control *c : AllControls())
        if (c->Name().compare(name, Qt::CaseInsensitive) == 0)
            return c;
    return nullptr;
}

QObject *Form::FindObject(const QString &name) const
{
    if (!frame_)
        return nullptr;
    const auto objects = frame_->findChildren<QObject *>();
    for (QObject *o : objects)
        if (o->objectName().compare(name, Qt::CaseInsensitive) == 0)
            return o;
    return nullptr;
}

MenuItem *Form::AddMenu(const QString &name, const QString &caption)
{
    auto *item = new MenuItem(name, caption, client_);
    // A menu entry at the top always opens a menu, even before it has entries.
    menus_.push_back(item);
    if (!mdiChild_ && !qobject_cast<MDIForm *>(this)) {
        menuBar_->addAction(item->Action());
        menuBar_->setVisible(true);
    }
    if (auto *mdi = Forms::MDIParent())
        mdi->UpdateMenus();
    return item;
}

MenuItem *Form::Menu(const QString &name) const
{
    for (MenuItem *m : menus_)
        if (MenuItem *f = m->Find(name))
            return f;
    return nullptr;
}

// ---- focus and keys -------------------------------------------------------------------------

QWidget *Form::FocusTarget(QWidget *w) const
{
    for (QWidget *t = w; t && t != this; t = t->parentWidget())
        if (dynamic_cast<Control *>(t))
            return t;
    return w;
}

Control *Form::ActiveControl() const { return current_ ? dynamic_cast<Control *>(current_.data()) : nullptr; }

bool Form::NotifyFocus(QWidget *w)
{
    if (!loaded_ || !w || w == this || !frame_ || !frame_->isAncestorOf(w))
        return true;
    QWidget *target = FocusTarget(w);
    if (target == current_)
        return true;
    QPointer<QWidget> prev = current_;
    auto *prevCtl = prev ? dynamic_cast<Control *>(prev.data()) : nullptr;
    auto *newCtl = dynamic_cast<Control *>(target);
    if (prevCtl && prevCtl->Validate && (!newCtl || newCtl->CausesValidation)) {
        auto *text = dynamic_cast<TextControl *>(prevCtl);
        const QString value = text ? text->Text() : QString();
        // Asked again from inside its own Validate (the press of the same click reaching the
        // window while the check's message box waits): the focus stays, nothing is asked twice.
        if (validating_ && validating_ == prev)
            return false;
        bool cancel = refused_ && refused_ == prev && refusedAt_ == UserActions() && refusedValue_ == value;
        if (!cancel) {
            validating_ = prev;
            SafeCall(prevCtl->HandlerName("Validate"), [&] { prevCtl->Validate(cancel); });
            validating_ = nullptr;
        }
        if (cancel) {
            refused_ = prev;
            refusedAt_ = UserActions();
            refusedValue_ = text ? text->Text() : QString();
            if (prev)
                prev->setFocus(Qt::OtherFocusReason);
            return false;
        }
    }
    current_ = target;
    ++focusMoves_;
    if (prev && prevCtl)
        prevCtl->Fire(prevCtl->LostFocus, "LostFocus");
    if (newCtl && current_ == target)
        newCtl->Fire(newCtl->GotFocus, "GotFocus");
    return true;
}

} // namespace tb::forms

#include "moc_Form.cpp"
