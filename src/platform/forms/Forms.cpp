// The registry of windows: the one instance of each window class, the windows by name, the loaded
// windows in load order and the activation order.
#include "platform/forms/Form.h"
#include "platform/forms/FormsInternal.h"
#include "platform/forms/Handlers.h"
#include "platform/forms/MDIForm.h"
#include <QApplication>

namespace tb::forms {

// Keeps the program's window records in one Registry, built on first use, that all the static
// functions here share. Forms::Instance asks Lookup first and registers a new object only when
// that finds none; ByName reaches a window through the factory stored under its upper-cased name,
// then loads it. SetActive records activations in the history, and FormGone walks that history
// backwards to choose a successor.
Registry &Reg()
{
    static Registry r;
    return r;
}

Form *Forms::Lookup(std::type_index t)
{
    // The map holds a QPointer, so an instance deleted elsewhere reads as null here and Instance
    // makes a new one.
    auto it = Reg().instances.find(t);
    return it == Reg().instances.end() ? nullptr : it->second.data();
}

void Forms::Register(std::type_index t, Form *f)
{
    Reg().instances[t] = f;
    Reg().created.push_back(f);
    if (auto *mdi = qobject_cast<MDIForm *>(f))
        Reg().mdiParent = mdi;
}

int Forms::Count() { return static_cast<int>(Reg().loaded.size()); }
Form *Forms::Item(int index) { return index >= 0 && index < Count() ? Reg().loaded[index] : nullptr; }
std::vector<Form *> Forms::Loaded() { return Reg().loaded; }

Form *Forms::Find(const QString &name)
{
    for (Form *f : Reg().loaded)
        if (f->objectName().compare(name, Qt::CaseInsensitive) == 0)
            return f;
    return nullptr;
}

bool Forms::IsLoaded(const QString &name) { return Find(name) != nullptr; }

void Forms::Register(const QString &name, Factory factory) { Reg().factories[name.toUpper()] = std::move(factory); }
void Forms::Unregister(const QString &name) { Reg().factories.erase(name.toUpper()); }
bool Forms::IsRegistered(const QString &name) { return Reg().factories.count(name.toUpper()) != 0; }
QStringList Forms::RegisteredNames()
{
    QStringList names;
    // The std::map iterates in key order, which is what sorts the names.
    for (const auto &f : Reg().factories)
        names << f.first;
    return names;
}

Form *Forms::ByName(const QString &name)
{
    const auto it = Reg().factories.find(name.toUpper());
    if (it == Reg().factories.end() || !it->second) return nullptr;
    Form *f = it->second();
    if (f) f->Load();
    return f;
}
Form *Forms::ActiveForm() { return Reg().active; }
MDIForm *Forms::MDIParent() { return Reg().mdiParent; }
void Forms::SetModalObserver(std::function<void(Form *)> observer) { Reg().modalObserver = std::move(observer); }

void Forms::SetActive(Form *f)
{
    Registry &r = Reg();
    if (r.active == f)
        return;
    // Guarded, and replaced before any handler runs: handlers already see the new active window.
    QPointer<Form> old = r.active;
    r.active = f;
    if (f) {
        // Moves f to the end instead of adding it twice: with A, B, C in the history, activating A
        // gives B, C, A.
        std::erase(r.history, QPointer<Form>(f));
        r.history.push_back(f);
    }
    if (old && old->IsLoaded())
        SafeCall(QStringLiteral("Form_Deactivate"), [&] { old->Form_Deactivate(); });
    // Form_Deactivate may have activated another window or deleted f's rival for the place;
    // Form_Activate runs only if f is still the active one.
    if (f && r.active == f && f->IsLoaded())
        SafeCall(QStringLiteral("Form_Activate"), [&] { f->Form_Activate(); });
    if (auto *mdi = r.mdiParent.data())
        mdi->UpdateMenus();
}

Form *Forms::FormGone(Form *f, bool fireDeactivate, bool &wasActive)
{
    Registry &r = Reg();
    // Cleared pointers go too, since the loop below dereferences each entry unchecked.
    std::erase_if(r.history, [&](const QPointer<Form> &p) { return !p || p == f; });
    Form *next = nullptr;
    for (auto it = r.history.rbegin(); it != r.history.rend(); ++it)
        if ((*it)->IsLoaded() && (*it)->Shown()) {
            next = *it;
            break;
        }
    wasActive = r.active == f;
    if (!wasActive)
        return next;
    // With no active window left, SetActive finds no previous one and so runs no Form_Deactivate.
    if (!fireDeactivate)
        r.active = nullptr;
    SetActive(next);
    return next;
}

// The factories stay, so a name registered before still works and makes a fresh instance.
void Forms::Reset()
{
    Registry &r = Reg();
    r.modalObserver = nullptr;
    r.active = nullptr;
    r.history.clear();
    for (auto it = r.created.rbegin(); it != r.created.rend(); ++it) {
        if (Form *f = *it) {
            f->QuitModal();
            if (f->loaded_)
                f->DestroyDesign();
        }
    }
    // A second pass, so that no object is deleted until every design is destroyed.
    for (auto it = r.created.rbegin(); it != r.created.rend(); ++it)
        delete it->data();
    r.created.clear();
    r.instances.clear();
    r.loaded.clear();
    r.mdiParent = nullptr;
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    SetScreenMousePointer(vbDefault);
}

// Screen.MousePointer.

namespace {
int g_screenPointer = vbDefault;
}

void SetScreenMousePointer(int pointer)
{
    // Qt stacks override cursors; emptying the stack first leaves at most the one set below.
    while (QApplication::overrideCursor())
        QApplication::restoreOverrideCursor();
    g_screenPointer = pointer;
    if (pointer == vbHourglass)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    else if (pointer == vbIbeam)
        QApplication::setOverrideCursor(Qt::IBeamCursor);
    else if (pointer == vbCrosshair)
        QApplication::setOverrideCursor(Qt::CrossCursor);
    else if (pointer == vbArrow)
        QApplication::setOverrideCursor(Qt::ArrowCursor);
}

int ScreenMousePointer() { return g_screenPointer; }

} // namespace tb::forms
