#pragma once
// VB-like controls on Qt widgets.
//
// Convention (one for every control, also for the grid and other layers that build controls):
//   * Events are public std::function members named as the VB event: Click, DblClick, Change,
//     GotFocus, LostFocus, Validate(bool& Cancel), KeyDown(int& KeyCode, int Shift),
//     KeyPress(int& KeyAscii), KeyUp(int& KeyCode, int Shift). A window connects them in its
//     CreateControls():   cmdSave->Click = [this] { cmdSave_Click(); };
//     An empty member means "no handler". The forms layer runs every handler through SafeCall
//     with the name "<control>_<Event>", so an escaping exception never leaves the event loop.
//   * Properties are getter/setter pairs named as in VB: Caption()/SetCaption(), Text()/SetText(),
//     Value(), ListIndex(), Left()/SetLeft() ... Positions and sizes are in twips (Twips.h).
//   * Key codes are VB key codes (KeyCodes.h), KeyAscii is the character code; setting either to 0
//     in a handler swallows the key, changing KeyAscii types the other character instead.
//   * Focus: the window tracks its active control itself. A mouse press, an accelerator or
//     SetFocus() moves the focus synchronously (first Validate and LostFocus of the previous
//     control, then GotFocus of the new one) before a button's Click runs, even on the offscreen
//     platform where Qt may deliver no focus events.
//   * A widget of another layer joins by deriving from both its Qt class and forms::Control
//     (passing itself to the Control constructor); it then gets the key, focus and validation
//     events from the window like the controls below.
#include "platform/forms/NumberKeys.h"
#include <QCheckBox>
#include <QColor>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTimer>
#include <functional>

class QKeyEvent;

namespace tb::forms {

class Form;

// VB's system colours as the palette has them.
QColor SystemButtonFace();
QColor SystemWindow();
// A VB colour number (&HBBGGRR) as a QColor; 255 is pure red.
QColor VbColor(long bgr);
long ToVbColor(const QColor &c);
// LoadPicture: an empty pixmap when the file cannot be read.
QPixmap LoadPicture(const QString &path);

class Control {
public:
    explicit Control(QWidget *self);
    virtual ~Control();
    Control(const Control &) = delete;
    Control &operator=(const Control &) = delete;

    QWidget *Widget() const { return self_; }
    QString Name() const;
    Form *Parent() const;   // the window that holds the control (nullptr while detached)

    int Left() const;
    int Top() const;
    int Width() const;
    int Height() const;
    void SetLeft(int twips);
    void SetTop(int twips);
    void SetWidth(int twips);
    void SetHeight(int twips);
    void Move(int left, int top, int width = -1, int height = -1);

    bool Visible() const;     // the control's own flag, as VB reports it on a hidden window
    void SetVisible(bool v);
    bool Enabled() const;
    void SetEnabled(bool e);
    QString ToolTipText() const;
    void SetToolTipText(const QString &t);
    virtual QColor BackColor() const;
    virtual void SetBackColor(const QColor &c);
    QColor ForeColor() const;
    void SetForeColor(const QColor &c);
    void SetFont(const QString &family, double points, bool bold = false);
    void SetFontBold(bool bold);
    bool TabStop() const;
    void SetTabStop(bool t);
    // Moves the focus here at once (Validate/LostFocus of the previous control, then GotFocus).
    // Returns false when the previous control's Validate kept the focus.
    bool SetFocus();
    void Refresh();

    QString Tag;
    bool CausesValidation = true;

    std::function<void()> Click;
    std::function<void()> DblClick;
    std::function<void()> GotFocus;
    std::function<void()> LostFocus;
    std::function<void(bool &Cancel)> Validate;
    std::function<void(int &KeyCode, int Shift)> KeyDown;
    std::function<void(int &KeyCode, int Shift)> KeyUp;
    std::function<void(int &KeyAscii)> KeyPress;

