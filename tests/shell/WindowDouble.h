#pragma once
// The stand-in the shell tests register in place of a real window.
#include "platform/forms/Form.h"

namespace tb::test {

// A window double: counts its loads and unloads. A dialog's double is a window of its own.
class frmDouble : public forms::Form {
public:
    explicit frmDouble(const QString &name, bool mdiChild = true) : Form(name) { SetMDIChild(mdiChild); }
    int loads = 0, unloads = 0;
protected:
    void CreateControls() override { SetClientSize(3000, 2000); }
    void Form_Load() override { ++loads; }
    void Form_Unload(int &) override { ++unloads; }
};

} // namespace tb::test
