/*
 * Runs one typed SQL statement in one of two ways, chosen by the option buttons. With results
 * wanted, the statement goes to the table data editor, which shows its rows in a modal window.
 * Otherwise it is executed inside a transaction, then logged and confirmed. Both ways run under
 * one error trap, which reports the statement together with the failure's description.
 */
#include "db_tools/frmSQL.h"

#include "core/ErrorTrap.h"
#include "core/Transaction.h"
#include "core/zModLog.h"
#include "db_tools/ModTables.h"
#include "db_tools/frmEditData.h"
#include "platform/vb/Interaction.h"
#include "winbase/ModMainForms.h"

namespace tb {

using namespace forms;

frmSQL::frmSQL() : Form(QStringLiteral("frmSQL")) {}

// Only builds and wires the controls. The statement box is left empty here, so a caller can put a
// query into txtSQL before showing the window.
void frmSQL::CreateControls()
{
    SetCaption(QStringLiteral("Run SQL"));
    SetClientSize(8400, 2280);
    lblSQL = Add<Label>(QStringLiteral("lblSQL"));
    lblSQL->SetCaption(QStringLiteral("&SQL"));
    lblSQL->Move(120, 120, 1200, 255);
    txtSQL = Add<TextBox>(QStringLiteral("txtSQL"));
    txtSQL->Move(120, 400, 8160, 345);
    OptDisplay = Add<OptionButton>(QStringLiteral("OptDisplay"));
    OptDisplay->SetCaption(QStringLiteral("&Display Results"));
    OptDisplay->Move(120, 900, 5000, 300);
    OptExecute = Add<OptionButton>(QStringLiteral("OptExecute"));
    OptExecute->SetCaption(QStringLiteral("&Execute SQL Only (no results to display)"));
    OptExecute->Move(120, 1260, 5000, 300);
    cmdRun = Add<CommandButton>(QStringLiteral("cmdRun"));
    cmdRun->SetCaption(QStringLiteral("&Run"));
    // The default button answers Return, so a statement can be typed and run without the mouse;
    // Exit is likewise tied to Escape further down.
    cmdRun->SetDefault(true);
    cmdRun->Move(5520, 1740, 1260, 420);
    cmdRun->Click = [this] { cmdRun_Click(); };
    cmdCancel = Add<CommandButton>(QStringLiteral("cmdCancel"));
    cmdCancel->SetCaption(QStringLiteral("E&xit"));
    cmdCancel->SetCancel(true);
    cmdCancel->Move(7020, 1740, 1260, 420);
    cmdCancel->Click = [this] { cmdCancel_Click(); };
}

void frmSQL::Form_Load()
{
    // One option is set from the start, so cmdRun_Click has a defined choice; showing results is
    // the one that does not go through ExecuteStatement.
    OptDisplay->SetValue(true);
    CenterInMDI(this);
}

void frmSQL::cmdCancel_Click() { Unload(); }

void frmSQL::cmdRun_Click()
{
    // Blanks at both ends are cut first, so a box holding only spaces counts as empty and nothing
    // is run.
    const QString statement = txtSQL->Text().trimmed();
    if (statement.isEmpty()) {
        vb::MsgBox(QStringLiteral("Please first enter the SQL statement you want to run."), vb::vbOKOnly | vb::vbInformation,
                   QStringLiteral("Missing SQL"));
        return;
    }
    // An exception from either branch ends up in the second function, which names the statement
    // with the error. The console stays open, so the text can be corrected and run again.
    Attempt(
        [&] {
            if (OptDisplay->Value()) {
                // The editor reports a query it cannot run itself and opens empty.
                frmEditData *editor = Forms::Get<frmEditData>();
                editor->InitFormSQL(statement);
                editor->Show(vbModal);
                // Show with vbModal comes back only when the editor has been closed, so unloading
                // here does not take it away from the user.
                editor->Unload();
            } else {
                ExecuteStatement(statement);
            }
        },
        [&](const QString &description) {
            ReportError(QStringLiteral("There was a problem executing your SQL statement: ") + statement +
                            QStringLiteral(" - Error: ") + description,
                        QStringLiteral("SQL Error"));
        });
}

// All or nothing: a statement that fails part-way (a CHECK refusing its third row) leaves every
// row as it was, and nothing is logged as done.
void frmSQL::ExecuteStatement(const QString &statement)
{
    {
        // The inner braces end the transaction before the log entry and the message box, so it is
        // not held open while the message waits for an answer. If ExecuteTyped throws, Commit is
        // skipped, and so are the log line and the message.
        Transaction trans(QStringLiteral("cmdRun_Click"));
        dbTables.ExecuteTyped(statement);
        trans.Commit();
    }
    LogHistory(QStringLiteral("User executed SQL: ") + statement);
    vb::MsgBox(QStringLiteral("SQL statement processed without error."), vb::vbOKOnly | vb::vbInformation,
               QStringLiteral("Finished"));
}

} // namespace tb

#include "moc_frmSQL.cpp"
