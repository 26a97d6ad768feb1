#include "shell/frmMenu.h"

#include "core/ModSettings.h"
#include "winbase/ModMainForms.h"
#include "shell/frmMain.h"
#include "shell/ModLaunchers.h"

namespace tb {

using namespace forms;

frmMenu::frmMenu() : Form(QStringLiteral("frmMenu")) { SetMDIChild(true); }

void frmMenu::CreateControls()
{
    SetCaption(QStringLiteral("Main Menu"));
    SetClientSize(10470, 7680);
    const HeaderBar header = AddHeaderBar(this, QStringLiteral("Main Menu"), 6800);
    PicHeader = header.PicHeader;
    imgIcon = header.imgIcon;
    lblCaption = header.lblCaption;

    struct B { CommandButton **ptr; const char *name, *caption, *tip; int l, t, w, h; };
    const B buttons[] = {
        {&cmdQuote, "cmdQuote", "&Quote", "Quickly create a new Quote", 7080, 960, 3285, 675},
        {&cmdQuickInvoice, "cmdQuickInvoice", "Quick &Invoice", "Quickly create a new Repair Order", 7080, 1800, 3285, 675},
        {&cmdRO, "cmdRO", "&RO/Quote Maintenance", "Work with Repair Orders", 7080, 2760, 3285, 675},
        {&cmdPO, "cmdPO", "&Purchase Orders", "Work with Purchase Orders", 7080, 3600, 3285, 675},
        {&cmdProducts, "cmdProducts", "Product &Maintenance", "View/Modify Products", 7080, 4680, 3285, 675},
        {&cmdReports, "cmdReports", "R&eports", "View/Print Reports", 7080, 5760, 3285, 675},
        {&cmdExit, "cmdExit", "E&xit", "", 7080, 6600, 3285, 675},
        {&cmdReturnRO, "cmdReturnRO", "Return Items to In&ventory", "Return product used in an Invoice back to inventory", 840, 960, 2205, 315},
        {&cmdPrintOpenRO, "cmdPrintOpenRO", "Print &Open RO List", "Print all open Repair Orders", 1200, 6480, 1845, 555},
        {&cmdPrintCCCRO, "cmdPrintCCCRO", "Print &CCC RO List", "Print the CCC Repair Orders", 3360, 6480, 1845, 555},
    };
    for (const B &b : buttons) {
        auto *c = Add<CommandButton>(QString::fromLatin1(b.name));
        c->SetCaption(QString::fromLatin1(b.caption));
        c->SetToolTipText(QString::fromLatin1(b.tip));
        c->Move(b.l, b.t, b.w, b.h);
        if (b.h > 600)
            c->SetFont(QStringLiteral("Tahoma"), 9.75, true);
        *b.ptr = c;
    }
    cmdExit->Click = [this] { Unload(); };

    picPhoto = Add<PictureBox>(QStringLiteral("picPhoto"));
    picPhoto->Move(120, 2520, 6015, 3015);
    picPhoto->SetBorderStyle(0);
    picPhoto->Resize = [this] { CenterPhoto(); };

    lblUpdateAvailable = Add<Label>(QStringLiteral("lblUpdateAvailable"));
    lblUpdateAvailable->SetCaption(QStringLiteral("-- Program Update Available --"));
    lblUpdateAvailable->Move(0, 7400, 3135, 255);
    lblUpdateAvailable->SetVisible(false);

    LockTimer = new Timer(Client());
    LockTimer->setObjectName(QStringLiteral("LockTimer"));
    LockTimer->SetEnabled(false);

    MSComm1 = new MSComm(Client());
    MSComm1->setObjectName(QStringLiteral("MSComm1"));
}

void frmMenu::Form_Activate() { ClearTechLogin(); }

void frmMenu::Form_Load()
{
    CenterInMDI(this);
    SetFormHeader(this);
    SetFormIcon(this);
    SetCaption(ProgramTitle() + QStringLiteral(" Main Menu"));
    // The header banner in the main menu's dark green.
    PicHeader->SetBackColor(QColor(0, 117, 0));
    lblCaption->SetForeColor(Qt::white);
    lblCaption->SetCaption(ProgramTitle());
    SetCaption(Caption() + (blnRemoteClient ? QStringLiteral(" (remote)") : QStringLiteral(" (local)")));
    cmdPrintCCCRO->SetEnabled(bytUseCCC == 1);
    cmdQuote->SetVisible(bytShowQuote != 0);
}

void frmMenu::Form_Unload(int &Cancel)
{
    (void)Cancel;
    frmMain::RunTerminate();
}

void frmMenu::CenterPhoto()
{
    if (!picPhoto || !PicHeader || !cmdExit)
        return;
    picPhoto->SetVisible(false);
    const int headerBottom = PicHeader->Top() + PicHeader->Height();
    picPhoto->SetTop((ScaleHeight() - PicHeader->Height() - PicHeader->Top() - picPhoto->Height()) / 2 + headerBottom);
    picPhoto->SetLeft((cmdExit->Left() - picPhoto->Width() - 200) / 2 + 100);
    picPhoto->SetVisible(true);
}

} // namespace tb
