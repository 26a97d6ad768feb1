#pragma once
// The revision history, opened from the about window: the compiled-in change log, one release a
// line, scrollable sideways for the long entries.
#include "platform/forms/Form.h"

namespace tb {

class frmRevisions : public forms::Form {
    Q_OBJECT
public:
    frmRevisions();
    forms::ListBox *List1 = nullptr;
    int HorizontalExtent = 0;   // pixels the list may scroll sideways: six times its width

protected:
    void CreateControls() override;
    void Form_Load() override;
    void Form_Resize() override;
};

// The change log: the first release, then "| ver x.y.z: ..." for each release, oldest first.
QString RevisionHistory();

} // namespace tb
