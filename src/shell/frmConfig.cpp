/*
 * Lets the user view and change the program's settings in a window with tabs. CreateControls
 * builds the pages and connects the buttons, and Form_Load then copies the settings variables into
 * the controls. Form_Load ends with LoadCabinetLists, which fills the locking cabinet's lists and
 * asks for the machine's serial ports. The three document tabs are alike and come from one table
 * walked by a loop. The controls must exist before the load step touches them, and the load order
 * matters where setting one control changes another.
 */
#include "shell/frmConfig.h"

#include "core/ModSettings.h"
#include "core/zModGeneral.h"
#include "platform/forms/KeyCodes.h"
#include "platform/vb/ErrorText.h"
#include "repair_orders/SerialPort.h"
#include "winbase/WindowControls.h"

#include <QLayout>
#include <QScrollArea>

namespace tb {

using namespace forms;

namespace {
// Design units, not pixels. The size serves twice: CreateControls opens the window with it, and
// ScrollsWhenSmaller makes it the least size of the inside. It must enclose the lowest controls:
// Save and Exit start at 7170 and are 420 high, so they end at 7590, within 7740.
constexpr int kClientWidth = 9600, kClientHeight = 7740;

// The user may make the window smaller than its design: its inside then scrolls, so that the
// controls it no longer shows, Save and Exit among them, stay within reach at their places.
void ScrollsWhenSmaller(Form *w)
{
    // The client must already sit in a layout of its parent, because the scroll area takes over
    // its place there.
    QWidget *client = w->Client();
    QWidget *frame = client->parentWidget();
    auto *scroll = new QScrollArea(frame);
    scroll->setObjectName(QStringLiteral("__scroll"));
    scroll->setFrameShape(QFrame::NoFrame);
    // Lets the client grow with the window. It is not shrunk below its minimum size, and that is
    // the point at which the scroll bars appear.
    scroll->setWidgetResizable(true);
    // replaceWidget hands back the layout item that held the client, and the caller owns it. The
    // delete frees that item only; the client widget lives on.
    delete frame->layout()->replaceWidget(client, scroll);
    // Without this minimum the scroll area would squeeze the client to the visible size and never
    // scroll. The size is set in pixels, so the design measures are converted.
    client->setMinimumSize(ToPixels(kClientWidth), ToPixels(kClientHeight));
    // The scroll area becomes the client's parent and owner. The client stays the same widget, so
    // controls placed on it keep their positions.
    scroll->setWidget(client);
}

template <class T> T *Placed(Form *w, const QString &name, QWidget *in, int left, int top, int width, int height)
{
    // The container becomes the control's parent, and the position counts from it. Callers pass a
    // null container for controls that sit on the window itself, such as the tab strip and the
    // Save button.
    T *c = w->Add<T>(name, in);
    c->Move(left, top, width, height);
    return c;
}

CheckBox *Check(Form *w, const QString &name, const QString &caption, QWidget *in, int left, int top, int width = 4200)
{
    auto *c = Placed<CheckBox>(w, name, in, left, top, width, 300);
    c->SetCaption(caption);
    return c;
}

Label *TextLabel(Form *w, const QString &name, const QString &caption, QWidget *in, int left, int top, int width, int height = 255)
{
    auto *l = Placed<Label>(w, name, in, left, top, width, height);
    l->SetCaption(caption);
    return l;
}

Frame *Box(Form *w, const QString &name, const QString &caption, QWidget *in, int left, int top, int width, int height)
{
    auto *f = Placed<Frame>(w, name, in, left, top, width, height);
    f->SetCaption(caption);
    return f;
}

// A drop-down list: only its entries can be chosen.
class DropdownList : public ComboBox {
public:
    // Add is given only a name and a container, so the list style has to be fixed in a constructor
    // that takes nothing but the parent. ComboBox::DropdownList is the base's style constant,
    // which shares its name with this class.
    explicit DropdownList(QWidget *parent) : ComboBox(parent, ComboBox::DropdownList) {}
};

// Folds each nonzero setting to 1, so a stored 2 shows as a plain tick and is not handed on as a
// third state.
void SetCheck(CheckBox *c, uint8_t value) { c->SetValue(value ? 1 : 0); }

// A position in a list of numbers from `first` to `last`, the nearest entry for a value outside.
int NearestEntry(int value, int first, int last)
{
    // With first 5 and last 59, a value of 3 gives position 0, 30 gives 25, and 70 gives 54, the
    // last entry. The result is a valid index as long as the list holds each number from first to
    // last once, in order.
    if (value < first) return 0;
    if (value > last) return last - first;
    return value - first;
}
} // namespace

frmConfig::frmConfig() : Form(QStringLiteral("frmConfig")) {}

void frmConfig::CreateControls()
{
    SetCaption(QStringLiteral("Configuration"));
    SetClientSize(kClientWidth, kClientHeight);
    AddHeaderBar(this, QStringLiteral("Configuration"), 4000);

    // The strip must exist before the page builders run, as each page is made by its AddTab. The
    // order of these calls is the order of the tabs: integration, the three document tabs, MISC,
    // then the cabinet.
    TabMain = Placed<TabStrip>(this, QStringLiteral("TabMain"), nullptr, 120, 840, 9360, 6180);
    CreateIntegrationTab(TabMain->AddTab(QStringLiteral("&Invoice Integration")));
    CreateDocumentTabs();
    CreateMiscTab(TabMain->AddTab(QStringLiteral("MISC")));
    CreateCabinetTab(TabMain->AddTab(QStringLiteral(" Locking Cabinet")));

    cmdSave = Placed<CommandButton>(this, QStringLiteral("cmdSave"), nullptr, 6300, 7170, 1500, 420);
    cmdSave->SetCaption(QStringLiteral("&Save"));
    cmdSave->SetToolTipText(QStringLiteral("Save this configuration information"));
    cmdSave->Click = [this] { cmdSave_Click(); };
    cmdCancel = Placed<CommandButton>(this, QStringLiteral("cmdCancel"), nullptr, 7980, 7170, 1500, 420);
    cmdCancel->SetCaption(QStringLiteral("E&xit"));
    cmdCancel->SetToolTipText(QStringLiteral("Close this window and don't save any changes"));
    cmdCancel->Click = [this] { cmdCancel_Click(); };
    // Runs once the window has its design size and its controls, and only moves the finished
    // client into a scroll area.
    ScrollsWhenSmaller(this);
}

void frmConfig::CreateIntegrationTab(QWidget *page)
{
    Frame3 = Box(this, QStringLiteral("Frame3"), QStringLiteral("Setup"), page, 120, 120, 9000, 5160);
    TextLabel(this, QStringLiteral("lblImport"), QStringLiteral("To import your RO information (Year/Make/Model/Insurer) into Tallybay:"),
            Frame3, 240, 360, 8400);
    chkUseCCC = Check(this, QStringLiteral("chkUseCCC"), QStringLiteral("Use CCC ONE"), Frame3, 480, 780, 3000);
    chkUseCCC->Click = [this] { chkUseCCC_Click(); };
    TextLabel(this, QStringLiteral("lblCCCID"), QStringLiteral("CCC ID"), Frame3, 480, 1260, 2700);
    txtIntegrationID = Placed<TextBox>(this, QStringLiteral("txtIntegrationID"), Frame3, 3300, 1200, 1800, 315);
    TextLabel(this, QStringLiteral("lblROFilePath"), QStringLiteral("RO Import Filepath:"), Frame3, 480, 1740, 2700);
    txtROFilePath = Placed<TextBox>(this, QStringLiteral("txtROFilePath"), Frame3, 3300, 1680, 4020, 315);
    cmdSelectPath = Placed<CommandButton>(this, QStringLiteral("cmdSelectPath"), Frame3, 7440, 1650, 1320, 375);
    cmdSelectPath->SetCaption(QStringLiteral("Select Path"));
    cmdSelectPath->Click = [this] { cmdSelectPath_Click(); };
    TextLabel(this, QStringLiteral("lblShopID"), QStringLiteral("Shop ID:"), Frame3, 480, 2400, 2700);
    txtShopID = Placed<TextBox>(this, QStringLiteral("txtShopID"), Frame3, 3300, 2340, 1800, 315);
    TextLabel(this, QStringLiteral("lblTimer"), QStringLiteral("Check RO List Timer (minutes):"), Frame3, 480, 2880, 2700);
    txtTimer = Placed<TextBox>(this, QStringLiteral("txtTimer"), Frame3, 3300, 2820, 900, 315);
    txtTimer->SetText(QStringLiteral("1"));
    // A number box: its Validate reads it by the typed-number rule.
    MaskNumberBox(this, txtTimer, NumberKeys::Integer);
    // Setting KeyAscii to 0 drops the key. Only digits and backspace pass, so a minus sign or a
    // decimal point cannot be typed.
    txtTimer->KeyPress = [](int &KeyAscii) {
        if (KeyAscii != vbKeyBack && (KeyAscii < '0' || KeyAscii > '9')) KeyAscii = 0;
    };
    txtTimer->Validate = [this](bool &Cancel) { txtTimer_Validate(Cancel); };
    UpDown1 = Placed<UpDown>(this, QStringLiteral("UpDown1"), Frame3, 4200, 2820, 255, 315);
    // The arrows run from 1 to 200 minutes. Their starting value matches the text already put in
    // the box, so the two agree from the start.
    UpDown1->SetRange(1, 200);
    UpDown1->SetBuddy(txtTimer);
    UpDown1->SetValue(1);
}

void frmConfig::CreateDocumentTabs()
{
    // One row describes one document tab: the names and captions of its controls, and the
    // addresses of the members that receive them. Rows are filled by position, and most columns
    // share a type, so two texts in the wrong order would still compile and give controls the
    // wrong names.
    struct Kind {
        const char *tab, *frame, *frameCaption, *hard, *pdf, *pdfLabel, *pdfButton, *jpg, *jpgLabel, *jpgButton;
        CheckBox **hardBox, **pdfBox, **jpgBox;
        Label **pdfPath, **jpgPath;
        CommandButton **pdfCmd, **jpgCmd;
        Frame **frameOut;
    };
    // These are addresses of the members, not their values. The pointers are still null here and
    // are written through in the loop below, so code outside it can use the ordinary member names.
    const Kind kinds[] = {
        {"RO/Invoice", "Frame4", "Repair Orders", "chkPrintROHardCopy", "chkPrintROPDF", "lblfilePathROPDF", "cmdROPDF",
         "chkPrintROJPG", "lblfilePathROJPG", "cmdROJPG", &chkPrintROHardCopy, &chkPrintROPDF, &chkPrintROJPG,
         &lblfilePathROPDF, &lblfilePathROJPG, &cmdROPDF, &cmdROJPG, &Frame4},
        {"Purchase Order", "Frame5", "Purchase Orders", "chkPrintPOHardCopy", "chkPrintPOPDF", "lblfilePathPOPDF",
         "cmdPOPDF", "chkPrintPOJPG", "lblfilePathPOJPG", "cmdPOJPG", &chkPrintPOHardCopy, &chkPrintPOPDF,
         &chkPrintPOJPG, &lblfilePathPOPDF, &lblfilePathPOJPG, &cmdPOPDF, &cmdPOJPG, &Frame5},
        {"Report", "Frame6", "Reports", "chkPrintReportHardCopy", "chkPrintReportPDF", "lblfilePathReportPDF",
         "cmdReportPDF", "chkPrintReportJPG", "lblfilePathReportJPG", "cmdReportJPG", &chkPrintReportHardCopy,
         &chkPrintReportPDF, &chkPrintReportJPG, &lblfilePathReportPDF, &lblfilePathReportJPG, &cmdReportPDF,
         &cmdReportJPG, &Frame6},
    };
    for (const Kind &k : kinds) {
        QWidget *page = TabMain->AddTab(QString::fromLatin1(k.tab));
        // The repair order row is known by the member it fills. Its frame is shorter to leave room
        // for a second one: it ends at 120 + 2940 = 3060, and Frame1 runs from 3180 to 5280, where
        // the full-height frames of the other tabs end too.
        const bool ro = k.frameOut == &Frame4;
        Frame *f = Box(this, QString::fromLatin1(k.frame), QString::fromLatin1(k.frameCaption), page, 120, 120, 9000,
                       ro ? 2940 : 5160);
        *k.frameOut = f;
        *k.hardBox = Check(this, QString::fromLatin1(k.hard), QStringLiteral("Print to hardcopy (printer)"), f, 360, 420);
        *k.pdfBox = Check(this, QString::fromLatin1(k.pdf), QStringLiteral("Print as PDF"), f, 360, 960);
        *k.jpgBox = Check(this, QString::fromLatin1(k.jpg), QStringLiteral("Print as JPG"), f, 360, 1920);
        // The folder is shown, not typed: a sunken label beside its button.
        auto path = [&](const char *name, const char *button, const QString &design, int top, Label **label,
                        CommandButton **cmd) {
            *label = TextLabel(this, QString::fromLatin1(name), design, f, 720, top, 6660, 315);
            (*label)->setFrameShape(QFrame::Panel);
            (*label)->setFrameShadow(QFrame::Sunken);
            *cmd = Placed<CommandButton>(this, QString::fromLatin1(button), f, 7500, top - 30, 1320, 375);
            (*cmd)->SetCaption(QStringLiteral("Select Path"));
            // The click handler runs long after this loop has ended, so it keeps its own copy of
            // the label pointer instead of a reference to a parameter that is gone by then.
            Label *target = *label;
            (*cmd)->Click = [this, target] { PickFolder(target); };
        };
        // The captions "pdf" and "jpeg" are placeholders until Form_Load puts in the stored
        // folders. Each button sits 30 units above its label, here at 1320, because it is 60 units
        // taller and so shares the label's middle line.
        path(k.pdfLabel, k.pdfButton, QStringLiteral("pdf"), 1350, k.pdfPath, k.pdfCmd);
        path(k.jpgLabel, k.jpgButton, QStringLiteral("jpeg"), 2310, k.jpgPath, k.jpgCmd);
        if (ro) {
            Frame1 = Box(this, QStringLiteral("Frame1"),
                         QStringLiteral("When you print a Repair Order, what documents do you want to print?"), page,
                         120, 3180, 9000, 2100);
            chkROSuplement = Check(this, QStringLiteral("chkROSuplement"), QStringLiteral("Suplement Copy (recommended)"), Frame1, 360, 420);
            chkROShop = Check(this, QStringLiteral("chkROShop"), QStringLiteral("Shop Copy"), Frame1, 360, 900);
            chkROTotalJobCost = Check(this, QStringLiteral("chkROTotalJobCost"), QStringLiteral("Total Job Cost"), Frame1, 360, 1380);
        }
    }
}

void frmConfig::CreateMiscTab(QWidget *page)
{
    Frame7 = Box(this, QStringLiteral("Frame7"), QStringLiteral("MISC Configuration"), page, 120, 120, 9000, 5160);
    chkShowQuoteButton = Check(this, QStringLiteral("chkShowQuoteButton"), QStringLiteral("Show Quote Button"), Frame7, 360, 420);
    chkShowTechInvoice = Check(this, QStringLiteral("chkShowTechInvoice"), QStringLiteral("Show Tech Invoice Summary"), Frame7, 360, 840);
    chkExtLogging = Check(this, QStringLiteral("chkExtLogging"), QStringLiteral("Enable Extended Logging"), Frame7, 360, 1260);
    // The two option buttons have this frame to themselves, which makes them one choice. Form_Load
    // therefore sets just one of them.
    Frame2 = Box(this, QStringLiteral("Frame2"), QStringLiteral("Barcode Size"), Frame7, 5280, 360, 3480, 1260);
    optBarcodeSmall = Placed<OptionButton>(this, QStringLiteral("optBarcodeSmall"), Frame2, 240, 360, 3000, 300);
    optBarcodeSmall->SetCaption(QStringLiteral("Small / Normal"));
    optBarcodeMedium = Placed<OptionButton>(this, QStringLiteral("optBarcodeMedium"), Frame2, 240, 780, 3000, 300);
    optBarcodeMedium->SetCaption(QStringLiteral("Medium"));

    AdminOptions = Box(this, QStringLiteral("AdminOptions"), QStringLiteral("Administrative Options"), Frame7, 240, 1800, 8520, 2400);
    chkBoxReqRO = Check(this, QStringLiteral("chkBoxReqRO"), QStringLiteral("Require Tech Log-In to Repair Orders"), AdminOptions, 240, 360, 5400);
    chkBoxReqPO = Check(this, QStringLiteral("chkBoxReqPO"), QStringLiteral("Require Tech Log-In to Purchase Orders"), AdminOptions, 240, 840, 5400);
    chkBoxReqProdMaint = Check(this, QStringLiteral("chkBoxReqProdMaint"), QStringLiteral("Require Tech Log-In to Product Maintenance"), AdminOptions, 240, 1320, 5400);
    chkBoxReqReport = Check(this, QStringLiteral("chkBoxReqReport"), QStringLiteral("Require Tech Log-In to Reports"), AdminOptions, 240, 1800, 5400);
    // Form_Load disables the four boxes of this group but leaves its two buttons enabled.
    btnSetOptions = Placed<CommandButton>(this, QStringLiteral("btnSetOptions"), AdminOptions, 6360, 480, 1920, 420);
    btnSetOptions->SetCaption(QStringLiteral("Set Options"));
    btnSetOptions->Click = [this] { btnSetOptions_Click(); };
    btnSetPassword = Placed<CommandButton>(this, QStringLiteral("btnSetPassword"), AdminOptions, 6360, 1080, 1920, 420);
    btnSetPassword->SetCaption(QStringLiteral("Reset Password"));
    btnSetPassword->Click = [this] { btnSetPassword_Click(); };

    cmdProgramUpdate = Placed<CommandButton>(this, QStringLiteral("cmdProgramUpdate"), Frame7, 240, 4380, 8520, 480);
    cmdProgramUpdate->SetCaption(QStringLiteral("Pending Program Updates...click to install."));
    cmdProgramUpdate->SetVisible(false);
    cmdProgramUpdate->Click = [this] { cmdProgramUpdate_Click(); };
}

void frmConfig::CreateCabinetTab(QWidget *page)
{
    Frame10 = Box(this, QStringLiteral("Frame10"), QStringLiteral("Lock Setup"), page, 120, 120, 5400, 3000);
    checkEnableLock = Check(this, QStringLiteral("checkEnableLock"), QStringLiteral("Locks Enabled"), Frame10, 360, 420, 3000);
    TextLabel(this, QStringLiteral("lblUnlockTimer"),
            QStringLiteral("Unlock Timer (The period of time elapsed before lock relocks itself)"), Frame10, 360, 960, 4800, 480)
        ->SetWordWrap(true);
    TextLabel(this, QStringLiteral("lblMinutes"), QStringLiteral("Minutes"), Frame10, 360, 1620, 1500);
    // The cabinet's lists are created empty, and LoadCabinetLists fills them each time it runs.
    comboBoxMinute = Add<DropdownList>(QStringLiteral("comboBoxMinute"), Frame10);
    comboBoxMinute->Move(360, 1920, 1500, 315);
    TextLabel(this, QStringLiteral("lblSeconds"), QStringLiteral("Seconds"), Frame10, 2160, 1620, 1500);
    comboBoxSecond = Add<DropdownList>(QStringLiteral("comboBoxSecond"), Frame10);
    comboBoxSecond->Move(2160, 1920, 1500, 315);

    Frame9 = Box(this, QStringLiteral("Frame9"), QStringLiteral("Comport Setup"), page, 5640, 120, 3480, 3000);
    TextLabel(this, QStringLiteral("lblComports"), QStringLiteral("Comports"), Frame9, 360, 420, 1500);
    comboBoxComport = Add<DropdownList>(QStringLiteral("comboBoxComport"), Frame9);
    comboBoxComport->Move(360, 720, 1500, 315);
    cmdTest = Placed<CommandButton>(this, QStringLiteral("cmdTest"), Frame9, 360, 1320, 1500, 420);
    cmdTest->SetCaption(QStringLiteral("Test"));
}

void frmConfig::Form_Load()
{
    CenterInMDI(this);
    SetFormHeader(this);

    // The controls take their state from the settings variables, so whatever they showed before is
    // overwritten.
    SetCheck(chkROSuplement, bytROSuplement);
    SetCheck(chkROShop, bytROShop);
    SetCheck(chkROTotalJobCost, bytROJobCost);
    SetCheck(chkPrintROHardCopy, bytROHardCopy);
    SetCheck(chkPrintPOHardCopy, bytPOHardCopy);
    SetCheck(chkPrintReportHardCopy, bytReportHardCopy);
    SetCheck(chkPrintROPDF, bytROToPDF);
    SetCheck(chkPrintPOPDF, bytPOToPDF);
    SetCheck(chkPrintReportPDF, bytReportToPDF);
    SetCheck(chkPrintROJPG, bytROToJPG);
    SetCheck(chkPrintPOJPG, bytPOToJPG);
    SetCheck(chkPrintReportJPG, bytReportToJPG);
    SetCheck(chkExtLogging, bytExtendedLog);
    lblfilePathROPDF->SetCaption(strROPDFPath);
    lblfilePathROJPG->SetCaption(strROJPGPath);
    lblfilePathPOPDF->SetCaption(strPOPDFPath);
    lblfilePathPOJPG->SetCaption(strPOJPGPath);
    lblfilePathReportPDF->SetCaption(strReportPDFPath);
    lblfilePathReportJPG->SetCaption(strReportJPGPath);
    // Only 1 selects the medium size. Any other stored value, even an unexpected one, shows as
    // small, so one button is set in each case.
    if (bytBarcodeSize == 1) optBarcodeMedium->SetValue(true);
    else optBarcodeSmall->SetValue(true);

    // The log-in requirements stay locked until the administrator password is given.
    for (CheckBox *c : {chkBoxReqRO, chkBoxReqPO, chkBoxReqProdMaint, chkBoxReqReport})
        c->SetEnabled(false);
    // Disabling keeps the user out but not the program, so the stored requirements can still be
    // shown in the locked boxes.
    SetCheck(chkBoxReqRO, bytReqLoginRO);
    SetCheck(chkBoxReqPO, bytReqLoginPO);
    SetCheck(chkBoxReqProdMaint, bytReqLoginProdMain);
    SetCheck(chkBoxReqReport, bytReqLoginReport);
    SetCheck(chkShowQuoteButton, bytShowQuote);
    SetCheck(chkShowTechInvoice, bytShowTechInvoice);

    txtShopID->SetText(udtShopInfo.ShopID);
    // The box first: its click clears the ID, which is filled in after it.
    SetCheck(chkUseCCC, bytUseCCC);
    txtIntegrationID->SetText(strFacilityID);
    txtROFilePath->SetText(strCCCROFilePath);

    LoadCabinetLists();
    // Tab 0 is the integration page, the first one added in CreateControls.
    TabMain->SetTab(0);
}

void frmConfig::LoadCabinetLists()
{
    // Emptied first, so that running this again does not list the entries twice.
    comboBoxComport->Clear();
    comboBoxMinute->Clear();
    comboBoxSecond->Clear();
    // Minutes start at 0, so an entry's position equals its minute. Seconds start at 5, so 5
    // stands at position 0 and 20 at position 15. These bounds must match the ones passed to
    // NearestEntry below, or the wrong entry would be selected.
    for (int m = 0; m <= 60; ++m) comboBoxMinute->AddItem(QString::number(m));
    for (int s = 5; s <= 59; ++s) comboBoxSecond->AddItem(QString::number(s));
    comboBoxMinute->SetListIndex(NearestEntry(bytCabLockMinute, 0, 60));
    // A stored value outside the list still selects an entry: 0 seconds shows as 5. Only the
    // display is adjusted here; the setting itself is not changed.
    comboBoxSecond->SetListIndex(NearestEntry(bytCabLockSecond, 5, 59));
    SetCheck(checkEnableLock, bytCabLockEnabled);

    QVector<int16_t> ports;
    // An error while listing the ports leaves the list empty, so it is treated the same as a
    // machine without ports.
    IgnoreErrors([&] { ports = ListComPorts(); });
    cabinetPorts_ = !ports.isEmpty();
    // Without a port the stored cabinet settings are shown as they are and kept.
    for (Control *c : std::initializer_list<Control *>{checkEnableLock, comboBoxComport, comboBoxMinute, comboBoxSecond})
        c->SetEnabled(cabinetPorts_);
    // Past this point there is at least one port, which the indexing at the end relies on. On the
    // early way out the port list stays empty and CabinetComPort is left as it was.
    if (!cabinetPorts_) return;
    // The first port is the fallback when the stored one is not present. With ports 3, 4 and 7, a
    // stored 4 selects position 1, while a stored 9 leaves position 0, port 3.
    int selected = 0;
    for (int i = 0; i < ports.size(); ++i) {
        // Entries are added in the order of the ports, so one index serves both the list and the
        // vector.
        comboBoxComport->AddItem(QString::number(ports[i]));
        if (ports[i] == bytCabLockComPort) selected = i;
    }
    comboBoxComport->SetListIndex(selected);
    // Follows the port that is shown, which may differ from the stored bytCabLockComPort when the
    // fallback applied.
    CabinetComPort = ports[selected];
}

} // namespace tb

#include "moc_frmConfig.cpp"
