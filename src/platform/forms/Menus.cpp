/*
 * Wraps a QAction and an optional QMenu as a tree of named entries. A click on the action, the
 * opening of a submenu and Trigger all end in Fire, which restores the check mark and then runs
 * Click through SafeCall. AddItem grows the tree, and Find searches it.
 */
#include "platform/forms/Menus.h"

#include "platform/forms/Commands.h"
#include "platform/forms/Handlers.h"
#include <QMenu>

namespace tb::forms {

MenuItem::MenuItem(const QString &name, const QString &caption, QWidget *owner)
    : QObject(owner), owner_(owner), separator_(false)
{
    setObjectName(name);
    action_ = new QAction(this);
    SetCaption(caption);
    connect(action_, &QAction::triggered, this, &MenuItem::Fire);
}

// The submenu's parent is owner_, not this entry, so the entry deletes it itself; null without a
// submenu.
MenuItem::~MenuItem() { delete menu_; }

QString MenuItem::Caption() const { return separator_ ? QStringLiteral("-") : action_->text(); }
void MenuItem::SetCaption(const QString &c)
{
    // A separator carries no text: styles draw a separator's text beside its line.
    separator_ = c == QLatin1String("-");
    action_->setSeparator(separator_);
    action_->setText(separator_ ? QString() : c);
    if (menu_)
        menu_->setTitle(action_->text());
}
bool MenuItem::Checked() const { return checked_; }
void MenuItem::SetChecked(bool c)
{
    checked_ = c;
    // Stays checkable even when c is false: a click then toggles the action, and Fire puts
    // checked_ back.
    action_->setCheckable(true);
    action_->setChecked(c);
}
bool MenuItem::Enabled() const { return action_->isEnabled(); }
void MenuItem::SetEnabled(bool e) { action_->setEnabled(e); }
bool MenuItem::Visible() const { return action_->isVisible(); }
void MenuItem::SetVisible(bool v) { action_->setVisible(v); }

MenuItem *MenuItem::AddItem(const QString &name, const QString &caption)
{
    if (!menu_) {
        menu_ = new QMenu(action_->text(), owner_);
        action_->setMenu(menu_);
        // The parent entry's Click runs as its submenu opens, as VB's does.
        connect(menu_, &QMenu::aboutToShow, this, &MenuItem::Fire);
    }
    auto *item = new MenuItem(name, caption, owner_);
    // The constructor made owner_ the parent; from here the new entry is destroyed with this one.
    item->setParent(this);
    items_.push_back(item);
    menu_->addAction(item->Action());
    return item;
}

MenuItem *MenuItem::Find(const QString &name)
{
    // Depth first, this entry before those below it, so the first of duplicate names wins; null
    // when none matches.
    if (objectName().compare(name, Qt::CaseInsensitive) == 0)
        return this;
    for (MenuItem *i : items_)
        if (MenuItem *f = i->Find(name))
            return f;
    return nullptr;
}

void MenuItem::Trigger()
{
    // A hidden entry still fires, since only the enabled state and the separator flag are tested.
    if (!action_->isEnabled() || separator_)
        return;
    Fire();
}

void MenuItem::Fire()
{
    // A VB check mark changes only when the code sets it, not by the click itself.
    if (action_->isCheckable() && action_->isChecked() != checked_)
        action_->setChecked(checked_);
    if (!Click)
        return;
    const CommandScope command;
    SafeCall(objectName() + QStringLiteral("_Click"), Click);
}

} // namespace tb::forms

#include "moc_Menus.cpp"