    // Runs one of the events above through SafeCall, named "<control>_<event>".
    void Fire(const std::function<void()> &ev, const char *eventName);
    QString HandlerName(const char *eventName) const;

protected:
    virtual QPalette::ColorRole BackRole() const { return QPalette::Window; }

private:
    QWidget *self_;
};

class CommandButton : public QPushButton, public Control {
    Q_OBJECT
public:
    explicit CommandButton(QWidget *parent = nullptr);
    QString Caption() const { return text(); }
    void SetCaption(const QString &c) { setText(c); }
    // Enter presses the Default button, Escape the Cancel button, wherever the focus is.
    bool Default() const { return default_; }
    void SetDefault(bool d);
    bool Cancel() const { return cancel_; }
    void SetCancel(bool c) { cancel_ = c; }
    // VB's "cmdX.Value = True": runs Click without moving the focus.
    void Press();
    // What a mouse click or the accelerator does: focus first, then Click.
    void ClickByUser();

protected:
    bool event(QEvent *e) override;
    void mousePressEvent(QMouseEvent *e) override;
    void mouseReleaseEvent(QMouseEvent *e) override;
    void focusOutEvent(QFocusEvent *e) override;
    QPalette::ColorRole BackRole() const override { return QPalette::Button; }

private:
    // Click as one command (Commands.h): no press reaches a window while it runs.
    void RunClick();
    bool default_ = false;
    bool cancel_ = false;
    bool mouseDown_ = false;   // pressed by the mouse, not released yet
};

// Shared by the single- and multi-line text boxes.
class TextControl : public Control {
public:
    using Control::Control;
    virtual QString Text() const = 0;
    virtual void SetText(const QString &t) = 0;
    virtual int SelStart() const = 0;
    virtual int SelLength() const = 0;
    virtual void SetSelStart(int s) = 0;
    virtual void SetSelLength(int n) = 0;
    QString SelText() const;
    virtual void SetSelText(const QString &t) = 0;
    virtual bool Locked() const = 0;
    virtual void SetLocked(bool l) = 0;
    int MaxLength() const { return maxLength_; }   // 0 = no limit
    virtual void SetMaxLength(int n) { maxLength_ = n; }
    std::function<void()> Change;

protected:
    QPalette::ColorRole BackRole() const override { return QPalette::Base; }
    int maxLength_ = 0;
};

class TextBox : public QLineEdit, public TextControl {
    Q_OBJECT
public:
    explicit TextBox(QWidget *parent = nullptr);
    QString Text() const override { return text(); }
    void SetText(const QString &t) override;
    int SelStart() const override;
    int SelLength() const override;
    void SetSelStart(int s) override;
    void SetSelLength(int n) override;
    void SetSelText(const QString &t) override;
    bool Locked() const override { return isReadOnly(); }
    void SetLocked(bool l) override { setReadOnly(l); }
    void SetMaxLength(int n) override;
    // "PasswordChar = *"
    void SetPasswordChar(bool on) { setEchoMode(on ? QLineEdit::Password : QLineEdit::Normal); }

