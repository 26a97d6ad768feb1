/*
 * Runs the main menu: task buttons, training-video marks, and an area that shows either the logo
 * or the invoicing summary. CreateControls makes every control, and Form_Load then sets captions
 * and states from the settings, using those controls without null checks. Form_Activate refreshes
 * what may have changed while the user was elsewhere. For a program update, the Downloads folder
 * is worked out from a registry value and handed to StartProgramUpdate once the user agrees.
 * Unloading this form ends the whole program.
 */
#include "shell/frmMenu.h"

#include "core/ModDB.h"
#include "core/ModSettings.h"
#include "platform/forms/EscapeKey.h"
#include "core/zModLog.h"
#include "core/ModProgramFiles.h"
#include "platform/system/zModRegistry.h"
#include "platform/vb/ErrorText.h"
#include "platform/vb/Interaction.h"
#include "winbase/ModMainForms.h"
#include "shell/ModActiveROLists.h"
#include "shell/frmMain.h"
#include "shell/ModLaunchers.h"
#include "shell/ModProgramUpdate.h"
#include "shell/ModStartup.h"
#include "platform/forms/DesignFonts.h"

#include <QPainter>
#include <QPainterPath>

namespace tb {

using namespace forms;

namespace {

// The training-video mark beside a button: a round blue button with a white "play" triangle.
QPixmap VideoMark()
{
    const int size = ToPixels(480);
    QPixmap pm(size, size);
    // A new pixmap holds undefined pixels, so without this the corners around the circle could
    // show rubbish.
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(0, 51, 153), 1.5));
    p.setBrush(QColor(51, 102, 204));
    // The inset of 2 leaves room for the outline: half of the 1.5 wide pen falls outside the
    // ellipse and would be cut off at the edge.
    p.drawEllipse(QRectF(2, 2, size - 4, size - 4));
    QPainterPath play;
    // With a size of 32, c is 16 and r is 7.04: the triangle's upright edge lies at x = 11.07 and
    // its tip at x = 23.04, level with the centre.
    const double c = size / 2.0, r = size * 0.22;
    play.moveTo(c - r * 0.7, c - r);
    play.lineTo(c + r, c);
    play.lineTo(c - r * 0.7, c + r);
    play.closeSubpath();
    // Without this the triangle would be drawn with the circle's dark blue outline.
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawPath(play);
    return pm;
}

} // namespace

// The main menu's Exit ends the program: Escape, pressed to leave some other window, never does.
frmMenu::frmMenu() : Form(QStringLiteral("frmMenu"))
{
    SetMDIChild(true);
    SetEscapeLeaves(this, false);
}

