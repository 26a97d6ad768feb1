// The product list: its design, the filter controls and the vendor box, the buttons and keys.
// The list query, find and delete are in frmProductMaintenanceList.cpp, the print marks in
// frmProductMaintenancePrint.cpp.
#include "products/frmProductMaintenance.h"

#include "core/AppServices.h"
#include "core/ErrorTrap.h"
#include "core/ModDB.h"
#include "core/ModMain.h"
#include "core/ModSettings.h"
#include "core/zModCmdLine.h"
#include "core/zModGeneral.h"
#include "core/zModLog.h"
#include "ledger/ModLookups.h"
#include "platform/forms/KeyCodes.h"
#include "platform/grid/BoundDataSource.h"
#include "platform/grid/FlexGrid.h"
#include "platform/vb/ErrorText.h"
#include "platform/vb/Interaction.h"
#include "products/frmProductEdit.h"
#include "products/frmProductImport.h"
#include "winbase/ModMainForms.h"
#include "winbase/WindowControls.h"

#include <QApplication>
#include <QTimer>

namespace tb {

using namespace forms;

namespace {
const QString kTitle = QStringLiteral("Products");

} // namespace

// The control pointers stay null after construction; CreateControls fills them, so code that may
// run earlier has to test them, as MarkFilterChanged does.
frmProductMaintenance::frmProductMaintenance() : Form(QStringLiteral("frmProductMaintenance"))
{
    SetMDIChild(true);
    // With key preview on, the form sees keys before the focused control does, which lets
    // Form_KeyDown answer Ctrl+F and F3 from the grid as well as from the filter boxes.
    KeyPreview = true;
}

void frmProductMaintenance::CreateControls()
{
    SetCaption(kTitle);
    SetClientSize(15000, 8520);
    AddHeaderBar(this, QStringLiteral("Product Maintenance"), 5000);
    CreateFilterFrame();

    lblHelp = Add<Label>(QStringLiteral("lblHelp"));
    lblHelp->SetCaption(QStringLiteral(
        "&Use the buttons to the right to manage this list.  Just click a column header to sort the data.  "
        "You can also double click an item to edit it.  To search for an item, click in the column and type "
        "the first few characters - the first matching item will be displayed.  You may also filter the data "
        "to limit the information that is displayed."));
    lblHelp->SetWordWrap(true);
    lblHelp->Move(120, 2820, 13200, 420);

    DataSelect = Add<grid::BoundDataSource>(QStringLiteral("DataSelect"));
    // The refresh fits the widths to every row at once: the rows are read in one go, which spares
    // the count a read in chunks makes first (a second run of the query). The grid still makes its
    // rows, and colours them, as they are reached.
    DataSelect->ChunkRows = 0;
    grdData = AddListGrid(this, DataSelect, 120, 3300, 13200, 5100);
    grdData->Click = [this] { grdData_Click(); };
    grdData->DblClick = [this] { grdData_DblClick(); };
    grdData->KeyDown = [this](int &k, int s) { grdData_KeyDown(k, s); };
    grdData->KeyPress = [this](int &k) { grdData_KeyPress(k); };
    grdData->BoundRowLoaded = [this](int Row) { ColourRow(Row); };
    // The leading "&" of the help text makes Alt+U its shortcut, and the buddy sends that focus to
    // the grid. The grid has to exist by this point.
    lblHelp->setBuddy(grdData);

    CreateButtons();
    CreateMenus();
}

// Positions below are relative to the filter frame, because each control takes it, or a frame
// inside it, as parent. Handlers are wired while later controls are still missing; cmdApplyFilter
// is made near the end, so a change raised before that finds it null.
void frmProductMaintenance::CreateFilterFrame()
{
    fraFilter = Add<Frame>(QStringLiteral("fraFilter"));
    fraFilter->SetCaption(QStringLiteral("Filter Products "));
    fraFilter->Move(120, 780, 14760, 1980);
    QWidget *f = fraFilter;

    CaptionLabel(this, QStringLiteral("lblColSelections"), QStringLiteral("Search Item"), f, 120, 300, 1800);
    comboBoxColSelections = Add<ComboBox>(QStringLiteral("comboBoxColSelections"), f);
    comboBoxColSelections->Move(120, 570, 1800, 315);
    comboBoxColSelections->SetComboStyle(ComboBox::DropdownList);   // a choice from the list only
    CaptionLabel(this, QStringLiteral("lblFilterDesc"), QStringLiteral("Description or Phrase"), f, 2040, 300, 3000);
    txtFilterDesc = Add<TextBox>(QStringLiteral("txtFilterDesc"), f);
    txtFilterDesc->Move(2040, 570, 3000, 315);
    txtFilterDesc->LostFocus = [this] { txtFilterDesc_LostFocus(); };

    CaptionLabel(this, QStringLiteral("lblVendorID"), QStringLiteral("Vendor ID"), f, 5160, 300, 1800);
    txtVendorID = Add<TextBox>(QStringLiteral("txtVendorID"), f);
    txtVendorID->Move(5160, 570, 1800, 315);
    txtVendorID->SetMaxLength(25);
    txtVendorID->Change = [this] { MarkFilterChanged(true); };
    // Return acts as Tab here: zeroing k swallows the key, and SendTab moves the focus on as if
    // the user had left the box. Other keys pass through unchanged.
    txtVendorID->KeyPress = [this](int &k) {
        if (k != vbKeyReturn) return;
        k = 0;
        SendTab();
    };
    cmdDropVendorID = Add<CommandButton>(QStringLiteral("cmdDropVendorID"), f);
    cmdDropVendorID->SetCaption(QString(QChar(0x25BE)));
    cmdDropVendorID->SetToolTipText(QStringLiteral("Choose a vendor from the list (Alt+Down)"));
    cmdDropVendorID->Move(6960, 570, 315, 315);
    // Tab skips the arrow button, so the keyboard path runs from the vendor box straight on to the
    // next filter control.
    cmdDropVendorID->SetTabStop(false);

    CaptionLabel(this, QStringLiteral("lblVendorNameCaption"), QStringLiteral("Vendor Name"), f, 7440, 300, 3000);
    lblVendorName = Add<Label>(QStringLiteral("lblVendorName"), f);
    lblVendorName->Move(7440, 570, 3000, 315);
    lblVendorName->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    lblVendorEvent = Add<Label>(QStringLiteral("lblVendorEvent"), f);
    lblVendorEvent->SetVisible(false);
    vendor_.ReportErrors = true;
    // The vendor field works on the four controls made above, so they must all exist before it
    // adopts them.
    vendor_.Adopt(this, txtVendorID, cmdDropVendorID, lblVendorName, lblVendorEvent);

    CaptionLabel(this, QStringLiteral("lblClass"), QStringLiteral("Class"), f, 10560, 300, 2400);
    comboBoxClass = Add<ComboBox>(QStringLiteral("comboBoxClass"), f);
    comboBoxClass->Move(10560, 570, 2400, 315);
    comboBoxClass->SetComboStyle(ComboBox::DropdownList);
    comboBoxClass->Click = [this] { MarkFilterChanged(true); };

    // Builds one titled frame with its option buttons. The frame and button arguments refer to the
    // form's own member pointers, which are filled in here. Giving each group its own frame as
    // parent keeps a choice in Status from clearing one in Billable or Included.
    auto options = [&](Frame *&frame, const QString &name, const QString &caption, int left,
                       std::initializer_list<std::pair<OptionButton **, std::pair<const char *, const char *>>> items) {
        frame = Add<Frame>(name, f);
        frame->SetCaption(caption);
        frame->Move(left, 960, 3000, 840);
        // One entry for each button, so a group can hold at most three; a fourth would read past
        // the arrays. The second button runs from 1170 to 2250 and the third from 2280 to 2970,
        // just inside the frame's width of 3000.
        static const int lefts[] = {90, 1170, 2280}, widths[] = {1060, 1080, 690};
        int i = 0;
        for (const auto &[ptr, names] : items) {
            *ptr = Add<OptionButton>(QString::fromLatin1(names.first), frame);
            (*ptr)->SetCaption(QString::fromLatin1(names.second));
            (*ptr)->Move(lefts[i], 360, widths[i], 300);
            (*ptr)->Click = [this] { MarkFilterChanged(true); };
            ++i;
        }
    };
    options(fraStatus, QStringLiteral("fraStatus"), QStringLiteral("Status"), 120,
            {{&OptActive, {"OptActive", "Active"}}, {&OptInactive, {"OptInactive", "Inactive"}},
             {&optStatusAll, {"optStatusAll", "All"}}});
    options(fraBillable, QStringLiteral("fraBillable"), QStringLiteral("Billable"), 3240,
            {{&optBillable, {"optBillable", "Billable"}}, {&optNonBillable, {"optNonBillable", "Non Bill"}},
             {&optBillAll, {"optBillAll", "All"}}});
    options(fraIncluded, QStringLiteral("fraIncluded"), QStringLiteral("Included"), 6360,
            {{&optIncluded, {"optIncluded", "Included"}}, {&OptNonIncluded, {"OptNonIncluded", "Non Inc"}},
             {&optIncludeAll, {"optIncludeAll", "All"}}});

    cmdApplyFilter = Add<CommandButton>(QStringLiteral("cmdApplyFilter"), f);
    cmdApplyFilter->SetCaption(QStringLiteral("Apply Fi&lter"));
    cmdApplyFilter->SetToolTipText(QStringLiteral("Apply the filter to limit the items shown"));
    cmdApplyFilter->Move(9600, 1200, 1500, 420);
    // The flag goes up before the refresh and stays up, so a later change to a filter control can
    // turn the button red. The colour is reset last, once the grid has been refreshed for the
    // current choices.
    cmdApplyFilter->Click = [this] {
        blnFilterOn = true;
        RefreshGrid(QString());
        MarkFilterChanged(false);
    };
    cmdShowAll = Add<CommandButton>(QStringLiteral("cmdShowAll"), f);
    cmdShowAll->SetCaption(QStringLiteral("&Clear Filter"));
    cmdShowAll->SetToolTipText(QStringLiteral("Clear the filter and show all items"));
    cmdShowAll->Move(11220, 1200, 1500, 420);
    cmdShowAll->Click = [this] { cmdShowAll_Click(); };
    lblNumRecords = Add<Label>(QStringLiteral("lblNumRecords"), f);
    lblNumRecords->Move(12840, 1260, 1860, 300);
}

void frmProductMaintenance::CreateButtons()
{
    // One row of the button table. The button field is the address of the form's member pointer,
    // which the loop below sets once the control exists.
    struct Spec {
        CommandButton **button;
        const char *name, *caption, *tip;
        std::function<void()> click;
    };
    // The order of the rows is the order on screen from top to bottom, so a new button is added by
    // placing its row where it should appear.
    const Spec specs[] = {
        {&cmdAdd, "cmdAdd", "&New", "Add a new item to the list", [this] { AddItem(); }},
        {&cmdEdit, "cmdEdit", "&Edit", "Edit the highlighted item in the list", [this] { EditItem(); }},
        {&cmdDelete, "cmdDelete", "&Delete", "Delete the highlighted item in the list", [this] { DeleteItem(); }},
        {&cmdDuplicate, "cmdDuplicate", "Duplica&te", "Duplicate the highlighted item in the list to a new ID",
         [this] { cmdDuplicate_Click(); }},
        {&cmdImport, "cmdImport", "&Import", "Import items into the list from a file", [this] { cmdImport_Click(); }},
        {&cmdPrint, "cmdPrint", "Print &Labels", "Print labels for the marked items", [this] { PrintProductLabels(); }},
        {&cmdSelectAll, "cmdSelectAll", "Select &All", "Select all Items for printing", [this] { SelectAll(); }},
        {&CmdSelectNone, "CmdSelectNone", "Select &None", "Select no items for printing", [this] { UnSelectAll(); }},
        {&cmdFind, "cmdFind", "&Find", "Find item in the grid (CTRL-F and F3)",
         [this] {
             // The button goes through the same path as Ctrl+F, so both ask for the text. The key
             // needs a local variable because Form_KeyDown takes it by reference and zeroes it.
             int key = vbKeyF;
             Form_KeyDown(key, vbCtrlMask);
         }},
        {&cmdKits, "cmdKits", "Kits", "", [this] { cmdKits_Click(); }},
        {&cmdClose, "cmdClose", "E&xit", "Close this window", [this] { Unload(); }},
    };
    // Buttons are 375 high on a step of 435, leaving a gap of 60. The eleventh starts at 3300 + 10
    // * 435 = 7650 and ends at 8025, within the client height of 8520.
    int top = 3300;
    for (const Spec &s : specs) {
        CommandButton *b = Add<CommandButton>(QString::fromLatin1(s.name));
        b->SetCaption(QString::fromLatin1(s.caption));
        // An empty tip, as Kits has, sets no tooltip.
        if (*s.tip) b->SetToolTipText(QString::fromLatin1(s.tip));
        b->Move(13440, top, 1440, 375);
        // The handler is copied into the button, so it outlives the local table.
        b->Click = s.click;
        *s.button = b;
        top += 435;
    }
}

void frmProductMaintenance::CreateMenus()
{
    mnuPrint = AddMenu(QStringLiteral("mnuPrint"), QStringLiteral("&Print"));
    mnuPrintToggle = mnuPrint->AddItem(QStringLiteral("mnuPrintToggle"), QStringLiteral("&Toggle"));
    mnuPrintToggle->Click = [this] { ToggleToPrint(0, 0); };
    // A caption of "-" is the Visual Basic convention for a separator bar.
    mnuPrint->AddItem(QStringLiteral("mnuPrintSep"), QStringLiteral("-"));
    mnuPrintSelectAll = mnuPrint->AddItem(QStringLiteral("mnuPrintSelectAll"), QStringLiteral("&Select All"));
    mnuPrintSelectAll->Click = [this] { SelectAll(); };
    mnuPrintUnselectAll = mnuPrint->AddItem(QStringLiteral("mnuPrintUnselectAll"), QStringLiteral("&Unselect All"));
    mnuPrintUnselectAll->Click = [this] { UnSelectAll(); };
}

// Sets the starting choices, fills the two lists and then loads the grid. The window opens with
// the filter off although Active is selected.
void frmProductMaintenance::Form_Load()
{
    CenterInMDI(this);
    SetFormHeader(this);
    // Sets the title again after SetFormHeader, so the window ends up with kTitle whatever that
    // call did to the caption.
    SetCaption(kTitle);
    OptActive->setChecked(true);
    optBillAll->setChecked(true);
    optIncludeAll->setChecked(true);
    blnFilterOn = false;
    MarkFilterChanged(false);
    // Both fills share one trap, so an error in the first leaves the second undone. The grid
    // refresh stands outside it.
    Trap(QStringLiteral("Form_Load"), QStringLiteral("Error"), [&] {
        PopulateColSelections();
        PopulateClasses();
    });
    RefreshGrid(QString());
}

void frmProductMaintenance::PopulateColSelections()
{
    comboBoxColSelections->Clear();
    for (const char *c : {"ProductID", "ProductName", "Barcode1", "Barcode2", "Manufacturer"})
        comboBoxColSelections->AddItem(QString::fromLatin1(c));
    // Index -1 leaves the box with nothing chosen; cmdShowAll_Click returns it to the same state.
    comboBoxColSelections->SetListIndex(-1);
}

// Every class in the table's stored order; the list is not refreshed while the window is open.
void frmProductMaintenance::PopulateClasses()
{
    comboBoxClass->Clear();
    // The box is cleared before this test, so without an open database it ends up empty instead of
    // keeping old entries.
    if (!blnDBOpen) return;
    dao::Recordset rs = RetryDB(QStringLiteral("PopulateClasses"), [] {
        return dbMain.OpenRecordset(QStringLiteral("SELECT ClassName, ClassID FROM Ze18Class ORDER BY rowid"));
    });
    // Each entry carries its ID in brackets after the name: a class named Parts with ID 4 is
    // listed as "Parts [4]".
    for (; !rs.EOF(); rs.MoveNext())
        comboBoxClass->AddItem(vb::NzText(rs("ClassName").Value()) + QStringLiteral(" [") +
                               vb::NzText(rs("ClassID").Value()) + QStringLiteral("]"));
    comboBoxClass->SetListIndex(-1);
}

// Cancel is left untouched, so this handler never refuses the unload.
void frmProductMaintenance::Form_Unload(int &Cancel)
{
    (void)Cancel;
    // Must be set before the editor is unloaded, since the editor can ask for it through Closing()
    // while it shuts. It is lowered again once that step is over.
    closing_ = true;
    IgnoreErrors([] {
        if (Form *editor = Forms::Find(QStringLiteral("frmProductEdit"))) editor->Unload();
    });
    closing_ = false;
    // Started for this one task: leaving the list ends the program once this unload is through.
    if (blnCmdShutdown && blnCmdProdMaint)
        QTimer::singleShot(0, [] { Services().Terminate(); });
}

// The modifiers must match exactly: Ctrl+Shift+F and Shift+F3 are passed on. Ctrl+F calls Find
// with true to ask for the text, F3 with false. A key that is handled is zeroed first, so the
// focused control does not act on it too.
void frmProductMaintenance::Form_KeyDown(int &KeyCode, int Shift)
{
    const bool find = KeyCode == vbKeyF && Shift == vbCtrlMask;
    const bool again = KeyCode == vbKeyF3 && Shift == 0;
    if (!find && !again) return;
    KeyCode = 0;
    Trap(QStringLiteral("Find"), QStringLiteral("Error"), [&] { Find(find); });
}

// Turns the Apply button red when the filter choices no longer match the grid. That needs both a
// change and an applied filter: picking a class while the filter is off leaves the button in the
// system colour.
void frmProductMaintenance::MarkFilterChanged(bool changed)
{
    if (!cmdApplyFilter) return;
    QPalette pal = cmdApplyFilter->palette();
    pal.setColor(QPalette::Button, changed && blnFilterOn ? QColor(255, 50, 50) : SystemButtonFace());
    cmdApplyFilter->setPalette(pal);
    cmdApplyFilter->setAutoFillBackground(changed && blnFilterOn);
    // Paints at once instead of waiting for the event loop, so the colour is right even when a
    // grid refresh follows directly.
    cmdApplyFilter->repaint();
}

void frmProductMaintenance::cmdShowAll_Click()
{
    // Lowered before the controls are reset, because their handlers call MarkFilterChanged(true);
    // with the flag down those calls cannot turn the button red.
    blnFilterOn = false;
    MarkFilterChanged(false);
    optBillAll->SetValue(true);
    optIncludeAll->SetValue(true);
    OptActive->SetValue(true);
    txtFilterDesc->SetText(QString());
    lblVendorEvent->SetCaption(QString());
    vendor_.ClearVendor();
    comboBoxClass->SetListIndex(-1);
    comboBoxColSelections->SetListIndex(-1);
    // Lets the emptied controls paint before the query runs. Other waiting events are handled here
    // as well, so handlers of this form may run before the refresh.
    QCoreApplication::processEvents();
    RefreshGrid(QString());
}

// Writes the result back into the box, so the user sees the text as SQLSafe and the trim left it.
void frmProductMaintenance::txtFilterDesc_LostFocus() { txtFilterDesc->SetText(SQLSafe(txtFilterDesc->Text()).trimmed()); }

void frmProductMaintenance::cmdKits_Click()
{
    vb::MsgBox(QStringLiteral("        Coming soon!        "), vb::vbOKOnly, strProgramTitle);
}

// The import window is modal, so the lines after it run once it has closed. The editor and then
// this list are closed too, and the user opens the list afresh. Each step ignores errors by
// itself, so a failed one does not hold up the next; unloading this form comes last.
void frmProductMaintenance::cmdImport_Click()
{
    IgnoreErrors([] { Forms::Get<frmProductImport>()->Show(vbModal); });
    IgnoreErrors([] {
        if (Form *editor = Forms::Find(QStringLiteral("frmProductEdit"))) editor->Unload();
    });
    IgnoreErrors([this] { Unload(); });
}

// ---- grid events

void frmProductMaintenance::grdData_Click()
{
    // A single click in another column does nothing here; in the Print column it toggles the mark,
    // like Space and the menu's Toggle.
    if (grdData->Col() == colPrint) ToggleToPrint(0, 0);
}

// On the Print column the click before the double click has already toggled the mark once.
void frmProductMaintenance::grdData_DblClick()
{
    if (grdData->Col() != colPrint) EditItem();
}

void frmProductMaintenance::grdData_KeyDown(int &KeyCode, int Shift)
{
    (void)Shift;
    // Space is taken just in the Print column; elsewhere it reaches the grid as an ordinary
    // character. Delete and Insert act in whichever column is current, whatever modifiers are
    // held.
    if (KeyCode == vbKeySpace && grdData->Col() == colPrint) {
        KeyCode = 0;
        ToggleToPrint(0, 0);
    } else if (KeyCode == vbKeyDelete) {
        KeyCode = 0;
        DeleteItem();
    } else if (KeyCode == vbKeyInsert) {
        KeyCode = 0;
        AddItem();
    }
}

void frmProductMaintenance::grdData_KeyPress(int &KeyAscii)
{
    // Return opens the editor for the current row. Other characters go on to the grid, where
    // typing searches the column, as the help text says.
    if (KeyAscii != vbKeyReturn) return;
    KeyAscii = 0;
    EditItem();
}

} // namespace tb

#include "moc_frmProductMaintenance.cpp"
