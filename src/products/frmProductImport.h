#pragma once
// The product import window. Only the automatic import of start-up reaches it so far; importing
// a products file is not available in this version, so an import never succeeds and the file
// the caller found stays in its backup copy.
#include "platform/forms/Form.h"

namespace tb {

class frmProductImport : public forms::Form {
    Q_OBJECT
public:
    frmProductImport();
    forms::TextBox *txtFilename = nullptr;

    // True only when the whole file was imported without error (then the window unloads).
    bool AutoImport(const QString &fileName);

protected:
    void CreateControls() override;
};

} // namespace tb
