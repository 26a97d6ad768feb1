#pragma once
// The main window's toolbar: tools addressed by key (without regard to case), each with a
// caption, an icon, a tool tip, and visible/enabled flags; a click reports the tool's key.
// Text items show a caption only (the logged-in technician); separators have no key.
#include "platform/forms/Controls.h"
#include <QIcon>
#include <QToolBar>
#include <functional>
#include <vector>

class QToolButton;

namespace tb::toolbar {

class Tool {
public:
    QString Key() const { return key_; }
    QString Caption() const;
    void SetCaption(const QString &c);
    QString ToolTipText() const;
    void SetToolTipText(const QString &t);
    bool Visible() const;
    void SetVisible(bool v);
    bool Enabled() const;
    void SetEnabled(bool e);
    void SetIcon(const QIcon &icon);
    bool IsText() const { return text_; }
    QAction *Action() const { return action_; }

private:
    friend class SmartBar;
    QString key_;
    QAction *action_ = nullptr;
    bool text_ = false;
};

class SmartBar : public QToolBar, public forms::Control {
    Q_OBJECT
public:
    explicit SmartBar(QWidget *parent = nullptr);
    ~SmartBar() override;
    Tool *AddTool(const QString &key, const QString &caption, const QString &toolTip = QString(),
                  const QIcon &icon = QIcon());
    Tool *AddText(const QString &key, const QString &caption = QString());
    void AddSeparator();
    Tool *Tools(const QString &key) const;   // nullptr for an unknown key
    int Count() const { return static_cast<int>(tools_.size()); }
    // What a click on the tool does: ToolClick with the tool's key (text items report theirs too).
    void ClickTool(const QString &key);
    std::function<void(const QString &key)> ToolClick;

private:
    std::vector<Tool *> tools_;
};

} // namespace tb::toolbar
