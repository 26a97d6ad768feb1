#pragma once
// Menus as VB has them: each entry is a named control with Caption ("&" marks the access key,
// "-" makes a separator), Checked, Enabled, Visible and a Click event. An entry with entries of
// its own opens a submenu; its Click runs when the submenu opens.
#include <QAction>
#include <QObject>
#include <functional>
#include <vector>

class QMenu;

namespace tb::forms {

class MenuItem : public QObject {
    Q_OBJECT
public:
    MenuItem(const QString &name, const QString &caption, QWidget *owner);
    ~MenuItem() override;

    QString Name() const { return objectName(); }
    QString Caption() const;
    void SetCaption(const QString &c);
    bool Checked() const;
    void SetChecked(bool c);
    bool Enabled() const;
    void SetEnabled(bool e);
    bool Visible() const;
    void SetVisible(bool v);
    bool IsSeparator() const { return separator_; }

    // Adds an entry to this entry's submenu (creating the submenu on first use).
    MenuItem *AddItem(const QString &name, const QString &caption);
    const std::vector<MenuItem *> &Items() const { return items_; }
    MenuItem *Find(const QString &name);   // this entry or one below it, name without regard to case

    QAction *Action() const { return action_; }
    QMenu *Submenu() const { return menu_; }
    // What a click on the entry does (also used by tests).
    void Trigger();

    std::function<void()> Click;

private:
    void Fire();
    QAction *action_;
    QMenu *menu_ = nullptr;
    QWidget *owner_;
    bool separator_;
    bool checked_ = false;
    std::vector<MenuItem *> items_;
};

} // namespace tb::forms
