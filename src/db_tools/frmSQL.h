#pragma once
// The SQL console: one statement typed by the user, shown in the table data editor or executed on
// the browser connection. Opened only by the table browser's Run SQL.
#include "platform/forms/Form.h"

namespace tb {

class frmSQL : public forms::Form {
    Q_OBJECT
public:
    frmSQL();

    forms::Label *lblSQL = nullptr;
    forms::TextBox *txtSQL = nullptr;
    forms::OptionButton *OptDisplay = nullptr, *OptExecute = nullptr;
    forms::CommandButton *cmdRun = nullptr, *cmdCancel = nullptr;

    void cmdRun_Click();
    void cmdCancel_Click();

protected:
    void CreateControls() override;
    void Form_Load() override;

private:
    void ExecuteStatement(const QString &statement);
};

} // namespace tb