    // A number box: the mask its typed keys pass (NumberKeys.h). KeyRefused runs for every
    // printable key the mask swallows, so that a dropped key is never silent (the windows sound
    // the scan alert with it).
    void SetNumberKeys(NumberKeys keys) { numberKeys_ = keys; }
    NumberKeys GetNumberKeys() const { return numberKeys_; }
    std::function<void()> KeyRefused;
    // The key pipeline's step before the box's KeyPress handler: the character a typed key makes
    // in this box after its mask, 0 when the mask swallows it. Ctrl+A selects the whole text here
    // (and makes 0), in every box.
    int TypedKey(const QKeyEvent *e, int keyAscii);

private:
    // The box holds one line of text: what the user types, pastes or drops into it has each run of
    // tabs and line breaks (CR, LF) turned into one space and any other control character left
    // out, before its Change handler sees it; a scanner ends a code at its Tab or Enter, and the
    // lists show a name on one line. Text the program sets is kept as it is (the record rules
    // refuse a control character in it). True when the text was set again.
    bool KeepOnOneLine(const QString &text);
    NumberKeys numberKeys_ = NumberKeys::Any;
    bool settingByCode_ = false;
};

class MultiLineTextBox : public QPlainTextEdit, public TextControl {
    Q_OBJECT
public:
    explicit MultiLineTextBox(QWidget *parent = nullptr);
    QString Text() const override;
    void SetText(const QString &t) override;
    void AppendText(const QString &t);   // at the end, caret moved there
    int SelStart() const override;
    int SelLength() const override;
    void SetSelStart(int s) override;
    void SetSelLength(int n) override;
    void SetSelText(const QString &t) override;
    bool Locked() const override { return isReadOnly(); }
    void SetLocked(bool l) override { setReadOnly(l); }
    int TextLength() const;
};

class Label : public QLabel, public Control {
    Q_OBJECT
public:
    explicit Label(QWidget *parent = nullptr);
    QString Caption() const { return text(); }
    void SetCaption(const QString &c);   // fires Change when the text differs
    // VB Alignment: 0 left, 1 right, 2 centre.
    void SetAlignment(int a);
    void SetWordWrap(bool w) { setWordWrap(w); }
    void SetBackStyleOpaque(bool opaque);
    // A label that shows a value the program sets while its window is up (a figure, a name, a
    // date): its design width is the room kept for the widest such value, so the window fit
    // (Fit.h) never narrows it, whatever it reads when the window is first shown.
    void SetShowsValue(bool v) { showsValue_ = v; }
    bool ShowsValue() const { return showsValue_; }
    std::function<void()> Change;

protected:
    void mousePressEvent(QMouseEvent *e) override;
    void mouseReleaseEvent(QMouseEvent *e) override;
    void mouseDoubleClickEvent(QMouseEvent *e) override;

private:
    bool pressed_ = false;
    bool showsValue_ = false;
};

class CheckBox : public QCheckBox, public Control {
    Q_OBJECT
public:
    explicit CheckBox(QWidget *parent = nullptr);
    QString Caption() const { return text(); }
    void SetCaption(const QString &c) { setText(c); }
    int Value() const;               // 0 unchecked, 1 checked, 2 greyed
    void SetValue(int v);            // fires Click when the value changes, as VB does
};

class OptionButton : public QRadioButton, public Control {
    Q_OBJECT
public:
    explicit OptionButton(QWidget *parent = nullptr);
    QString Caption() const { return text(); }
    void SetCaption(const QString &c) { setText(c); }
    bool Value() const { return isChecked(); }
    void SetValue(bool v);           // selecting fires Click (by code too); buttons of one container form a group
};

class ComboBox : public QComboBox, public Control {
    Q_OBJECT
public:
    enum Style { DropdownCombo = 0, SimpleCombo = 1, DropdownList = 2 };
    explicit ComboBox(QWidget *parent = nullptr, Style style = DropdownCombo);
    Style ComboStyle() const { return style_; }
    // Design time: a drop-down list takes no typing. Its text box goes; a focus the box holds
    // for the list stays with the list. The one way to change the style: the toolkit's own
    // setEditable would lose that focus, and the window its keyboard.
    void SetComboStyle(Style style);
    void AddItem(const QString &item, int index = -1);
    void RemoveItem(int index);
    void Clear();
    int ListCount() const { return count(); }
    QString List(int index) const { return itemText(index); }
    int ListIndex() const { return currentIndex(); }
    void SetListIndex(int i);        // -1 selects nothing; fires Click when it changes
    long ItemData(int index) const;
    void SetItemData(int index, long value);
    int NewIndex() const { return newIndex_; }
    QString Text() const { return currentText(); }
    void SetText(const QString &t);  // DropdownList: selects the matching item, as VB does
    bool Locked() const { return locked_; }
    void SetLocked(bool l);
    std::function<void()> Change;    // typed text changed (editable styles)

protected:
    QPalette::ColorRole BackRole() const override { return QPalette::Base; }

private:
    Style style_;
    int newIndex_ = -1;
    bool locked_ = false;
};

class ListBox : public QListWidget, public Control {
    Q_OBJECT
public:
    explicit ListBox(QWidget *parent = nullptr);
    void AddItem(const QString &item, int index = -1);
    void RemoveItem(int index);
    void Clear();
    int ListCount() const { return count(); }
    QString List(int index) const;
    int ListIndex() const { return currentRow(); }
    void SetListIndex(int i);
    long ItemData(int index) const;
    void SetItemData(int index, long value);
    bool Selected(int index) const;
    void SetSelected(int index, bool s);
    void SetMultiSelect(bool m);
    int NewIndex() const { return newIndex_; }
    QString Text() const;

protected:
    QPalette::ColorRole BackRole() const override { return QPalette::Base; }

private:
    int newIndex_ = -1;
};

class Frame : public QGroupBox, public Control {
    Q_OBJECT
public:
    explicit Frame(QWidget *parent = nullptr);
    QString Caption() const { return title(); }
    void SetCaption(const QString &c) { setTitle(c); }
};

// A container with an optional picture (PicHeader, picPhoto). Child controls are placed on it.
class PictureBox : public QFrame, public Control {
    Q_OBJECT
public:
    explicit PictureBox(QWidget *parent = nullptr);
    QPixmap Picture() const { return picture_; }
    void SetPicture(const QPixmap &p);
    // AutoSize: the box takes the size of each picture it is given (plus its border).
    bool AutoSize() const { return autoSize_; }
    void SetAutoSize(bool on) { autoSize_ = on; }
    void SetBorderStyle(int b);      // 0 none, 1 fixed single
    int ScaleWidth() const;
    int ScaleHeight() const;
    std::function<void()> Resize;

protected:
    void paintEvent(QPaintEvent *e) override;
    void resizeEvent(QResizeEvent *e) override;
    void mouseReleaseEvent(QMouseEvent *e) override;
    void mouseDoubleClickEvent(QMouseEvent *e) override;

private:
    QPixmap picture_;
    bool inResize_ = false;
    bool autoSize_ = false;
};

class Image : public QLabel, public Control {
    Q_OBJECT
public:
    explicit Image(QWidget *parent = nullptr);
    QPixmap Picture() const { return picture_; }
    void SetPicture(const QPixmap &p);
    bool Stretch() const { return hasScaledContents(); }
    void SetStretch(bool s) { setScaledContents(s); }

protected:
    void mouseReleaseEvent(QMouseEvent *e) override;
    void mouseDoubleClickEvent(QMouseEvent *e) override;

private:
    QPixmap picture_;
};

// Min, Max and Value as VB's Single. A value outside Min..Max raises error 380, as the original did.
class ProgressBar : public QProgressBar, public Control {
    Q_OBJECT
public:
    explicit ProgressBar(QWidget *parent = nullptr);
    float Min() const { return min_; }
    float Max() const { return max_; }
    float Value() const { return value_; }
    void SetMin(float m);
    void SetMax(float m);
    void SetValue(float v);
    // The bar's text "value of maximum" (whole numbers) inside it, for the counted items of a
    // long job; off by default.
    void SetShowCount(bool show);
    // A text in place of that count while the count is shown ("1200 pages built"); empty: the
    // count again.
    void SetCountText(const QString &text);

private:
    void Apply();
    float min_ = 0, max_ = 100, value_ = 0;
    bool showCount_ = false;
    QString countText_;
};

// Tabs that hold controls (the tabbed dialog of the options and log windows). Tab() is 0-based;
// Click runs when the user or the code changes the tab.
class TabStrip : public QTabWidget, public Control {
    Q_OBJECT
public:
    explicit TabStrip(QWidget *parent = nullptr);
    QWidget *AddTab(const QString &caption);   // the page to place the tab's controls on
    int Tab() const { return currentIndex(); }
    void SetTab(int i) { setCurrentIndex(i); }
    int Tabs() const { return count(); }
    QString TabCaption(int i) const { return tabText(i); }
};

// A spin control beside its buddy, a text box or a label: the up and down arrows step Value
// between Min and Max and write it into the buddy's text or caption; Change runs after each step.
class UpDown : public QWidget, public Control {
    Q_OBJECT
public:
    explicit UpDown(QWidget *parent = nullptr);
    int Min() const { return min_; }
    int Max() const { return max_; }
    int Value() const { return value_; }
    void SetRange(int min, int max);
    void SetValue(int v);            // held to Min..Max; the buddy shows it
    void SetBuddy(TextBox *buddy) { buddy_ = buddy; labelBuddy_ = nullptr; }
    void SetBuddy(Label *buddy);
    void Up() { Step(1); }
    void Down() { Step(-1); }
    std::function<void()> Change;

protected:
    void resizeEvent(QResizeEvent *e) override;

private:
    void Step(int by);
    QWidget *up_, *down_;
    TextBox *buddy_ = nullptr;
    Label *labelBuddy_ = nullptr;
    int min_ = 0, max_ = 100, value_ = 0;
};

// A timer control: Interval in ms, Enabled, and the Timer event. Tests call Fire() instead of waiting.
class Timer : public QObject {
    Q_OBJECT
public:
    explicit Timer(QObject *parent = nullptr);
    int Interval() const { return interval_; }
    void SetInterval(int ms);
    bool Enabled() const { return enabled_; }
    void SetEnabled(bool e);
    void Fire();
    std::function<void()> TimerEvent;   // VB's "<name>_Timer"

private:
    void Update();
    QTimer timer_;
    int interval_ = 0;
    bool enabled_ = true;
};

} // namespace tb::forms
