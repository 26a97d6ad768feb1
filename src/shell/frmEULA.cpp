/*
 * Shows the licence text and records whether the user accepts it. The caller sets filename, calls
 * InitForm, shows the window and reads blnAgree once it has closed. Both buttons only hide the
 * window, so the object and its answer remain available. Acceptance is also logged and written to
 * the settings file with its date.
 */
#include "shell/frmEULA.h"

#include "core/zModGeneral.h"
#include "core/zModINI.h"
#include "core/zModLog.h"
#include "platform/forms/Prompts.h"
#include "platform/forms/RichTextBox.h"
#include "platform/system/Clock.h"

#include <QFile>

namespace tb {

using namespace forms;

frmEULA::frmEULA() : Form(QStringLiteral("frmEULA")) {}

void frmEULA::CreateControls()
{
    const QString title = QStringLiteral("End User License Agreement");
    SetCaption(title);
    SetClientSize(9000, 7800);
    AddHeaderBar(this, title, 6000);
    Label1 = Add<Label>(QStringLiteral("Label1"));
    Label1->SetCaption(QStringLiteral("Please review the End User License Agreement and accept it before using this software."));
    Label1->Move(120, 840, 8760, 255);
    txtReadMe = Add<RichTextBox>(QStringLiteral("txtReadMe"));
    txtReadMe->SetFont(QStringLiteral("MS Sans Serif"), 8.25);
    txtReadMe->Move(120, 1200, 8760, 5280);
    optAgree = Add<CheckBox>(QStringLiteral("optAgree"));
    optAgree->SetCaption(QStringLiteral("I Agree to the End User License Agreement."));
    optAgree->Move(120, 6600, 8760, 300);
    // Continue follows the tick: removing it disables the button again.
    optAgree->Click = [this] { cmdContinue->SetEnabled(optAgree->Value() == 1); };
    cmdCancel = Add<CommandButton>(QStringLiteral("cmdCancel"));
    cmdCancel->SetCaption(QStringLiteral("E&xit"));
    cmdCancel->SetToolTipText(QStringLiteral("Close this window and don't save any changes"));
    cmdCancel->Move(5880, 7140, 1400, 420);
    cmdCancel->Click = [this] { cmdCancel_Click(); };
    cmdContinue = Add<CommandButton>(QStringLiteral("cmdContinue"));
    cmdContinue->SetCaption(QStringLiteral("Continue"));
    cmdContinue->SetToolTipText(QStringLiteral("Save this configuration information"));
    cmdContinue->Move(7440, 7140, 1400, 420);
    cmdContinue->Click = [this] { cmdContinue_Click(); };
}

void frmEULA::Form_Load()
{
    CenterInMDI(this);
    SetFormHeader(this);
}

void frmEULA::InitForm()
{
    blnAgree = false;
    // Comes before the lines that use the controls, whose pointers are null until CreateControls
    // has run.
    Load();
    optAgree->SetValue(0);
    cmdContinue->SetEnabled(false);
    QFile f(filename);
    if (!FileExists(filename) || !f.open(QIODevice::ReadOnly)) {
        // Without a readable text only Exit remains, so nobody can accept an agreement that was
        // not shown.
        cmdContinue->SetVisible(false);
        optAgree->SetVisible(false);
        txtReadMe->SetText(QString());
        return;
    }
    txtReadMe->SetContents(f.readAll());
}

void frmEULA::cmdContinue_Click()
{
    // Checks the tick itself and does not rely on the button's enabled state.
    if (optAgree->Value() != 1) return;
    LogHistory(QStringLiteral("User agreed with the EULA"));
    WriteINI(QStringLiteral("EULA"), QStringLiteral("Agree"), vb::Variant(int16_t(1)), QStringLiteral("-"));
    WriteINI(QStringLiteral("EULA"), QStringLiteral("Date"), vb::Variant(sys::Now()), QStringLiteral("-"));
    // Set only after the log entry and both settings have been issued, and before Hide gives
    // control back to the caller.
    blnAgree = true;
    Hide();
}

void frmEULA::cmdCancel_Click()
{
    // Any answer but Yes keeps the window open.
    if (vb::MsgBox(QStringLiteral("You cannot use this software until you agree to the EULA.  Do you want to exit now?"),
                   vbYesNo, QStringLiteral("Exit?")) != vbYes)
        return;
    blnAgree = false;
    Hide();
}

} // namespace tb

#include "moc_frmEULA.cpp"
