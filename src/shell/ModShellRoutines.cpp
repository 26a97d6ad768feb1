/*
 * Helpers for the shell's windows: they show the log, strip the main window down for a single
 * task, fit the logo into its box and ask for the licence. They do not call one another and differ
 * in how they fail: ShowLog ignores errors, LoadLogo writes them to the log, and the other two
 * pass them to the caller.
 */
#include "shell/ModShellRoutines.h"

#include "core/ErrorTrap.h"
#include "core/ModSettings.h"
#include "core/zModGeneral.h"
#include "core/zModINI.h"
#include "core/zModLog.h"
#include "platform/forms/Prompts.h"
#include "platform/forms/Twips.h"
#include "platform/vb/VbError.h"
#include "winbase/cPicture24.h"
#include "shell/frmEULA.h"
#include "shell/frmLog.h"
#include "platform/vb/ErrorText.h"
#include "shell/frmMain.h"
#include "shell/frmMenu.h"

#include <cmath>

namespace tb {

using namespace forms;

void ShowLog()
{
    frmLog *log = nullptr;
    IgnoreErrors([&] { log = Forms::Get<frmLog>(); });
    if (!log)
        return;
    IgnoreErrors([&] { log->SetWindowState(vbNormal); });
    IgnoreErrors([&] { log->Show(); });
    IgnoreErrors([&] { log->SetFocus(); });
}

void SingleWindowMode()
{
    Forms::Get<frmMenu>()->setEnabled(false);
    frmMain *main = Forms::Get<frmMain>();
    // A menu that is not found is passed over, so the others are still hidden.
    for (const char *name : {"mnuLists", "mnuOptions", "mnuTools", "mnuWindows"})
        if (MenuItem *m = main->Menu(QString::fromLatin1(name))) m->SetVisible(false);
    if (main->Toolbar) main->Toolbar->SetVisible(false);
}

namespace {
// Nearest whole number, a half to the even neighbour.
int RoundHalfEven(double v) { return static_cast<int>(std::nearbyint(v)); }
} // namespace

void LoadLogo(PictureBox *box, const QString &fileName)
{
    if (!box) return;
    Attempt([&] {
        // Emptied first, so a missing or unreadable file leaves a blank box rather than the
        // previous picture.
        box->SetPicture(QPixmap());
        QString name = fileName.trimmed();
        if (name.isEmpty()) return;
        // "Logo.jpg" is looked for in the program folder, while a name with a slash of either kind
        // is used as given.
        if (!name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\'))) name = strAppPath + name;
        if (!FileExists(name)) return;
        // The box is measured in twips and the picture in pixels, so the box is converted before
        // the two are compared.
        const int W = RoundHalfEven(static_cast<double>(box->Width()) / forms::TwipsPerPixel);
        const int H = RoundHalfEven(static_cast<double>(box->Height()) / forms::TwipsPerPixel);
        const QPixmap file = LoadPicture(name);
        // The exception goes no further than the handler at the end of this call, which logs it.
        if (file.isNull()) throw vb::Error(vb::errInvalidPicture, QStringLiteral("Invalid picture"));
        cPicture24 pic;
        pic.CreateBlank(0, 0);
        pic.SetPicture(file);
        // Keeps the division below from having a zero width.
        if (pic.Width() < 1) return;
        // Height over width. A picture 400 wide and 200 high has R = 0.5; in a box of 100 by 100
        // it first becomes 200 by 100, then 100 by 50.
        float R = static_cast<float>(pic.Height()) / static_cast<float>(pic.Width());
        if (R == 0) R = 1;
        // Shrunk to the box height first, then (if still too wide) to its width; never enlarged.
        if (pic.Height() > H) pic.Resize(RoundHalfEven(H / R), H);
        if (pic.Width() > W) pic.Resize(W, RoundHalfEven(R * W));
        box->SetPicture(pic.Picture());
    }, [](const QString &description) { LogError(QStringLiteral("Unable to load logo - ") + description); });
}

bool CheckEULA()
{
    const QString agree = ReadINI(QStringLiteral("EULA"), QStringLiteral("Agree"), QStringLiteral("0"), QStringLiteral("-"));
    bool ok = false;
    const int value = agree.trimmed().toInt(&ok);
    // Text, negative numbers and values over 255 are errors, not refusals; SubMain catches the
    // exception and counts it as not agreed.
    if (!ok || value < 0 || value > 255) throw vb::Error(vb::errOverflow, QStringLiteral("Overflow"));
    if (value != 0) return true;

    const QString file = strAppPath + QStringLiteral("EULA.rtf");
    if (!FileExists(file)) {
        vb::MsgBox(QStringLiteral("Incomplete installation - EULA.rtf file is missing.  Can't continue."),
                   vbOKOnly + vbCritical, QStringLiteral("Missing File"));
        return false;
    }
    frmEULA *w = Forms::Get<frmEULA>();
    // The file name has to be in place before InitForm runs.
    w->filename = file;
    w->InitForm();
    w->Show(vbModal);
    // The answer is taken before the window is unloaded.
    const bool result = w->blnAgree;
    w->Unload();
    return result;
}

} // namespace tb
