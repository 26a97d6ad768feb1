/*
 * Shows the program's change log in a list box that fills its window. The log is one compiled-in
 * string with a bar between releases; loading the form splits it there and adds one list entry for
 * each piece. Resizing then keeps the list inside the margins it was created with. The list has to
 * exist before either step can work on it.
 */
#include "shell/frmRevisions.h"

#include "platform/forms/Twips.h"
#include "winbase/ModMainForms.h"

#include <cmath>

namespace tb {

using namespace forms;

// The bar is the separator, so the text of an entry must not contain one. A new release goes at
// the end as another literal starting with "| ver "; the adjacent literals join into one string,
// and the list shows the entries in this order.
QString RevisionHistory()
{
    return QStringLiteral(
        "First release 0.1.0, March 2025: products, repair orders and purchase orders with a barcode scanner"
        "| ver 0.1.1: Scanning a product that is not on file now asks before adding it."
        "| ver 0.1.2: The product list keeps its filters when it is closed and opened again."
        "| ver 0.1.3: Repair orders can be printed as a shop copy, a supplement copy or both."
        "| ver 0.2.0: Purchase orders can be received in part, and the rest stays on order."
        "| ver 0.2.1: The vendor drop-down list finds a vendor by the first letters of its name."
        "| ver 0.2.2: Product IDs with numbers sort by their number in every list and report."
        "| ver 0.2.3: Reports can be saved as PDF and JPEG files besides printing them."
        "| ver 0.3.0: Physical inventory counts book their differences to the ledger in one step."
        "| ver 0.3.1: Returns to the vendor print their own form."
        "| ver 0.3.2: Technicians log in with their ID before opening repair orders."
        "| ver 0.3.3: The main menu shows the invoicing summary of the last 30 and 365 days."
        "| ver 0.4.0: Handheld scanners sync their counts and repair-order lines with the desktop."
        "| ver 0.4.1: A handheld sync that stops half-way no longer books its lines twice."
        "| ver 0.4.2: The set-up wizard installs the handheld sync software step by step."
        "| ver 0.4.3: Automatic ordering suggests quantities from the minimum on hand."
        "| ver 0.5.0: The database is backed up at every start and can be restored from the menu."
        "| ver 0.5.1: A damaged database can be repaired from the Tools menu."
        "| ver 0.5.2: Products can be imported from a tab-separated file with a preview first."
        "| ver 0.5.3: Labels print for every product marked in the product list."
        "| ver 0.6.0: Repair orders can be imported from CCC ONE by their facility ID."
        "| ver 0.6.1: Quotes can be turned into repair orders without typing them again."
        "| ver 0.6.2: The program log can be searched and cleared from its window."
        "| ver 0.6.3: Extended logging can be switched on in the options window for support."
        "| ver 0.7.0: A locked supply cabinet opens for the quick invoice and relocks on a timer."
        "| ver 0.7.1: The cabinet's serial port is chosen from the ports the computer has."
        "| ver 0.7.2: The log-in requirements are guarded by an administrator password."
        "| ver 0.7.3: The administrator password is stored as a salted digest, never in plain text."
        "| ver 0.8.0: Data from the Lite edition can be migrated into this edition."
        "| ver 0.8.1: The table browser and editor help support staff look into the database."
        "| ver 0.8.2: Program updates are announced on the main menu and installed on request."
        "| ver 0.9.0: Monthly on-hand snapshots are taken when a work area is first opened."
        "| ver 0.9.1: Usage locations can be chosen on repair-order lines."
        "| ver 0.9.2: Report parameters remember their last choices as defaults."
        "| ver 1.0.0: First general release with the options window and the revision history.");
}

frmRevisions::frmRevisions() : Form(QStringLiteral("frmRevisions")) {}

void frmRevisions::CreateControls()
{
    SetCaption(QStringLiteral("Revisions"));
    SetClientSize(9600, 5400);
    List1 = Add<ListBox>(QStringLiteral("List1"));
    // These margins of 120 twips are read back by Form_Resize, so moving the list here also
    // changes how it follows the window.
    List1->Move(120, 120, 9360, 5160);
}

void frmRevisions::Form_Load()
{
    CenterInMDI(this);
    // Splitting at the bar alone keeps the space after it, so each entry but the first starts with
    // a blank: " ver 0.1.1: ...".
    for (const QString &line : RevisionHistory().split(QLatin1Char('|')))
        List1->AddItem(line);
    // Sideways scrolling up to six times the list's width, so the long entries can be read.
    // The list scrolls to its widest entry by itself; the extent is kept for what it promises.
    HorizontalExtent = static_cast<int>(std::lround(List1->Width() / double(TwipsPerPixel) * 6));
    List1->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    List1->SetEnabled(true);
}

void frmRevisions::Form_Resize()
{
    // A resize that arrives before CreateControls has made the list finds a null pointer and has
    // nothing to do.
    if (!List1) return;
    // The left margin is used on both sides: a client width of 9600 gives 9600 - 2 * 120 = 9360.
    const int width = ScaleWidth() - 2 * List1->Left();
    const int height = ScaleHeight() - 2 * List1->Top();
    // A window smaller than its margins gives zero or less, and the list then keeps its last size
    // in that direction.
    if (width > 0) List1->SetWidth(width);
    if (height > 0) List1->SetHeight(height);
}

} // namespace tb

#include "moc_frmRevisions.cpp"
