#pragma once
// The repair-order editor: the one bill editor with the repair order's word, captions, an open
// status for new headers and a quantity cap of 10000. One instance, an MDI child.
#include "repair_orders/editor/ROEditorBase.h"

namespace tb {

class frmROEdit : public ROEditorBase {
    Q_OBJECT
public:
    frmROEdit();
};

} // namespace tb