void frmMenu::CreateControls()
{
    SetCaption(QStringLiteral("Main Menu"));
    SetClientSize(10470, 7680);
    AddHeaderBar(this, QStringLiteral("Main Menu"), 6800);

    // `ptr` is the address of the member that receives the new button. `action` is a plain
    // function pointer, so it can hold a launcher but not a handler that needs this form.
    struct B { CommandButton **ptr; const char *name, *caption, *tip; int l, t, w, h; void (*action)(); };
    const B buttons[] = {
        {&cmdQuote, "cmdQuote", "&Quote", "Quickly create a new Quote", 7080, 960, 3285, 675, &ShowQuoteEdit},
        {&cmdQuickInvoice, "cmdQuickInvoice", "Quick &Invoice", "Quickly create a new Repair Order", 7080, 1800, 3285, 675, &ShowROEdit},
        {&cmdRO, "cmdRO", "&RO/Quote Maintenance", "Work with Repair Orders", 7080, 2760, 3285, 675, &ShowROMaintenance},
        {&cmdPO, "cmdPO", "&Purchase Orders", "Work with Purchase Orders", 7080, 3600, 3285, 675, &ShowPOMaintenance},
        {&cmdProducts, "cmdProducts", "Product &Maintenance", "View/Modify Products", 7080, 4680, 3285, 675, &ShowProductMaintenance},
        {&cmdReports, "cmdReports", "R&eports", "View/Print Reports", 7080, 5760, 3285, 675, &ShowReports},
        {&cmdExit, "cmdExit", "E&xit", "", 7080, 6600, 3285, 675, nullptr},
        {&cmdReturnRO, "cmdReturnRO", "Return Items to In&ventory", "Return product used in an Invoice back to inventory", 840, 960, 2205, 315, &ShowReturnToInventory},
        {&cmdPrintOpenRO, "cmdPrintOpenRO", "Print &Open RO List", "Print all open Repair Orders", 1200, 6480, 1845, 555, &PrintActiveOpenROList},
        {&cmdPrintCCCRO, "cmdPrintCCCRO", "Print &CCC RO List", "Print the CCC Repair Orders", 3360, 6480, 1845, 555, &PrintActiveCCCROList},
    };
    for (const B &b : buttons) {
        auto *c = Add<CommandButton>(QString::fromLatin1(b.name));
        c->SetCaption(QString::fromLatin1(b.caption));
        c->SetToolTipText(QString::fromLatin1(b.tip));
        c->Move(b.l, b.t, b.w, b.h);
        // The seven buttons 675 high get the large bold font; those 315 and 555 high keep the
        // default one.
        if (b.h > 600)
            c->SetFont(forms::DesignFontFamily(), 9.75, true);
        if (b.action)
            c->Click = b.action;
        *b.ptr = c;
    }
    // Set apart from the table because it needs `this`. Unload leads to Form_Unload, which ends
    // the program.
    cmdExit->Click = [this] { Unload(); };

    // The training videos, beside the buttons they explain, centred on each button's height.
    struct V { Image **ptr; const char *name, *video; const CommandButton *beside; };
    // The table copies the button pointers as it is built, so it must come after the loop that
    // fills them in; earlier they would still be null.
    const V videos[] = {
        {&imgHelpQuickInvoice, "imgHelpQuickInvoice", "QuickInvoice", cmdQuickInvoice},
        {&imgHelpRepair, "imgHelpRepair", "RepairOrder", cmdRO},
        {&imgHelpPurchase, "imgHelpPurchase", "PurchaseOrder", cmdPO},
    };
    const QPixmap mark = VideoMark();
    for (const V &v : videos) {
        auto *img = Add<Image>(QString::fromLatin1(v.name));
        // The mark is 480 high. For cmdRO, at 2760 and 675 high, the top becomes 2760 + (675 -
        // 480) / 2 = 2857 in whole numbers.
        img->Move(6480, v.beside->Top() + (v.beside->Height() - 480) / 2, 480, 480);
        img->SetPicture(mark);
        // Captured by value below, because the click comes long after `v` and the table are gone.
        const QString video = QString::fromLatin1(v.video);
        img->Click = [video] { PlayVideo(video); };
        img->setCursor(Qt::PointingHandCursor);
        *v.ptr = img;
    }

    picPhoto = Add<PictureBox>(QStringLiteral("picPhoto"));
    picPhoto->Move(120, 2520, 6015, 3015);
    picPhoto->SetBorderStyle(0);
    picPhoto->SetAutoSize(true);
    // Connected only after the first Move, so that placement does not pass through CenterPhoto;
    // later size changes of the box do.
    picPhoto->Resize = [this] { CenterPhoto(); };

    CreateSummaryGrids();

    lblUpdateAvailable = Add<Label>(QStringLiteral("lblUpdateAvailable"));
    lblUpdateAvailable->SetCaption(QStringLiteral("-- Program Update Available --"));
    lblUpdateAvailable->Move(0, 7400, 3135, 255);
    lblUpdateAvailable->SetAlignment(2);
    lblUpdateAvailable->SetFontBold(true);
    lblUpdateAvailable->SetForeColor(QColor(192, 0, 0));
    // Stays hidden until AlertProgramUpdate is called with a pending value other than 0.
    lblUpdateAvailable->SetVisible(false);

    LockTimer = new Timer(Client());
    LockTimer->setObjectName(QStringLiteral("LockTimer"));
    LockTimer->SetEnabled(false);

    MSComm1 = new MSComm(Client());
    MSComm1->setObjectName(QStringLiteral("MSComm1"));
}

void frmMenu::Form_Load()
{
    CenterInMDI(this);
    SetFormHeader(this);
    SetFormIcon(this);
    SetCaption(ProgramTitle() + QStringLiteral(" Main Menu"));
    SetMenuCaption(false);
    ShowSummaryOrLogo();
    // Added to whatever caption the form has by now, so this must stay after the calls that set
    // it.
    SetCaption(Caption() + (blnRemoteClient ? QStringLiteral(" (remote)") : QStringLiteral(" (local)")));
    cmdPrintCCCRO->SetEnabled(bytUseCCC == 1);
}

void frmMenu::ShowSummaryOrLogo()
{
    // Only the exact value 1 selects the grids; every other value shows the logo.
    const bool summary = bytShowTechInvoice == 1;
    gridInvoice->SetVisible(summary);
    gridTopUser->SetVisible(summary);
    lblTopUser->SetVisible(summary);
    picPhoto->SetVisible(!summary);
}

