// The product import window: design, the column choices, browsing, the preview of a file in the
// grid and the start-up road. The save is in frmProductImportSave.cpp.
#include "products/frmProductImport.h"

#include "core/AppServices.h"
#include "core/ErrorTrap.h"
#include "core/ModMain.h"
#include "core/zModCmdLine.h"
#include "core/zModGeneral.h"
#include "core/zModLog.h"
#include "core/zModStatus.h"
#include "platform/forms/KeyCodes.h"
#include "platform/vb/CodePage1252.h"
#include "platform/vb/ErrorText.h"
#include "platform/vb/Interaction.h"
#include "platform/vb/VbError.h"
#include "platform/vb/VbFormat.h"
#include "platform/vb/VbStrings.h"
#include "products/ProductRules.h"

#include <QCoreApplication>
#include <QFile>
#include <QHash>
#include <algorithm>
#include <cstring>
#include <optional>

namespace tb {

using namespace forms;

namespace {

const QString kImportError = QStringLiteral("Import Error");
const QString kMissingFile = QStringLiteral("Missing File");
constexpr int kLinesPerEventTurn = 32;

// Indexed by column number, like kWidths below, so both lists must keep the same order as the
// cells of an import line. The captions also name the column in the log when a number is refused.
const char *const kCaptions[frmProductImport::kColumns] = {
    "Product ID", "Product Name", "Barcode", "Manufacturer", "Reorder Unit", "Reorder Qty", "Cost", "List Price",
    "Class", "Billable", "Vendor ID", "On Hand Qty", "Minimum Qty", "Included", "Barcode2", "Reference ID"};
const int kWidths[frmProductImport::kColumns] = {1500, 2700, 1400, 1500, 1200, 1100, 1000, 1000,
                                                 1200, 800,  1200, 1100, 1100, 800,  1400, 1400};

// The numeric cells, in the order the preview reads them, with their decimal places: every cell
// the save reads as a number, so that a line the save would refuse is skipped here.
const struct {
    // The first cell refused ends the check of its line, so the order here decides which reason is
    // logged when several numbers are bad.
    int column;
    // Read only for the two prices: list prices go through the money rules with 2 decimals and
    // costs with 4. The quantity functions take the text alone.
    int16_t places;
} kNumbers[] = {{frmProductImport::colListPrice, 2},
                {frmProductImport::colCost, 4},
                {frmProductImport::colOnHandQty, 2},
                {frmProductImport::colMinimumQty, 2},
                {frmProductImport::colReorderQty, 2}};

// Lines of a file in the single-byte code page: a line ends at a carriage return or a carriage
// return followed by a line feed; a line feed on its own stays in the line.
class ImportLineReader {
public:
    explicit ImportLineReader(const QString &path) : file_(path)
    {
        // The existence test runs only after the open has failed, to tell a file that is there but
        // can't be opened (75) from one that is missing (53). ImportToGrid catches the error and
        // shows its text.
        if (!file_.open(QIODevice::ReadOnly))
            throw vb::Error(file_.exists() ? 75 : 53, file_.exists() ? QStringLiteral("Path/File access error")
                                                                      : QStringLiteral("File not found"));
    }
    qint64 Size() const { return file_.size(); }
    // Moving the file back is not enough: the bytes already buffered would still be served first.
    // The end mark must go too, because a file with a single line has already reached it by the
    // time the first line has been looked at.
    void Rewind()
    {
        file_.seek(0);
        buffer_.clear();
        pos_ = 0;
        eof_ = false;
    }
    // Returns false only when no line is left. For "A", CR, LF, "B" the first call gives "A", the
    // second gives "B" although no line end follows it, and the third gives false. A file that
    // closes with a line end yields no extra blank line, but an empty line between two line ends
    // is returned as empty text.
    bool ReadLine(QString &line)
    {
        QByteArray bytes;
        for (;;) {
            if (pos_ >= buffer_.size() && !Fill()) {
                if (bytes.isEmpty() && !pending_) return false;
                pending_ = false;
                line = vb::FromWindows1252(bytes);
                return true;
            }
            pending_ = true;
            const qsizetype cr = buffer_.indexOf('\r', pos_);
            if (cr < 0) {
                // No line end in the rest of this block: keep what there is and go round again, so
                // that a line may run over any number of blocks.
                bytes += buffer_.mid(pos_);
                pos_ = buffer_.size();
                continue;
            }
            bytes += buffer_.mid(pos_, cr - pos_);
            pos_ = cr + 1;
            // The carriage return may be the last byte of a block. The next block has to be loaded
            // before the line feed can be looked for, or that line feed would turn up at the start
            // of the next line. The bytes of this line were copied out above, so replacing the
            // buffer loses nothing.
            if (pos_ >= buffer_.size()) Fill();
            if (pos_ < buffer_.size() && buffer_[pos_] == '\n') ++pos_;
            pending_ = false;
            line = vb::FromWindows1252(bytes);
            return true;
        }
    }

private:
    // Replaces the buffer, so it may be called only when pos_ has reached the end of it. It loads
    // up to 65536 bytes and returns false at the end of the file.
    bool Fill()
    {
        if (eof_) return false;
        buffer_ = file_.read(1 << 16);
        pos_ = 0;
        // An empty read means either the end of the file or a failed read. The error state tells
        // them apart, so a failing disk is not taken for a short file.
        if (buffer_.isEmpty()) {
            if (file_.error() != QFileDevice::NoError) throw vb::Error(vb::errInputPastEnd, QStringLiteral("Input past end of file"));
            eof_ = true;
            return false;
        }
        return true;
    }
    QFile file_;
    QByteArray buffer_;
    qsizetype pos_ = 0;
    bool eof_ = false;
    bool pending_ = false;   // bytes of an unfinished line were taken
};

// The cells of a line, each tidied as GetImportCell tidies one. Most cells need nothing taken
// away: those stay views into the line, and only the others are made anew.
class TidyCells {
public:
    // Keeps views into the given line, so that text must stay alive and unchanged for as long as
    // the cells are used.
    explicit TidyCells(const QString &line)
    {
        qsizetype from = 0;
        for (int c = 0; c < frmProductImport::kColumns; ++c) {
            // A tab at the very end still gives one more, empty cell: in "A" plus a tab the size
            // is 2 and the second cell starts at 2, which is allowed. After the last cell the
            // start is size + 1 and the loop ends, so the cells a ten-column line doesn't have
            // stay empty.
            if (from > line.size()) break;
            qsizetype tab = line.indexOf(QLatin1Char('\t'), from);
            if (tab < 0) tab = line.size();
            const QStringView cell = QStringView(line).mid(from, tab - from);
            if (Clean(cell)) view_[c] = cell;
            else Set(c, SQLSafe(cell.toString()));
            from = tab + 1;
        }
    }
    // The views point into the object itself.
    TidyCells(const TidyCells &) = delete;
    TidyCells &operator=(const TidyCells &) = delete;
    QStringView at(int c) const { return view_[c]; }
    // The text is stored first and the view taken from the stored copy. A view of the argument
    // would dangle as soon as this returns.
    void Set(int c, QString text)
    {
        own_[c] = std::move(text);
        view_[c] = own_[c];
    }
    // The row as the grid takes it: the cells joined by tabs.
    QString Joined() const
    {
        // Starts with the 15 tabs between the 16 cells, then adds the text lengths, so the row is
        // built in one allocation. Missing cells are written as empty ones, which brings a
        // ten-column line up to the full width of the grid.
        qsizetype size = frmProductImport::kColumns - 1;
        for (const QStringView v : view_) size += v.size();
        QString row;
        row.reserve(size);
        for (int c = 0; c < frmProductImport::kColumns; ++c) {
            if (c > 0) row += QLatin1Char('\t');
            row += view_[c];
        }
        return row;
    }

private:
    // Nothing for SQLSafe to remove: no number sign, quote or grave accent, no space at either end.
    static bool Clean(QStringView cell)
    {
        if (!cell.isEmpty() && (cell.front().isSpace() || cell.back().isSpace())) return false;
        for (const QChar c : cell)
            if (c == QLatin1Char('#') || c == QLatin1Char('"') || c == QLatin1Char('\'') || c == QChar(96)) return false;
        return true;
    }
    QStringView view_[frmProductImport::kColumns];
    QString own_[frmProductImport::kColumns];
};

// A line as the log shows it: at most 60 characters, and anything that is no text (a NUL, a
// control character, the unassigned bytes of the code page) as "?", so that a binary or UTF-16
// file leaves short, printable lines. Tabs stay: they show the cells.
QString LogExcerpt(const QString &line)
{
    constexpr qsizetype kExcerpt = 60;
    QString out = line.left(kExcerpt);
    // The cut comes first, so only the characters that are logged get examined. A line feed kept
    // inside the line also becomes "?", which holds the log entry to one line.
    for (QChar &c : out)
        if (c != QLatin1Char('\t') && c.category() == QChar::Other_Control) c = QLatin1Char('?');
    if (line.size() > kExcerpt) out += QStringLiteral("...");
    return out;
}

// A line that holds a character no text file has: a NUL or another control character besides the
// tab and a line feed (which the format keeps inside a line). Such a line comes from a binary or
// UTF-16 file, and its cells could never be stored.
bool HoldsNonText(const QString &line)
{
    // Carriage returns need no exception here because ImportLineReader ends a line at each of
    // them.
    for (const QChar c : line)
        if (c != QLatin1Char('\t') && c != QLatin1Char('\n') && c.category() == QChar::Other_Control) return true;
    return false;
}

// The texts of the numbers read so far: costs and quantities repeat down a file, and turning a
// number into its text is the dearest step of a line.
class NumberTexts {
public:
    // The reference points into the hash and is good only until the next call, which may insert
    // and move the entries. Callers should copy the text at once, as TidyCells::Set does by taking
    // it by value.
    const QString &Of(float value)
    {
        quint32 bits;
        // The bit pattern serves as the key, which makes the lookup an exact integer match with no
        // float comparison. Values that differ in any bit get their own entry.
        std::memcpy(&bits, &value, sizeof bits);
        auto it = texts_.constFind(bits);
        if (it == texts_.constEnd()) it = texts_.insert(bits, vb::SingleToString(value));
        return *it;
    }

private:
    QHash<quint32, QString> texts_;
};

} // namespace

// One row for each column but the Product ID, which has no check box. A row ties the box to the
// flag that remembers it, and the loops over this table create, enable, set and save the boxes.
// The row order is also the order on the window, and the length of 15 is repeated in
// CreateControls. The last text is not always the caption: List Price goes with ListCost and Class
// with ClassID.
const frmProductImport::Choice frmProductImport::kChoices[15] = {
    {&frmProductImport::chkProductName, &frmProductImport::ProductNameCkd, "chkProductName", "Product Name", colProductName, "ProductName"},
    {&frmProductImport::chkBarcode, &frmProductImport::BarcodeCkd, "chkBarcode", "Barcode", colBarcode, "Barcode"},
    {&frmProductImport::chkManufacturer, &frmProductImport::ManufacturerCkd, "chkManufacturer", "Manufacturer", colManufacturer, "Manufacturer"},
    {&frmProductImport::chkReorderUnit, &frmProductImport::ReorderUnitCkd, "chkReorderUnit", "Reorder Unit", colReorderUnit, "ReorderUnit"},
    {&frmProductImport::chkReorderQty, &frmProductImport::ReorderQtyCkd, "chkReorderQty", "Reorder Quantity", colReorderQty, "ReorderQty"},
    {&frmProductImport::chkCost, &frmProductImport::CostCkd, "chkCost", "Cost", colCost, "Cost"},
    {&frmProductImport::chkListPrice, &frmProductImport::ListPriceCkd, "chkListPrice", "List Price", colListPrice, "ListCost"},
    {&frmProductImport::chkClass, &frmProductImport::ClassCkd, "chkClass", "Class", colClass, "ClassID"},
    {&frmProductImport::chkBillable, &frmProductImport::BillableCkd, "chkBillable", "Billable", colBillable, "Billable"},
    {&frmProductImport::chkVendorID, &frmProductImport::VendorIDCkd, "chkVendorID", "Vendor ID", colVendorID, "VendorID"},
    {&frmProductImport::chkOnHandQty, &frmProductImport::OnHandQtyCkd, "chkOnHandQty", "On Hand Quantity", colOnHandQty, "OnHandQty"},
    {&frmProductImport::chkMinimumQty, &frmProductImport::MinimumQtyCkd, "chkMinimumQty", "Minimum Quantity", colMinimumQty, "MinimumQty"},
    {&frmProductImport::chkIncluded, &frmProductImport::IncludedCkd, "chkIncluded", "Included", colIncluded, "Included"},
    {&frmProductImport::chkBarcode2, &frmProductImport::Barcode2Ckd, "chkBarcode2", "Barcode2", colBarcode2, "Barcode2"},
    {&frmProductImport::chkReferenceID, &frmProductImport::ReferenceIDCkd, "chkReferenceID", "ReferenceID", colReferenceID, "ReferenceID"},
};

frmProductImport::frmProductImport() : Form(QStringLiteral("frmProductImport")) {}

void frmProductImport::CreateControls()
{
    SetCaption(QStringLiteral("Product Import"));
    SetClientSize(12000, 9120);
    AddHeaderBar(this, QStringLiteral("Product Import"), 4200);

    auto label = [&](Label *&l, const QString &name, const QString &text, int left, int top, int width, int height) {
        l = Add<Label>(name);
        l->SetCaption(text);
        // Height decides wrapping: the step texts of 480 run over two lines, while the labels of
        // 255 stay on one.
        l->SetWordWrap(height > 300);
        l->Move(left, top, width, height);
    };
    label(Label2, QStringLiteral("Label2"),
          QStringLiteral("Step 1: This process will update the existing products with products imported from a special "
                         "import file.  You must have this file before you can continue.  Please specify the name of the "
                         "file below - or press the ... button to browse for this file."),
          120, 840, 11760, 480);
    label(lblFile, QStringLiteral("lblFile"), QStringLiteral("Import File:"), 120, 1425, 1000, 255);
    txtFilename = Add<TextBox>(QStringLiteral("txtFilename"));
    txtFilename->Move(1140, 1380, 8640, 315);
    txtFilename->KeyDown = [this](int &k, int s) { txtFilename_KeyDown(k, s); };
    cmdBrowse = Add<CommandButton>(QStringLiteral("cmdBrowse"));
    cmdBrowse->SetCaption(QStringLiteral("..."));
    cmdBrowse->Move(9840, 1380, 480, 315);
    cmdBrowse->Click = [this] { cmdBrowse_Click(); };
    cmdPreview = Add<CommandButton>(QStringLiteral("cmdPreview"));
    cmdPreview->SetCaption(QStringLiteral("Preview"));
    cmdPreview->Move(10440, 1350, 1440, 375);
    cmdPreview->Click = [this] { cmdPreview_Click(); };

    label(Label9, QStringLiteral("Label9"), QStringLiteral("Step 2: Preview the Import File in the Grid Below"), 120,
          1860, 11760, 255);
    label(Label1, QStringLiteral("Label1"),
          QStringLiteral("Step 3: Review the import data.  Click a column header to resort the data.  To search for an "
                         "item, set focus to the column you want to search and type the first few characters - the "
                         "first matching item will be displayed."),
          120, 2130, 11760, 480);
    grdData = Add<grid::FlexGrid>(QStringLiteral("grdData"));
    grdData->Move(120, 2670, 11760, 3540);
    statusText = Add<MultiLineTextBox>(QStringLiteral("statusText"));
    statusText->SetLocked(true);
    statusText->SetFont(QStringLiteral("Arial"), 12, true);
    // Same corner and width as the grid, so the message lies over its top rows. It stays hidden
    // until ShowGridMessage brings it to the front.
    statusText->Move(120, 2670, 11760, 600);
    statusText->SetVisible(false);

    label(lblRecCountCaption, QStringLiteral("lblRecCountCaption"), QStringLiteral("Total Products:"), 120, 6300, 1320, 255);
    label(lblRecCount, QStringLiteral("lblRecCount"), QStringLiteral("0"), 1440, 6300, 1200, 255);
    lblRecCount->SetFontBold(true);
    label(lblSkippedCaption, QStringLiteral("lblSkippedCaption"), QStringLiteral("Skipped Lines:"), 2880, 6300, 1320, 255);
    label(lblSkipped, QStringLiteral("lblSkipped"), QStringLiteral("0"), 4200, 6300, 1200, 255);
    lblSkipped->SetFontBold(true);

    label(Label6, QStringLiteral("Label6"), QStringLiteral("Step 4: Choose values to import."), 120, 6660, 5400, 255);
    label(Label8, QStringLiteral("Label8"), QStringLiteral("Be careful with overwriting quantity values!"), 5640, 6660,
          6240, 255);
    Label8->SetFontBold(true);
    Label8->SetForeColor(VbColor(0x0000C0));

    fraImportItems = Add<Frame>(QStringLiteral("fraImportItems"));
    fraImportItems->SetCaption(QStringLiteral("Import Items"));
    fraImportItems->Move(120, 6960, 11760, 1380);
    for (int i = 0; i < 15; ++i) {
        const Choice &c = kChoices[i];
        CheckBox *box = Add<CheckBox>(QString::fromLatin1(c.name), fraImportItems);
        box->SetCaption(QString::fromLatin1(c.caption));
        // Five boxes to a row, filled from left to right. Entry 7 lands in column 2 of row 1, at
        // 240 + 2 * 1920 = 4080 and 300 + 330 = 630. The fifth column ends at 9780, which leaves
        // room for the two buttons at 10080.
        box->Move(240 + (i % 5) * 1920, 300 + (i / 5) * 330, 1860, 285);
        // Stores the new box in the member its table row points to. Until this has run the
        // pointers can't be used by the loops in EnableImportChoices and SetImportChoices.
        this->*c.box = box;
    }
    cmdSelectAll = Add<CommandButton>(QStringLiteral("cmdSelectAll"), fraImportItems);
    cmdSelectAll->SetCaption(QStringLiteral("Select All"));
    cmdSelectAll->Move(10080, 270, 1500, 375);
    cmdSelectAll->Click = [this] { cmdSelectAll_Click(); };
    cmdClearAll = Add<CommandButton>(QStringLiteral("cmdClearAll"), fraImportItems);
    cmdClearAll->SetCaption(QStringLiteral("Clear All"));
    cmdClearAll->Move(10080, 780, 1500, 375);
    cmdClearAll->Click = [this] { cmdClearAll_Click(); };

    label(Label4, QStringLiteral("Label4"),
          QStringLiteral("Step 5: If the import data looks OK, press the Accept button to update your product list.  "
                         "This process can't be un-done."),
          120, 8490, 8760, 480);
    cmdAccept = Add<CommandButton>(QStringLiteral("cmdAccept"));
    cmdAccept->SetCaption(QStringLiteral("&Accept"));
    cmdAccept->SetToolTipText(QStringLiteral("Import items into the list from a file"));
    cmdAccept->Move(9120, 8520, 1320, 375);
    cmdAccept->Click = [this] { cmdAccept_Click(); };
    cmdClose = Add<CommandButton>(QStringLiteral("cmdClose"));
    cmdClose->SetCaption(QStringLiteral("E&xit"));
    cmdClose->SetToolTipText(QStringLiteral("Close this window"));
    cmdClose->Move(10560, 8520, 1320, 375);
    cmdClose->Click = [this] { cmdClose_Click(); };
}

void frmProductImport::Form_Load()
{
    CenterInMDI(this);
    SetFormHeader(this);
    InitImportGrid();
    // Nothing can be accepted or chosen until a preview has filled the grid; cmdPreview_Click
    // turns these on.
    cmdAccept->SetEnabled(false);
    EnableImportChoices(false);
    SetImportChoices(0);
}

void frmProductImport::Form_Unload(int &Cancel)
{
    // A load or a save lets events run; closing the window under it would pull the grid away.
    if (busy_) {
        Cancel = 1;
        return;
    }
    // A one-task start from the product list ends with this window; at start-up the start-up goes on.
    if (blnCmdShutdown && !autoImporting_) IgnoreErrors([] { Services().Terminate(); });
}

void frmProductImport::InitImportGrid()
{
    grdData->SetRedraw(false);
    grdData->SetFixedCols(0);
    grdData->SetCols(kColumns);
    // Cutting the grid down to one row drops the data of an earlier preview. The row left over is
    // the header, which is why a row count of 1 means "no products" throughout this window.
    grdData->SetRows(1);
    grdData->SetFixedRows(1);
    grdData->SetSelectionMode(grid::SelectionMode::Free);
    grdData->SetEditable(grid::Editable::None);
    grdData->SetSortOnHeaderClick(true);
    grdData->SetAutoSearch(true);
    for (int c = 0; c < kColumns; ++c) {
        grdData->SetTextMatrix(0, c, QString::fromLatin1(kCaptions[c]));
        grdData->SetColWidth(c, kWidths[c]);
        const bool number = c == colCost || c == colListPrice || c == colOnHandQty || c == colMinimumQty;
        grdData->SetColAlignment(c, number ? grid::flexAlignRightCenter : grid::flexAlignLeftCenter);
        // Product IDs get a sort of their own and the number columns sort by value, so that 9
        // comes before 10. The rest take the grid's general sort.
        grdData->SetColSort(c, c == colProductID ? grid::SortKind::ProductID
                                                 : (number ? grid::SortKind::Numeric : grid::SortKind::Generic));
    }
    grdData->SetRedraw(true);
}

void frmProductImport::EnableImportChoices(bool enable)
{
    for (const Choice &c : kChoices) (this->*c.box)->SetEnabled(enable);
    cmdSelectAll->SetEnabled(enable);
    cmdClearAll->SetEnabled(enable);
}

void frmProductImport::SetImportChoices(int value)
{
    for (const Choice &c : kChoices) (this->*c.box)->SetValue(value);
}

void frmProductImport::RestoreUserImportSelections(int16_t Update)
{
    // An Update of -1, the Visual Basic True, copies the boxes into the flags. Any other value
    // goes the opposite way and puts the remembered flags back into the boxes.
    for (const Choice &c : kChoices) {
        if (Update == -1) this->*c.flag = static_cast<int16_t>((this->*c.box)->Value());
        else (this->*c.box)->SetValue(this->*c.flag);
    }
}

void frmProductImport::ShowGridMessage(const QString &text, bool show)
{
    statusText->SetText(text);
    statusText->Move(grdData->Left(), grdData->Top(), grdData->Width());
    statusText->SetVisible(show);
    if (show) statusText->raise();
    // Painted at once: the caller goes straight on with a long read, and an ordinary update would
    // wait for the next turn of the event loop.
    statusText->repaint();
}

void frmProductImport::EnableButtons(bool enable)
{
    // The Accept button is left out on purpose: ImportToGrid remembers its state and puts that
    // back, where this method would enable it regardless.
    for (CommandButton *b : {cmdBrowse, cmdPreview, cmdClose}) b->SetEnabled(enable);
}

QString frmProductImport::GetImportCell(const QString &line, int16_t cell)
{
    // Cells count from 0 but tokens from 1, so cell 0 is token 1.
    return SQLSafe(GetToken(line, QStringLiteral("\t"), int32_t(cell) + 1));
}

int32_t frmProductImport::CountChars(const vb::Variant &item, const QString &find)
{
    int32_t count = 0;
    IgnoreErrors([&] {
        // Leaves only the inner function, so the result is 0. An empty search text has to stop
        // here, since it would be found at every position.
        if (item.IsNull() || item.IsEmpty() || find.isEmpty()) return;
        const QString text = item.ToString();
        // The search moves on by one character, not by the length of the match, so overlapping
        // matches count: "aa" is found twice in "aaa". For the single tab used in this window it
        // makes no difference.
        for (qsizetype at = text.indexOf(find); at >= 0; at = text.indexOf(find, at + 1)) ++count;
    });
    return count;
}

QString frmProductImport::SelectImportFile(const QString &oldFileName, int16_t &Cancelled)
{
    QString chosen;
    IgnoreErrors([&] {
        if (vb::PromptHandler *prompts = vb::CurrentPromptHandler())
            // The dialog matches the pattern without regard to letter case: "*.TXT" finds "x.txt".
            chosen = prompts->OpenFileName(QStringLiteral("Select File"), oldFileName,
                                           QStringLiteral("Tab Separated (*.TXT);;All Files (*)"));
    });
    // Three cases end here alike: the user cancelled, there is no prompt handler, or the dialog
    // raised an error. The old name is handed back, so BrowseForImportFile can write the result
    // into the box without looking at the cancel flag.
    if (chosen.isEmpty()) {
        Cancelled = -1;
        return oldFileName;
    }
    Cancelled = 0;
    return chosen;
}

void frmProductImport::BrowseForImportFile()
{
    int16_t cancelled = 0;
    txtFilename->SetText(SelectImportFile(txtFilename->Text(), cancelled));
}

void frmProductImport::cmdBrowse_Click() { BrowseForImportFile(); }
void frmProductImport::cmdSelectAll_Click() { SetImportChoices(1); }
void frmProductImport::cmdClearAll_Click() { SetImportChoices(0); }
void frmProductImport::cmdClose_Click() { Unload(); }

void frmProductImport::txtFilename_KeyDown(int &KeyCode, int Shift)
{
    if (KeyCode == vbKeyDown && (Shift & vbAltMask)) {
        // Clearing the code marks the key as used up, so the text box doesn't act on Alt+Down as
        // well.
        KeyCode = 0;
        BrowseForImportFile();
    }
}

void frmProductImport::cmdPreview_Click()
{
    // The reading loop lets events run, so a click can arrive while a preview is still under way.
    if (busy_) return;
    grdData->Refresh();
    InitImportGrid();
    const QString name = txtFilename->Text().trimmed();
    if (name.isEmpty()) {
        vb::MsgBox(QStringLiteral("You need to specify the name of the special import file before you can preview it."),
                   vb::vbOKOnly | vb::vbInformation, kMissingFile);
        txtFilename->SetFocus();
        return;
    }
    if (!FileExists(name)) {
        vb::MsgBox(QStringLiteral("The special import file you specified does not exist.  Please use the browse button "
                                  "to locate this file."),
                   vb::vbOKOnly | vb::vbExclamation, kMissingFile);
        txtFilename->SetFocus();
        return;
    }
    if (ImportToGrid(name)) {
        grdData->SetFocus();
        // Has to follow ImportToGrid, which puts the Accept button back to its state from before
        // the read.
        cmdAccept->SetEnabled(true);
        EnableImportChoices(true);
    } else {
        // The grid no longer holds the rows of an earlier preview: nothing is there to accept.
        cmdAccept->SetEnabled(false);
        EnableImportChoices(false);
        // ImportToGrid has already shown the particular reason by now; this message adds the name
        // of the file.
        const QString text = QStringLiteral("There was a problem importing from the file you specified: ") + name;
        LogError(text);
        vb::MsgBox(text, vb::vbOKOnly | vb::vbExclamation, kImportError);
    }
}

bool frmProductImport::ImportToGrid(const QString &fileName)
{
    if (busy_) return false;
    busy_ = true;
    // The button is off during the read so that a half-filled grid can't be saved. Its old state
    // is put back at the end, and the caller decides what the result means for it.
    const bool acceptWas = cmdAccept->Enabled();
    EnableButtons(false);
    cmdAccept->SetEnabled(false);
    bool result = false, nothingToImport = false;
    int32_t lineNumber = 0, skipped = 0;
    // A return inside the first function leaves only that function. The finishing steps below
    // therefore run after a refused file just as they do after a full read or an error.
    Attempt(
        [&] {
            ImportLineReader in(fileName);
            if (in.Size() == 0) {
                const QString text = QStringLiteral("The product import file is empty.");
                LogError(text);
                vb::MsgBox(text, vb::vbOKOnly | vb::vbInformation, kImportError);
                return;
            }
            QString first;
            in.ReadLine(first);
            const int32_t tabs = CountChars(first, QStringLiteral("\t"));
            // 15 tabs make the full line of 16 cells and 9 tabs the short one of 10. This looks at
            // the first line only; the loop tests every line again, and the two layouts may be
            // mixed in one file.
            if (tabs != 15 && tabs != 9) {
                const QString text = QStringLiteral("The product import file is not formatted properly.  A tab delimited "
                                                    "file with ") +
                                     QString::number(16) + QStringLiteral(" columns in the proper order is required.");
                LogError(text);
                vb::MsgBox(text, vb::vbOKOnly | vb::vbInformation, kImportError);
                return;
            }
            in.Rewind();
            ShowGridMessage(QStringLiteral("Importing product data for preview"), true);
            QString line;
            if (GetImportCell(first, 0).toUpper().contains(QLatin1String("PROD"))) in.ReadLine(line);
            grdData->SetRows(1);
            grdData->SetRedraw(false);
            // Room for about as many rows as the file has lines of the header's length.
            grdData->ReserveRows(int(std::min<qint64>(in.Size() / (first.size() + 2) + 1, 1 << 20)));
            auto skip = [&](const QString &why, const QString &text) {
                LogHistory(QStringLiteral("Product Import file line ") + QString::number(lineNumber) +
                           QStringLiteral(" was skipped (") + why + QStringLiteral("): ") + LogExcerpt(text));
                ++skipped;
            };
            NumberTexts numbers;
            while (in.ReadLine(line)) {
                line = vb::Trim(line);
                ++lineNumber;
                const int32_t count = CountChars(line, QStringLiteral("\t"));
                std::optional<TidyCells> cells;
                // The order of these tests matters. The cells are split only once the line is
                // known to be text with a valid number of tabs, and the test for the slash may use
                // them because the test before it has just created them.
                if (line.isEmpty()) skip(QStringLiteral("it was blank"), line);
                else if (HoldsNonText(line)) skip(QStringLiteral("it holds characters that are not text"), line);
                else if (count != 15 && count != 9) skip(QStringLiteral("wrong number of tabs"), line);
                else if (cells.emplace(line).at(colProductID).isEmpty()) skip(QStringLiteral("blank Product ID"), line);
                else if (ProductIDBeginsWithSlash(cells->at(colProductID).toString()))
                    skip(QStringLiteral("Product ID begins with /"), line);
                else {
                    // A number must be one: "$5" or "abc" would otherwise be booked as 0.
                    QString refused;
                    for (const auto &n : kNumbers) {
                        // The whole cell: "12,50" and "1.234,56" are no numbers, not 1250 and 1.23.
                        const QString t = cells->at(n.column).toString();
                        // A blank order unit size stays blank: the save takes it as 1.
                        if (t.isEmpty() && n.column == colReorderQty) continue;
                        // A blank price or quantity is let through here and goes on to the range
                        // check and the conversion below.
                        if (!t.isEmpty() && !IsProductNumber(t)) {
                            refused = QString::fromLatin1(kCaptions[n.column]) + QStringLiteral(" is not a number");
                            break;
                        }
                        // Prices keep their typed digits at their decimals; quantities are rounded
                        // once to hundredths. A number its column cannot hold skips the line.
                        const bool money = n.column == colCost || n.column == colListPrice;
                        if (money ? !ProductMoneyFits(t, n.places) : !ProductQuantityFits(t)) {
                            refused = QString::fromLatin1(kCaptions[n.column]) + QStringLiteral(" is out of range");
                            break;
                        }
                        // The cell is overwritten with the converted value, so the grid shows the
                        // number after rounding and not the text that was typed in the file.
                        if (money) cells->Set(n.column, vb::CurrencyToString(ProductMoney(t, n.places)));
                        else cells->Set(n.column, numbers.Of(ProductQuantity(t)));
                    }
                    // Cells before the refused one may already be converted, but the row is built
                    // only when all of them passed, so no partly checked line reaches the grid.
                    if (!refused.isEmpty()) {
                        skip(refused, line);
                    } else {
                        if (cells->at(colVendorID).isEmpty()) cells->Set(colVendorID, QStringLiteral("PRIMARY"));
                        grdData->AddItem(cells->Joined());
                    }
                }
                // The window stays responsive without a turn of the event loop for every line.
                if (lineNumber % kLinesPerEventTurn == 1) QCoreApplication::processEvents();
            }
            // A file without one product to take (a header alone, or every line skipped) is no
            // import: accepting it would only mark the shop's products inactive.
            nothingToImport = grdData->Rows() <= 1;
            result = !nothingToImport;
        },
        [&](const QString &description) {
            // A line number of 0 means that the failure came before the first data line, for
            // instance while opening the file.
            const QString text = QStringLiteral("Error importing product data line # ") + QString::number(lineNumber) +
                                 QStringLiteral(" - ") + description;
            LogError(text);
            vb::MsgBox(text, vb::vbOKOnly | vb::vbCritical, kImportError);
        });
    // Finish, whichever way the reading ended.
    IgnoreErrors([&] {
        // Row 0 is the header, so there is a row to select only when at least one product was
        // added.
        if (grdData->Rows() > 1) grdData->Select(1, 0);
        grdData->SetRedraw(true);
    });
    IgnoreErrors([&] {
        lblRecCount->SetCaption(vb::Format(int32_t(grdData->Rows() - 1), QStringLiteral("###,###,###,##0")));
        lblSkipped->SetCaption(vb::Format(skipped, QStringLiteral("###,###,###,##0")));
    });
    // The finishing steps are guarded one by one: a failure in one of them must not keep the
    // buttons off or leave busy_ set, which would block every later preview and the closing of the
    // window.
    IgnoreErrors([] { zModStatus::StatusLog(QStringLiteral("Completed product data preview import."), true); });
    IgnoreErrors([&] { ShowGridMessage(QString(), false); });
    EnableButtons(true);
    cmdAccept->SetEnabled(acceptWas);
    busy_ = false;
    if (skipped > 0)
        vb::MsgBox(QStringLiteral("Note: ") + QString::number(skipped) +
                       QStringLiteral(" product(s) were skipped - they contained invalid data."),
                   vb::vbOKOnly | vb::vbInformation, QStringLiteral("Lines Skipped"));
    // This stays false when the file was refused as empty or badly formatted or when an error
    // broke in, so those cases don't get a second message about missing products.
    if (nothingToImport) RefuseEmptyGrid();
    return result;
}

bool frmProductImport::RefuseEmptyGrid()
{
    // Returns true when the grid was refused and the user has been told, false when there is at
    // least one product below the header row.
    if (grdData->Rows() > 1) return false;
    const QString text = QStringLiteral("The product import file has no products to import.");
    LogError(text);
    vb::MsgBox(text, vb::vbOKOnly | vb::vbInformation, kImportError);
    return true;
}

bool frmProductImport::AutoImport(const QString &fileName)
{
    const QString name = fileName.trimmed();
    if (name.isEmpty()) {
        // Failures on this road before the window opens go to the log only, with no message box,
        // unlike the same checks in cmdPreview_Click.
        LogError(QStringLiteral("Unable to auto-import products - file name is blank"));
        return false;
    }
    if (!FileExists(name)) {
        LogError(QStringLiteral("Unable to auto-import products - file not found - ") + name);
        return false;
    }
    autoImporting_ = true;
    bool read = false;
    IgnoreErrors([&] {
        // Modal, so the call comes back only when the user has closed the window. Whatever is
        // previewed or accepted happens inside it.
        Show(vbModal);
        // The user has left the window; the file is read once more into the window, loaded anew
        // and not shown, to tell whether it could be read.
        Load();
        read = ImportToGrid(name);
        if (!read) {
            LogError(QStringLiteral("Unable to auto-import products - error loading grid from ") + name);
            return;
        }
        QCoreApplication::processEvents();
        LogHistory(QStringLiteral("Completed auto-importing product data without error"));
    });
    // Runs even when the steps above failed, so the window loaded a second time doesn't stay
    // behind. The flag below must be cleared after it, because Form_Unload reads it.
    IgnoreErrors([&] { Unload(); });
    autoImporting_ = false;
    // Tells whether the second read found products to import. It says nothing about whether the
    // user accepted them.
    return read;
}

} // namespace tb

#include "moc_frmProductImport.cpp"
