/*
 * Collects a technician ID in a small window and leaves the outcome in blnLogin. Typing enables OK
 * as soon as the text is more than blanks; Enter and OK both accept, while Exit and the close box
 * both refuse. Each of these ways out hides the window instead of unloading it, so that the caller
 * can still read the flag and the text.
 */
#include "shell/frmTechLogin.h"

#include "platform/forms/KeyCodes.h"
#include "platform/vb/ErrorText.h"
#include "winbase/ModMainForms.h"

namespace tb {

using namespace forms;

frmTechLogin::frmTechLogin() : Form(QStringLiteral("frmTechLogin")) {}

void frmTechLogin::CreateControls()
{
    SetCaption(QStringLiteral("Technician Login"));
    SetClientSize(5280, 2520);
    AddHeaderBar(this, QStringLiteral("Technician Login"), 4200);

    Label1 = Add<Label>(QStringLiteral("Label1"));
    Label1->SetCaption(QStringLiteral("Please scan or enter your Technician ID to login.  You must login before using this feature."));
    Label1->SetWordWrap(true);
    Label1->Move(240, 840, 4800, 495);

    Label2 = Add<Label>(QStringLiteral("Label2"));
    Label2->SetCaption(QStringLiteral("&Technician ID:"));
    Label2->Move(240, 1500, 1335, 255);

    txtTechIDLogin = Add<TextBox>(QStringLiteral("txtTechIDLogin"));
    txtTechIDLogin->Move(1620, 1455, 3420, 315);
    txtTechIDLogin->Change = [this] { txtTechIDLogin_Change(); };
    txtTechIDLogin->KeyPress = [this](int &k) { txtTechIDLogin_KeyPress(k); };

    // Neither button is Default or Cancel: Enter belongs to the box, Escape does nothing.
    cmdOK = Add<CommandButton>(QStringLiteral("cmdOK"));
    cmdOK->SetCaption(QStringLiteral("&OK"));
    cmdOK->SetToolTipText(QStringLiteral("Save this configuration information"));
    cmdOK->Move(2520, 1980, 1215, 375);
    // The box starts empty, so OK starts disabled; txtTechIDLogin_Change takes over from the first
    // edit.
    cmdOK->SetEnabled(false);
    cmdOK->Click = [this] { cmdOK_Click(); };

    cmdCancel = Add<CommandButton>(QStringLiteral("cmdCancel"));
    cmdCancel->SetCaption(QStringLiteral("E&xit"));
    cmdCancel->SetToolTipText(QStringLiteral("Close this window and don't save any changes"));
    cmdCancel->Move(3825, 1980, 1215, 375);
    cmdCancel->Click = [this] { cmdCancel_Click(); };
}

void frmTechLogin::Form_Load()
{
    CenterInMDI(this);
    SetFormHeader(this);
}

// Puts the keyboard in the ID box on each activation, so that an ID can be typed or scanned
// without a click.
void frmTechLogin::Form_Activate()
{
    IgnoreErrors([&] { txtTechIDLogin->setFocus(); });
}

void frmTechLogin::AcceptInput()
{
    if (txtTechIDLogin->Text().trimmed().isEmpty())
        return;
    blnLogin = true;
    Hide();
}

void frmTechLogin::txtTechIDLogin_Change() { cmdOK->SetEnabled(!txtTechIDLogin->Text().trimmed().isEmpty()); }

void frmTechLogin::txtTechIDLogin_KeyPress(int &KeyAscii)
{
    if (KeyAscii != vbKeyReturn)
        return;
    // Zeroing the key marks Enter as used up, so the text box does not handle it as well.
    KeyAscii = 0;
    AcceptInput();
}

// Needs no blank test of its own, because the button is enabled only while the trimmed text is not
// empty.
void frmTechLogin::cmdOK_Click()
{
    blnLogin = true;
    Hide();
}

void frmTechLogin::cmdCancel_Click()
{
    blnLogin = false;
    Hide();
}

// The close box counts as Exit; the window only hides, so the gate can still read it.
void frmTechLogin::Form_QueryUnload(int &Cancel, int UnloadMode)
{
    if (UnloadMode != vbFormControlMenu)
        return;
    // Cancelling the unload keeps the window and its controls alive.
    Cancel = 1;
    cmdCancel_Click();
}


} // namespace tb

#include "moc_frmTechLogin.cpp"
