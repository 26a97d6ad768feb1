#include "shell/frmEULA.h"
#include "platform/forms/RtfReader.h"
#include "platform/vb/CodePage1252.h"

#include "core/zModGeneral.h"
#include "core/zModINI.h"
#include "core/zModLog.h"
#include "platform/forms/Prompts.h"
#include "platform/system/Clock.h"

#include <QFile>

namespace tb {

using namespace forms;

frmEULA::frmEULA() : Form(QStringLiteral("frmEULA")) {}

void frmEULA::CreateControls()
{
    SetCaption(QStringLiteral("License Agreement"));
    SetClientSize(9000, 7200);
    txtEULA = Add<MultiLineTextBox>(QStringLiteral("txtEULA"));
    txtEULA->Move(120, 120, 8760, 5760);
    txtEULA->SetLocked(true);
    chkAgree = Add<CheckBox>(QStringLiteral("chkAgree"));
    chkAgree->SetCaption(QStringLiteral("I &agree with the above license agreement"));
    chkAgree->Move(120, 6000, 5400, 300);
    chkAgree->Click = [this] { cmdContinue->SetEnabled(chkAgree->Value() == 1); };
    cmdContinue = Add<CommandButton>(QStringLiteral("cmdContinue"));
    cmdContinue->SetCaption(QStringLiteral("&Continue"));
    cmdContinue->Move(5880, 6600, 1400, 420);
    cmdContinue->Click = [this] { cmdContinue_Click(); };
    cmdExit = Add<CommandButton>(QStringLiteral("cmdExit"));
    cmdExit->SetCaption(QStringLiteral("E&xit"));
    cmdExit->Move(7440, 6600, 1400, 420);
    cmdExit->Click = [this] { cmdExit_Click(); };
}

void frmEULA::InitForm()
{
    blnAgree = false;
    Load();
    chkAgree->SetValue(0);
    cmdContinue->SetEnabled(false);
    QFile f(filename);
    if (!FileExists(filename) || !f.open(QIODevice::ReadOnly)) {
        cmdContinue->SetVisible(false);
        chkAgree->SetVisible(false);
        txtEULA->SetText(QString());
        return;
    }
    txtEULA->SetText(AgreementText(f.readAll()));
}

void frmEULA::cmdContinue_Click()
{
    if (chkAgree->Value() != 1) return;
    LogHistory(QStringLiteral("User agreed with the EULA"));
    WriteINI(QStringLiteral("EULA"), QStringLiteral("Agree"), vb::Variant(int16_t(1)), QStringLiteral("-"));
    WriteINI(QStringLiteral("EULA"), QStringLiteral("Date"), vb::Variant(sys::Now()), QStringLiteral("-"));
    blnAgree = true;
    Hide();
}

void frmEULA::cmdExit_Click()
{
    if (vb::MsgBox(QStringLiteral("You cannot use this software until you agree to the EULA.  Do you want to exit now?"),
                   vbYesNo + vbQuestion, QStringLiteral("Exit")) != vbYes)
        return;
    blnAgree = false;
    Hide();
}

// The agreement comes as RTF; any other file is shown as the Windows-1252 text it is.
QString AgreementText(const QByteArray &bytes)
{
    if (!bytes.startsWith("{\\rtf")) return vb::FromWindows1252(bytes);
    return forms::RtfToPlainText(bytes);
}

} // namespace tb
