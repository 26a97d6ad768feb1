#pragma once
// The window of the system: a QWidget with VB's life cycle, and the Forms collection.
//
//   class frmThing : public forms::Form {
//   public:
//       frmThing() : Form("frmThing") { SetMDIChild(true); }
//       QString SelectedID;                       // a public value: survives unloading
//   protected:
//       void CreateControls() override {          // the design: runs at every load
//           SetCaption("Thing"); SetClientSize(6000, 4000);
//           cmdSave = Add<CommandButton>("cmdSave"); cmdSave->SetCaption("&Save");
//           cmdSave->Move(120, 120, 1200, 375); cmdSave->Click = [this] { cmdSave_Click(); };
//       }
//       void Form_Load() override { ... }
//   private:
//       CommandButton *cmdSave = nullptr;         // valid while loaded
//   };
//
// Forms::Get<frmThing>() is the one object of the class for the whole run, loaded (hidden) on
// first use, as touching a closed VB window loaded it. Unload() runs Form_QueryUnload and
// Form_Unload (either may cancel), then destroys the controls and menus; the object and its
// members stay, and the next load builds the controls from CreateControls() again.
// Show(vbModal) runs a nested event loop until the window is hidden or unloaded; the caller then
// reads the public values. An MDI child shows inside the MDI parent's work area, and its menus
// replace the parent's while it is the active child.
// Every Form_* handler runs through SafeCall (Handlers.h) named "Form_Load" and so on.
#include "platform/forms/Controls.h"
#include "platform/forms/Menus.h"
#include "platform/forms/Twips.h"
#include <QPointer>
#include <QStringList>
#include <climits>
#include <QWidget>
#include <functional>
#include <typeindex>
#include <vector>

class QEventLoop;
class QMdiSubWindow;
class QMenuBar;

namespace tb::forms {

enum FormShowConstants : int { vbModeless = 0, vbModal = 1 };
enum FormWindowStateConstants : int { vbNormal = 0, vbMinimized = 1, vbMaximized = 2 };
enum QueryUnloadConstants : int {
    vbFormControlMenu = 0, vbFormCode = 1, vbAppWindows = 2, vbAppTaskManager = 3, vbFormMDIForm = 4,
    vbFormOwner = 5,
};
enum MousePointerConstants : int { vbDefault = 0, vbArrow = 1, vbCrosshair = 2, vbIbeam = 3, vbHourglass = 11 };

class MDIForm;

class Form : public QWidget {
    Q_OBJECT
public:
    explicit Form(const QString &name, QWidget *parent = nullptr);
    ~Form() override;

    QString Name() const { return objectName(); }

    // Life cycle.
    bool IsLoaded() const { return loaded_; }
    void Load();
    void EnsureLoaded() { Load(); }
    void Show(int modal = vbModeless);
    void Hide();
    // Returns false when Form_QueryUnload or Form_Unload cancelled.
    bool Unload(int unloadMode = vbFormCode);
    bool Shown() const;            // visible on screen (inside the MDI area for a child)
    // True once a child window sits in the MDI parent's work area (from its first show on).
    bool InMDIArea() const { return !subWindow_.isNull(); }
    bool IsShownModal() const { return modalLoop_ != nullptr; }
    void SetFocus();               // makes this the active window

    // Properties; geometry in twips. Width/Height are the outer size, ScaleWidth/ScaleHeight the
    // inner area the controls are placed on.
    QString Caption() const { return windowTitle(); }
    void SetCaption(const QString &c) { setWindowTitle(c); }
    int Left() const;
    int Top() const;
    int Width() const;
    int Height() const;
    void SetLeft(int twips);
    void SetTop(int twips);
    void SetWidth(int twips);
    void SetHeight(int twips);
    void Move(int left, int top, int width = -1, int height = -1);
    void SetClientSize(int width, int height);
    int ScaleWidth() const;
    int ScaleHeight() const;
    int WindowState() const;
    void SetWindowState(int state);
    QColor BackColor() const;
    void SetBackColor(const QColor &c);
    int MousePointer() const { return mousePointer_; }
    void SetMousePointer(int pointer);
    bool MDIChild() const { return mdiChild_; }
    bool KeyPreview = false;       // the window sees keys before its controls

    // Controls of the design.
    QWidget *Client() const { return client_; }
    template <class T> T *Add(const QString &name, QWidget *container = nullptr)
    {
        T *c = new T(container ? container : client_);
        c->setObjectName(name);
        AfterAdd(c);
        return c;
    }
    Control *Controls(const QString &name) const;      // by name, without regard to case
    std::vector<Control *> AllControls() const;        // in creation order
    template <class T> T *Find(const QString &name) const { return qobject_cast<T *>(FindObject(name)); }
    QObject *FindObject(const QString &name) const;
    MenuItem *AddMenu(const QString &name, const QString &caption);
    MenuItem *Menu(const QString &name) const;         // any entry of the menu tree
    const std::vector<MenuItem *> &Menus() const { return menus_; }
    QMenuBar *MenuBar() const { return menuBar_; }