void frmMenu::Form_Activate()
{
    // Each step on its own: one that fails leaves the others to run.
    IgnoreErrors([] { ClearTechLogin(); });
    IgnoreErrors([this] { AlertProgramUpdate(ReadUpdateRequired()); });
    // Any value but 0 shows the button, unlike the settings here that are compared with 1.
    IgnoreErrors([this] { cmdQuote->SetVisible(bytShowQuote != 0); });
    // Returns at once when no database is open. Otherwise the grids are refilled even while the
    // logo hides them.
    IgnoreErrors([this] { GetROSummary(); });
}

void frmMenu::Form_Unload(int &Cancel)
{
    (void)Cancel;
    // Cancel is left as it came: closing the menu is not refused but ends the program.
    frmMain::RunTerminate();
}

void frmMenu::CenterPhoto()
{
    // This is public and also hooked to the photo's Resize, so it does not count on the controls
    // being there.
    if (!picPhoto || !PicHeader || !cmdExit)
        return;
    // Hidden while it moves, and shown again only where the logo is what the menu shows.
    const bool shown = picPhoto->Visible();
    picPhoto->SetVisible(false);
    const int headerBottom = PicHeader->Top() + PicHeader->Height();
    picPhoto->SetTop((ScaleHeight() - PicHeader->Height() - PicHeader->Top() - picPhoto->Height()) / 2 + headerBottom);
    // With Exit at 7080 and a photo 6015 wide: (7080 - 6015 - 200) / 2 + 100 = 532, which keeps a
    // margin of 100 on either side out of the sum.
    picPhoto->SetLeft((cmdExit->Left() - picPhoto->Width() - 200) / 2 + 100);
    picPhoto->SetVisible(shown);
}

// ---- program update ----

QString frmMenu::ReadRegistryString(const QString &valuePath)
{
    // Declared outside the guarded block, so an error or an early return leaves it empty.
    QString value;
    IgnoreErrors([&] {
        const int cut = valuePath.lastIndexOf(QLatin1Char('\\'));
        const int rootEnd = valuePath.indexOf(QLatin1Char('\\'));
        // Gives up on a path without a backslash, or with one at the very start, since no root
        // name can be cut from it.
        if (cut <= 0 || rootEnd <= 0) return;
        const QString rootName = valuePath.left(rootEnd).toUpper();
        uint32_t root = 0;
        if (rootName == QStringLiteral("HKEY_CURRENT_USER") || rootName == QStringLiteral("HKCU")) root = HKEY_CURRENT_USER;
        else if (rootName == QStringLiteral("HKEY_LOCAL_MACHINE") || rootName == QStringLiteral("HKLM")) root = HKEY_LOCAL_MACHINE;
        else if (rootName == QStringLiteral("HKEY_CLASSES_ROOT") || rootName == QStringLiteral("HKCR")) root = HKEY_CLASSES_ROOT;
        else return;
        // For HKCU\Software\Demo\Folder, rootEnd is 4 and cut is 18, so 13 characters from
        // position 5 give Software\Demo, and the rest after cut, Folder, is the value's name.
        const QString subkey = valuePath.mid(rootEnd + 1, cut - rootEnd - 1);
        value = RegistryGetString(root, subkey, valuePath.mid(cut + 1), QString());
    });
    return value;
}

QString frmMenu::GetCurrentUserDownloadsPath()
{
    QString path;
    // An unreadable value does not stop the caller: the path just stays empty if an error is
    // raised.
    IgnoreErrors([&] { path = DownloadsFolderFromValue(ReadRegistryString(kDownloadsRegistryValue)); });
    return path;
}

void frmMenu::RunProgramUpdate()
{
    const QString nl = QStringLiteral("\r\n");
    const QString question =
        QStringLiteral("You are about to close Tallybay and possibly restart computer in order to update application.") + nl + nl +
        QStringLiteral("Be sure all open forms are saved and closed before performing update!") + nl + nl +
        QStringLiteral("Do you wish to proceed?");
    // Any answer other than Yes leaves everything as it was; the folder is not even looked up
    // before then.
    if (vb::MsgBox(question, vb::vbYesNo, QStringLiteral("Tallybay Update")) != vb::vbYes)
        return;
    StartProgramUpdate(GetCurrentUserDownloadsPath());
}

void frmMenu::AlertProgramUpdate(int pending)
{
    // The label and the options window's button take the same test, so the two notices cannot
    // disagree after this call.
    lblUpdateAvailable->SetVisible(pending != 0);
    ShowOptionsUpdateButton(pending != 0);
}

} // namespace tb

#include "moc_frmMenu.cpp"
