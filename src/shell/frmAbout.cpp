#include "shell/frmAbout.h"

#include "core/ModSettings.h"
#include "core/ModProgramFiles.h"
#include "core/zModGeneral.h"
#include "platform/forms/Prompts.h"
#include "platform/system/FixedNames.h"
#include "platform/system/Processes.h"
#include "platform/system/zModRegistry.h"
#include "platform/vb/ErrorText.h"
#include "shell/frmRevisions.h"
#include "winbase/ModMainForms.h"
#include "platform/forms/DesignFonts.h"

#include <QApplication>
#include <QStyle>

namespace tb {

using namespace forms;

QString CopyrightNotice()
{
    return QStringLiteral("Copyright \u00a9 2026 Tallybay.  All rights reserved.");
}

frmAbout::frmAbout() : Form(QStringLiteral("frmAbout")) {}

void frmAbout::CreateControls()
{
    SetCaption(QStringLiteral("About"));
    SetClientSize(6300, 3600);
    picIcon = Add<PictureBox>(QStringLiteral("picIcon"));
    picIcon->Move(240, 240, 540, 540);
    // Without an application icon the style's computer icon stands in, so the picture box has
    // something to show.
    const QIcon icon = QApplication::windowIcon().isNull() ? style()->standardIcon(QStyle::SP_ComputerIcon)
                                                          : QApplication::windowIcon();
    picIcon->SetPicture(icon.pixmap(32, 32));
    lblTitle = Add<Label>(QStringLiteral("lblTitle"));
    lblTitle->SetFont(forms::DesignFontFamily(), 12, true);
    lblTitle->SetCaption(QStringLiteral("Application Title"));
    lblTitle->Move(1050, 240, 5000, 360);
    lblVersion = Add<Label>(QStringLiteral("lblVersion"));
    lblVersion->SetCaption(QStringLiteral("Version"));
    lblVersion->Move(1050, 660, 5000, 255);
    for (int i = 0; i < 2; ++i) {
        auto *line = new QFrame(Client());
        line->setObjectName(QStringLiteral("Line1_%1").arg(i));
        line->setFrameShape(QFrame::HLine);
        line->setFrameShadow(QFrame::Sunken);
        line->setGeometry(ToPixels(120), ToPixels(i == 0 ? 1080 : 2640), ToPixels(6060), 2);
    }
    lblDisclaimer = Add<Label>(QStringLiteral("lblDisclaimer"));
    lblDisclaimer->SetWordWrap(true);
    lblDisclaimer->Move(240, 1260, 5820, 480);
    lblSupport = Add<Label>(QStringLiteral("lblSupport"));
    lblSupport->SetCaption(QStringLiteral("Click Here for Contact and Support Information"));
    lblSupport->SetForeColor(QColor(0, 0, 255));
    lblSupport->setCursor(Qt::PointingHandCursor);
    lblSupport->Move(240, 1980, 5820, 255);
    lblSupport->Click = [] { ShowOnTheWeb(); };
    cmdRev = Add<CommandButton>(QStringLiteral("cmdRev"));
    cmdRev->SetCaption(QStringLiteral("Revisions"));
    cmdRev->Move(240, 2880, 1500, 420);
    cmdRev->Click = [this] { cmdRev_Click(); };
    cmdSysInfo = Add<CommandButton>(QStringLiteral("cmdSysInfo"));
    cmdSysInfo->SetCaption(QStringLiteral("&System Info..."));
    cmdSysInfo->SetToolTipText(QStringLiteral("Display information about your computer system"));
    cmdSysInfo->Move(2880, 2880, 1560, 420);
    cmdSysInfo->Click = [this] { StartSysInfo(); };
    cmdOK = Add<CommandButton>(QStringLiteral("cmdOK"));
    cmdOK->SetCaption(QStringLiteral("OK"));
    cmdOK->SetToolTipText(QStringLiteral("Close the About window"));
    cmdOK->Move(4560, 2880, 1500, 420);
    cmdOK->SetDefault(true);
    cmdOK->SetCancel(true);
    cmdOK->Click = [this] { Unload(); };
}

void frmAbout::Form_Load()
{
    CenterInMDI(this);
    SetCaption(QStringLiteral("About ") + strProgramName);
    lblTitle->SetCaption(strProgramName);
    lblVersion->SetCaption(QStringLiteral("Version ") + ProgramVersion());
    lblDisclaimer->SetCaption(CopyrightNotice());
    lblSupport->SetVisible(OnTheWebAvailable());
}

void frmAbout::cmdRev_Click()
{
    // The instance is shared, so one still loaded is unloaded first and Load starts afresh.
    auto *revisions = Forms::Instance<frmRevisions>();
    if (revisions->IsLoaded()) revisions->Unload();
    revisions->Load();
    revisions->Show(vbModal);
    revisions->Unload();
}

bool frmAbout::GetKeyValue(uint32_t root, const QString &keyName, const QString &valueName, QString &value)
{
    value.clear();
    // The separate existence check tells a missing value from one stored as empty text. The latter
    // returns true with an empty value, which is why StartSysInfo also tests for emptiness.
    if (!RegistryValueExists(root, keyName, valueName)) return false;
    value = RegistryGetString(root, keyName, valueName, QString());
    return true;
}

void frmAbout::StartSysInfo()
{
    // Stays false when a lookup or a start fails or raises an error, since IgnoreErrors swallows
    // the error. The message at the end then covers all these cases.
    bool started = false;
    IgnoreErrors([&] {
        QString path;
        if (GetKeyValue(HKEY_LOCAL_MACHINE, QStringLiteral("SOFTWARE\\Microsoft\\Shared Tools\\MSINFO"),
                        QStringLiteral("PATH"), path) && !path.isEmpty()) {
            // The return leaves only the lambda. Once the first key names a program the second is
            // not tried, even if the start fails.
            started = sys::StartDetached(path, {}) != 0;
            return;
        }
        if (GetKeyValue(HKEY_LOCAL_MACHINE, QStringLiteral("SOFTWARE\\Microsoft\\Shared Tools Location"),
                        QStringLiteral("MSINFO"), path) && !path.isEmpty()) {
            // The second key gives a folder rather than a program, so the file name is joined to
            // it and the result must exist before it is started.
            const QString program = sys::FindFixedName(path, QStringLiteral("MSINFO32.EXE"));
            if (FileExists(program)) started = sys::StartDetached(program, {}) != 0;
        }
    });
    if (!started)
        vb::MsgBox(QStringLiteral("System Information Is Unavailable At This Time"), vbOKOnly, ProgramTitle());
}

} // namespace tb

#include "moc_frmAbout.cpp"