    // Focus inside the window.
    Control *ActiveControl() const;
    QWidget *ActiveWidget() const { return current_; }
    // The focus moved (or is about to move) to w: Validate and LostFocus of the previous
    // control, then GotFocus. False when Validate cancelled the move.
    // A Validate that refused is asked once for each thing the user does: one click of a button
    // reaches here several times (the focus the click gives, the press, the window coming back
    // after the message box is answered), and each asking again would show its message again, a
    // new box after every OK. Until the user presses a key or a button of a window again (or the
    // control's text changes), the focus stays in the refused control without Validate running.
    bool NotifyFocus(QWidget *w);
    // Counts the moves NotifyFocus made, so a caller sees whether a handler moved the focus again.
    int FocusMoves() const { return focusMoves_; }
    // VB's SendKeys "{TAB}": the focus to the next (or previous) control in tab order.
    void SendTab(bool backwards = false);
    // The key pipeline (KeyPreview, Default/Cancel, the control's events) for a key event
    // delivered to w; true when the key was swallowed.
    bool HandleKey(QWidget *w, QKeyEvent *e);

protected:
    void SetMDIChild(bool child) { mdiChild_ = child; }
    virtual void CreateControls() {}
    virtual void Form_Load() {}
    virtual void Form_Activate() {}
    virtual void Form_Deactivate() {}
    virtual void Form_Resize() {}
    virtual void Form_QueryUnload(int &Cancel, int UnloadMode) { (void)Cancel; (void)UnloadMode; }
    virtual void Form_Unload(int &Cancel) { (void)Cancel; }
    virtual void Form_KeyDown(int &KeyCode, int Shift) { (void)KeyCode; (void)Shift; }
    virtual void Form_KeyUp(int &KeyCode, int Shift) { (void)KeyCode; (void)Shift; }
    virtual void Form_KeyPress(int &KeyAscii) { (void)KeyAscii; }
    // Builds the container of menus and controls; the MDI parent lays out its own.
    virtual void BuildFrame();
    void closeEvent(QCloseEvent *e) override;
    void resizeEvent(QResizeEvent *e) override;

    QWidget *frame_ = nullptr;      // holds the menu bar and the client; replaced at every load
    QWidget *client_ = nullptr;
    QMenuBar *menuBar_ = nullptr;

private:
    friend class Forms;
    friend class MDIForm;
    friend void KeepOuterSizeSetInCode(Form *f);
    void AfterAdd(QWidget *w);
    void AssignLabelBuddies();
    void DestroyDesign();
    void QuitModal();
    QWidget *Outer() const;         // the MDI sub-window of a child, else this
    QWidget *FocusTarget(QWidget *w) const;

    bool loaded_ = false;
    bool loading_ = false;
    bool unloading_ = false;
    bool mdiChild_ = false;
    int mousePointer_ = vbDefault;
    int tw_[4] = {INT_MIN, INT_MIN, INT_MIN, INT_MIN};   // last twips set: left, top, width, height
    int madeSize_[2] = {-1, -1};   // the inside's width and height those last SetWidth/SetHeight made
    QEventLoop *modalLoop_ = nullptr;
    QPointer<QMdiSubWindow> subWindow_;
    QPointer<QWidget> current_;
    int focusMoves_ = 0;
    QPointer<QWidget> refused_;   // the control whose Validate refused, during user action refusedAt_
    quint64 refusedAt_ = 0;
    QString refusedValue_;        // its text then
    QPointer<QWidget> validating_;   // the control whose Validate runs now
    std::vector<MenuItem *> menus_;
};

// The loaded windows in load order, and the one instance of each window class.
class Forms {
public:
    template <class T> static T *Get()
    {
        T *f = Instance<T>();
        f->Load();
        return f;
    }
    // The instance without loading it (its public values stay readable after unloading).
    template <class T> static T *Instance()
    {
        if (Form *f = Lookup(typeid(T)))
            return static_cast<T *>(f);
        T *f = new T();
        Register(typeid(T), f);
        return f;
    }
    // Windows by name. Sibling window libraries never link each other: each registers its windows
    // here (the shell calls their registration at start-up), and a window that must reach another
    // one (a picker handing its choice back to its caller) asks by name and talks to it through a
    // call-back interface of the window base library. Names compare without regard to case; a
    // second registration under a name replaces the first, so tests register doubles under the
    // callers' names.
    using Factory = std::function<Form *()>;
    static void Register(const QString &name, Factory factory);
    template <class T> static void Register(const QString &name)
    {
        Register(name, [] { return static_cast<Form *>(Instance<T>()); });
    }
    static void Unregister(const QString &name);
    static bool IsRegistered(const QString &name);
    static QStringList RegisteredNames();                // upper case, sorted
    // The registered window, loaded (as Get does); nullptr when no window has that name.
    static Form *ByName(const QString &name);

    static int Count();
    static Form *Item(int index);
    static std::vector<Form *> Loaded();
    static Form *Find(const QString &name);             // a loaded window, name without regard to case
    static bool IsLoaded(const QString &name);
    static Form *ActiveForm();
    static MDIForm *MDIParent();
    // Tests: called on every modal show, after the nested loop has started.
    static void SetModalObserver(std::function<void(Form *)> observer);
    // Tests: unloads every window without its handlers and deletes all instances.
    static void Reset();

    // The forms layer's bookkeeping.
    static void SetActive(Form *f);
    // The window f went away: it leaves the activation order, and when it was still the active
    // window (wasActive) the window activated before it becomes active, as Windows does, without
    // f's Form_Deactivate unless fireDeactivate. Returns the window activated before f that is
    // loaded and shown, nullptr when none is. Moving the keyboard there is the caller's.
    static Form *FormGone(Form *f, bool fireDeactivate, bool &wasActive);

private:
    friend class Form;
    friend class MDIForm;
    static Form *Lookup(std::type_index t);
    static void Register(std::type_index t, Form *f);
};

// Screen.MousePointer: the pointer for the whole program. Setting it never stacks: one
// vbDefault restores the normal pointer however often the hourglass was set.
void SetScreenMousePointer(int pointer);
int ScreenMousePointer();

} // namespace tb::forms
