/*
 * Wraps each toolbar action in a Tool found by key, so that captions, tips and flags are read from
 * and written to the action itself. A triggered button goes through ClickTool, as does a click
 * made by code, so both meet the same checks before ToolClick runs.
 */
#include "platform/toolbar/SmartBar.h"

#include "platform/forms/Commands.h"
#include "platform/forms/Handlers.h"
#include <QAction>
#include <QLabel>
#include <QWidgetAction>

namespace tb::toolbar {

QString Tool::Caption() const { return action_->text(); }
void Tool::SetCaption(const QString &c)
{
    action_->setText(c);
    // Toolbar buttons show the icon text, so it has to change together with the text.
    action_->setIconText(c);
}
// A tip equal to the caption counts as none, because AddTool stores the caption when it is given
// no tip.
QString Tool::ToolTipText() const { return action_->toolTip() == action_->text() ? QString() : action_->toolTip(); }
void Tool::SetToolTipText(const QString &t) { action_->setToolTip(t); }
bool Tool::Visible() const { return action_->isVisible(); }
void Tool::SetVisible(bool v) { action_->setVisible(v); }
bool Tool::Enabled() const { return action_->isEnabled(); }
void Tool::SetEnabled(bool e) { action_->setEnabled(e); }
void Tool::SetIcon(const QIcon &icon) { action_->setIcon(icon); }

SmartBar::SmartBar(QWidget *parent) : QToolBar(parent), Control(this)
{
    setMovable(false);
    setFloatable(false);
    setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    setIconSize(QSize(16, 16));
}

SmartBar::~SmartBar()
{
    // The bar owns the Tool objects; their actions are its children and go with the base class.
    for (Tool *t : tools_)
        delete t;
}

Tool *SmartBar::AddTool(const QString &key, const QString &caption, const QString &toolTip, const QIcon &icon)
{
    auto *t = new Tool;
    t->key_ = key;
    t->action_ = addAction(icon, caption);
    t->action_->setToolTip(toolTip.isEmpty() ? caption : toolTip);
    // The key is captured by value and looked up again at the click, so no Tool pointer is held
    // here.
    connect(t->action_, &QAction::triggered, this, [this, key] { ClickTool(key); });
    tools_.push_back(t);
    return t;
}

Tool *SmartBar::AddText(const QString &key, const QString &caption)
{
    auto *t = new Tool;
    t->key_ = key;
    t->text_ = true;
    auto *label = new QLabel(caption, this);
    label->setContentsMargins(6, 0, 6, 0);
    auto *wa = new QWidgetAction(this);
    wa->setDefaultWidget(label);
    wa->setText(caption);
    // The label follows the action's text, so SetCaption updates what is shown.
    connect(wa, &QAction::changed, label, [wa, label] { label->setText(wa->text()); });
    addAction(wa);
    t->action_ = wa;
    tools_.push_back(t);
    return t;
}

void SmartBar::AddSeparator() { addSeparator(); }

Tool *SmartBar::Tools(const QString &key) const
{
    // With a duplicate key the tool added first is found.
    for (Tool *t : tools_)
        if (t->key_.compare(key, Qt::CaseInsensitive) == 0)
            return t;
    return nullptr;
}

void SmartBar::ClickTool(const QString &key)
{
    Tool *t = Tools(key);
    // An unknown key, a disabled tool or an unset handler makes the click do nothing.
    if (!t || !t->Enabled() || !ToolClick)
        return;
    const forms::CommandScope command;
    // The handler gets the key as it was added, even if the caller wrote it in another case.
    forms::SafeCall(Name() + QStringLiteral("_Click"), [&] { ToolClick(t->key_); });
}

} // namespace tb::toolbar

#include "moc_SmartBar.cpp"
