#pragma once
// The main window's status bar: panes addressed by key (without regard to case), each with a
// text, a back colour, a tool tip, visibility and a width in twips; a click reports the pane's
// key. Date and time panes show the clock in their display format ("ddd m/d/yy", "H:Nn AM/PM"),
// refreshed by a timer; keyboard panes (Caps Lock, Num Lock, Insert) show their caption while
// their key is on and nothing while it is off, read again whenever a key is pressed or released,
// a window of the program is activated, and with the clock.
#include "platform/forms/Controls.h"
#include <QTimer>
#include <functional>
#include <vector>

class QHBoxLayout;

namespace tb::toolbar {

class StatusBar;

class Pane {
public:
    enum Style { TextPane, DatePane, TimePane, CapsLockPane, NumLockPane, InsertPane, SpacerPane };
    QString Key() const { return key_; }
    QString Text() const;              // what the pane shows
    void SetText(const QString &t);    // for a keyboard pane, the caption shown while its key is on
    QColor BackColor() const;
    void SetBackColor(const QColor &c);
    QString ToolTipText() const;
    void SetToolTipText(const QString &t);
    bool Visible() const;
    void SetVisible(bool v);
    int Width() const;                 // twips
    void SetWidth(int twips);
    Style PaneStyle() const { return style_; }
    QString Format() const { return format_; }
    void SetFormat(const QString &f);  // display format of a date or time pane
    QLabel *Widget() const { return label_; }

private:
    friend class StatusBar;
    bool IsKeyboardPane() const { return style_ == CapsLockPane || style_ == NumLockPane || style_ == InsertPane; }
    void ShowKeyState(bool on);
    QString key_;
    QString caption_;                  // a keyboard pane's caption
    Style style_ = TextPane;
    QString format_;
    QLabel *label_ = nullptr;
    StatusBar *bar_ = nullptr;
};

class StatusBar : public QWidget, public forms::Control {
    Q_OBJECT
public:
    explicit StatusBar(QWidget *parent = nullptr);
    ~StatusBar() override;
    // width in twips; 0 sizes the pane to its text, stretch makes it take the free room.
    Pane *AddPane(const QString &key, const QString &text, int width = 0, bool stretch = false,
                  Pane::Style style = Pane::TextPane);
    Pane *Panes(const QString &key) const;   // nullptr for an unknown or empty key
    Pane *PaneAt(int index) const;
    int Count() const { return static_cast<int>(panes_.size()); }
    // Redraws the date and time panes from the clock (the timer calls it every second).
    void RefreshClock();
    // Shows the lock keys' states in the keyboard panes.
    void RefreshKeys();
    // What a click on the pane does: PanelClick with the pane's key.
    void ClickPane(const QString &key);
    void ClickPaneAt(int index);
    std::function<void(const QString &key)> PanelClick;

protected:
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    QHBoxLayout *layout_;
    std::vector<Pane *> panes_;
    QTimer clock_;
};

} // namespace tb::toolbar
