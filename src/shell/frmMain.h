#pragma once
// The program's MDI main window: menu bar, toolbar `Toolbar`, status bar `StatusBar`, and the work
// area in which every child window opens. It lives for the whole run; closing it ends the program.
#include "platform/forms/MDIForm.h"
#include "platform/toolbar/SmartBar.h"
#include "platform/toolbar/StatusBar.h"

namespace tb {

class frmMain : public forms::MDIForm {
    Q_OBJECT
public:
    frmMain();
    toolbar::SmartBar *Toolbar = nullptr;
    toolbar::StatusBar *StatusBar = nullptr;

    // Centres the active child window; nothing without one. Failures are ignored.
    void MDIForm_Resize();
    void Toolbar_Click(const QString &key);
    void StatusBar_Click(const QString &key);

    // The orderly end of the program (File, Exit; the EXIT tool; the close box): Terminate.
    static void RunTerminate();

protected:
    void CreateControls() override;
    void Form_Resize() override { MDIForm_Resize(); }
    void Form_QueryUnload(int &Cancel, int UnloadMode) override;
    void PlaceChild(forms::Form *child) override;

private:
    void BuildMenus();
};

} // namespace tb
