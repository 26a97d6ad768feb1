// The label set-up window: design, the stock catalogue, the saved stock, the page values and the
// number boxes. The preview is in frmLabelSetupPreview.cpp.
#include "labels/frmLabelSetup.h"

#include "core/ErrorTrap.h"
#include "core/ModDB.h"
#include "core/ModSettings.h"
#include "core/zModGeneral.h"
#include "core/zModINI.h"
#include "core/zModLog.h"
#include "labels/ModLabels.h"
#include "platform/vb/ErrorText.h"
#include "platform/vb/Interaction.h"
#include "platform/vb/NumberText.h"
#include "platform/vb/VbError.h"
#include "platform/vb/VbStrings.h"

#include <cmath>

namespace tb {

using namespace forms;

namespace {
// The index is the meaning of a box throughout the window: 0 to 3 are the margins, 4 and 5 the
// label's height and width, 6 and 7 the spacings. RefreshAvery, SetValues and RoomProblem use
// these numbers directly, so a new order has to be carried through all of them. RoomProblem also
// builds its messages from the captions, less the colon.
const char *const kValueCaptions[8] = {"Top Margin:", "Bottom Margin:", "Left Margin:", "Right Margin:",
                                       "Label Height:", "Label Width:", "Vert. Spacing:", "Horiz. Spacing:"};
// In inches, in the order of the captions. They stay in force when the support database is not
// found.
const char *const kValueDefaults[8] = {"1", "1", "0.5", "0.5", "1", "2.63", "0", "0"};
} // namespace

frmLabelSetup::frmLabelSetup() : frmLabelSetup(QStringLiteral("frmLabelSetup")) {}

frmLabelSetup::frmLabelSetup(const QString &name) : Form(name) { SetMDIChild(true); }

// A derived window calls this first and then disables or hides controls through the member
// pointers, so each of them has to be set by the end of this method.
void frmLabelSetup::CreateControls()
{
    SetCaption(Title());
    SetClientSize(8400, 7320);
    AddHeaderBar(this, Title(), 4200);
    auto label = [&](const QString &name, const QString &text, QWidget *in, int left, int top, int width) {
        auto *l = Add<Label>(name, in);
        l->SetCaption(text);
        l->Move(left, top, width, 255);
        return l;
    };
    label(QStringLiteral("lblStyle"), QStringLiteral("Label Format"), nullptr, 120, 885, 1260);
    cmbStyle = Add<ComboBox>(QStringLiteral("cmbStyle"));
    cmbStyle->SetComboStyle(ComboBox::DropdownList);
    cmbStyle->SetToolTipText(QStringLiteral("Select an Avery Label size or Custom size"));
    cmbStyle->Move(1440, 840, 6840, 315);
    cmbStyle->Click = [this] { cmbStyle_Click(); };

    fraPage = Add<Frame>(QStringLiteral("fraPage"));
    fraPage->SetCaption(QStringLiteral("Page Info"));
    fraPage->Move(120, 1320, 3960, 2580);
    fraLabel = Add<Frame>(QStringLiteral("fraLabel"));
    fraLabel->SetCaption(QStringLiteral("Label Info"));
    fraLabel->Move(4200, 1320, 4080, 2580);
    for (int i = 0; i < 8; ++i) {
        Frame *in = i < 4 ? fraPage : fraLabel;
        // Each frame starts its rows afresh: box 5 is the second row of fraLabel, at 330 + 390 =
        // 720.
        const int top = 330 + (i % 4) * 390;
        label(QStringLiteral("lblValue%1").arg(i), QString::fromLatin1(kValueCaptions[i]), in, 150, top + 45, 1560);
        txtValue[i] = Add<TextBox>(QStringLiteral("txtValue(%1)").arg(i), in);
        txtValue[i]->Move(1800, top, 1200, 315);
        txtValue[i]->SetText(QString::fromLatin1(kValueDefaults[i]));
        // A number box: the keypad's decimal key types the point; every other key reaches the box,
        // whose Validate refuses what is no number.
        txtValue[i]->SetNumberKeys(NumberKeys::Unmasked);
        // The handler keeps the box itself, as the loop's index is gone when it runs; ValidateText
        // finds the index again by comparing pointers.
        TextBox *box = txtValue[i];
        txtValue[i]->Validate = [this, box](bool &cancel) { txtValue_Validate(box, cancel); };
    }
    fraOrientation = Add<Frame>(QStringLiteral("fraOrientation"), fraPage);
    fraOrientation->SetCaption(QStringLiteral("Orientation"));
    fraOrientation->Move(120, 1860, 3720, 600);
    for (int i = 0; i < 2; ++i) {
        optOrientation[i] = Add<OptionButton>(QStringLiteral("optOrientation(%1)").arg(i), fraOrientation);
        optOrientation[i]->SetCaption(i == 0 ? QStringLiteral("Portrait") : QStringLiteral("Landscape"));
        optOrientation[i]->Move(240 + i * 1680, 270, 1440, 255);
    }
    // The design's choice, made before the handlers listen.
    optOrientation[0]->SetValue(true);
    for (OptionButton *o : optOrientation) o->Click = [this] { optOrientation_Click(); };
    label(QStringLiteral("lblColumns"), QStringLiteral("Columns per page:"), fraLabel, 150, 1935, 1560);
    txtColumns = Add<TextBox>(QStringLiteral("txtColumns"), fraLabel);
    txtColumns->Move(1800, 1890, 1200, 315);
    // The user cannot type here, yet the text is more than display: SetValues(false) reads the
    // column count back from it. It therefore starts as a valid number, and RefreshAvery writes it
    // before calling SetValues.
    txtColumns->SetText(QStringLiteral("1"));
    txtColumns->SetLocked(true);
    txtColumns->SetBackColor(SystemButtonFace());
    txtColumns->SetTabStop(false);

    fraSettings = Add<Frame>(QStringLiteral("fraSettings"));
    fraSettings->SetCaption(QStringLiteral("Label Settings"));
    fraSettings->Move(120, 4020, 8160, 1980);
    lblFont = label(QStringLiteral("lblFont"), QStringLiteral("Font Size:"), fraSettings, 150, 375, 900);
    cmbFont = Add<ComboBox>(QStringLiteral("cmbFont"), fraSettings);
    cmbFont->SetComboStyle(ComboBox::DropdownList);
    cmbFont->Move(1080, 330, 1320, 315);
    // The point size travels as item data, and SetValues takes it from there, so the names can
    // change without touching the sizes.
    const struct { const char *name; long points; } fonts[] = {{"Small", 8}, {"Medium", 10}, {"Large", 12}};
    for (const auto &f : fonts) {
        cmbFont->AddItem(QString::fromLatin1(f.name));
        cmbFont->SetItemData(cmbFont->ListCount() - 1, f.points);
    }
    // Nothing is chosen until InitForm picks the first entry, Small with 8 points.
    cmbFont->SetListIndex(-1);
    cmbFont->Click = [this] { cmbFont_Click(); };
    // The label and the counter are passed as references to the members, which are set here. Both
    // counters end at 50.
    auto counter = [&](Label *&value, UpDown *&up, const QString &name, const QString &caption, int left, int min,
                       int initial) {
        label(QStringLiteral("lbl%1Caption").arg(name), caption, fraSettings, left, 375, 1380);
        value = Add<Label>(QStringLiteral("lbl%1").arg(name), fraSettings);
        value->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
        value->SetAlignment(1);
        value->Move(left + 1440, 330, 540, 315);
        up = Add<UpDown>(QStringLiteral("upd%1").arg(name), fraSettings);
        up->Move(left + 1980, 330, 255, 315);
        up->SetRange(min, 50);
        up->SetBuddy(value);
        up->SetValue(initial);
    };
    counter(lblSkip, updSkip, QStringLiteral("Skip"), QStringLiteral("Labels to Skip:"), 2640, 0, 0);
    // This counts labels from 1, whereas arLabelBase::intRepeat counts the copies beyond the
    // first.
    counter(lblRepeat, updRepeat, QStringLiteral("Repeat"), QStringLiteral("Labels to Print:"), 5400, 1, 1);

    fraFields = Add<Frame>(QStringLiteral("fraFields"), fraSettings);
    fraFields->SetCaption(QStringLiteral("Fields to Print"));
    fraFields->Move(120, 780, 7920, 1080);
    // Each row names the member its check box is stored in, so the loop below can fill all of
    // them. The order of the rows is the order on screen.
    const struct { CheckBox *frmLabelSetup::*box; const char *name, *caption; int value; } checks[] = {
        {&frmLabelSetup::chkDesc, "chkDesc", "Description", 1},       {&frmLabelSetup::chkItemID, "chkItemID", "Item #", 1},
        {&frmLabelSetup::chkPrice, "chkPrice", "Price", 0},            {&frmLabelSetup::chkBarcode, "chkBarcode", "Barcode", 1},
        {&frmLabelSetup::chkBarcode2, "chkBarcode2", "Barcode2", 0},   {&frmLabelSetup::chkReferenceID, "chkReferenceID", "ReferenceID", 0},
        {&frmLabelSetup::chkPicture, "chkPicture", "Picture", 0},      {&frmLabelSetup::chkColorLine, "chkColorLine", "Colored Usage", 0},
    };
    for (size_t i = 0; i < std::size(checks); ++i) {
        auto *b = Add<CheckBox>(QString::fromLatin1(checks[i].name), fraFields);
        b->SetCaption(QString::fromLatin1(checks[i].caption));
        // Four to a row: Picture, at index 6, stands in the third column of the second row, at 240
        // + 2 * 1920 = 4080 and 300 + 360 = 660.
        b->Move(240 + int(i % 4) * 1920, 300 + int(i / 4) * 360, 1800, 285);
        b->SetValue(checks[i].value);
        this->*checks[i].box = b;
    }

    lblInstructions = Add<Label>(QStringLiteral("lblInstructions"));
    lblInstructions->SetCaption(QStringLiteral(
        "The labels will preview on screen so that you can compare the printout with your label paper before "
        "printing.  The counter at the top of the preview window will show the number of label sheets you will need "
        "for the items selected to be printed.  On the print preview window you can choose to print only a single "
        "page to verify that the labels are formatted properly."));
    lblInstructions->SetWordWrap(true);
    lblInstructions->Move(120, 6060, 8160, 660);
    cmdPreview = Add<CommandButton>(QStringLiteral("cmdPreview"));
    cmdPreview->SetCaption(QStringLiteral("Preview"));
    cmdPreview->SetToolTipText(QStringLiteral("View and optionally print labels using these settings"));
    cmdPreview->Move(5640, 6840, 1215, 375);
    cmdPreview->Click = [this] { cmdPreview_Click(); };
    cmdCancel = Add<CommandButton>(QStringLiteral("cmdCancel"));
    cmdCancel->SetCaption(QStringLiteral("E&xit"));
    cmdCancel->SetToolTipText(QStringLiteral("Close this window"));
    cmdCancel->Move(7065, 6840, 1215, 375);
    cmdCancel->Click = [this] { cmdCancel_Click(); };
}

void frmLabelSetup::Form_Load()
{
    CenterInMDI(this);
    SetFormHeader(this);
}

void frmLabelSetup::Form_Unload(int &Cancel)
{
    (void)Cancel;
    // rsLabels is the recordset the layouts fetch from, and it is closed with this window. Each
    // close ignores its own errors, so a failure of the first does not keep the second from
    // running.
    IgnoreErrors([] { rsLabels.Close(); });
    IgnoreErrors([&] { catalogue_.Close(); });
    // The handle is replaced even if Close failed, so the window does not hold on to the old
    // database object.
    catalogue_ = dao::Database();
}

void frmLabelSetup::Fail(const QString &what, const QString &description, const QString &title)
{
    ReportError(what + description, title);
}

// InitForm writes each entry as the ID, " -- " and the description, and the ID is what stands
// before the first " -": "A12 -- Address label" gives "A12". LoadLabelDetails cuts its entries the
// same way, so the separator has to match in all three places. The result is empty when nothing is
// chosen.
QString frmLabelSetup::ChosenStockID() const
{
    if (!cmbStyle || cmbStyle->ListIndex() < 0) return QString();
    const QString entry = cmbStyle->List(cmbStyle->ListIndex());
    const qsizetype cut = entry.indexOf(QLatin1String(" -"));
    return cut < 0 ? entry : entry.left(cut);
}

void frmLabelSetup::InitForm()
{
    // While loading_ is set, SetValues returns at once, so the clicks raised by filling the
    // controls do not work out a page from half-filled boxes.
    loading_ = true;
    const QString path = SupportCatalogPath();
    if (!FileExists(path)) {
        const QString text = QStringLiteral("Unable to find the support database ") + path;
        LogError(text);
        vb::MsgBox(text, vb::vbOKOnly | vb::vbExclamation, QStringLiteral("File Not Found"));
        // Without a catalogue the boxes' defaults drive the page.
        cmbFont->SetListIndex(0);
        // Cleared before the call, which would otherwise do nothing. SetValues(false) then keeps
        // the column count of 1 that the box was given.
        loading_ = false;
        SetValues(false);
        return;
    }
    Attempt(
        [&] {
            // The catalogue stays open after this method, because RefreshAvery queries it at each
            // choice of stock; Form_Unload closes it.
            catalogue_ = RetryDB(QStringLiteral("InitForm"), [&] { return dao::OpenDatabaseReadOnly(path); });
            const QStringList entries = RetryDB(QStringLiteral("InitForm"), [&] {
                // The rows are gathered in a list local to the retried block, so a second try
                // starts empty and cannot put entries into the combo box twice.
                QStringList out;
                dao::Recordset rs = catalogue_.OpenRecordset(QStringLiteral("SELECT * FROM Avery ORDER BY [Unique Product ID]"));
                for (; !rs.EOF(); rs.MoveNext())
                    out << vb::NzText(rs(QStringLiteral("Unique Product ID")).Value()) + QStringLiteral(" -- ") +
                               vb::NzText(rs(QStringLiteral("Product Description")).Value());
                return out;
            });
            for (const QString &e : entries) cmbStyle->AddItem(e);
            cmbFont->SetListIndex(0);
            // LoadLabelDetails returns early without a LabelType and then never reaches
            // RefreshAvery, which also clears the flag; left set, it would make every later change
            // of a box go unheeded.
            loading_ = false;
            LoadLabelDetails();
        },
        [&](const QString &d) { Fail(QStringLiteral("Error in ") + Name() + QStringLiteral("_InitForm - "), d); });
}

void frmLabelSetup::LoadLabelDetails()
{
    if (LabelType.isEmpty()) return;
    Attempt(
        [&] {
            // The choice is remembered per label type, under the same section and key that
            // SaveLabelDetails writes.
            const QString saved = ReadINI(LabelType, QStringLiteral("Format"), QStringLiteral("Default"), strINIFile);
            int chosen = -1;
            if (!saved.isEmpty())
                for (int i = 0; i < cmbStyle->ListCount() && chosen < 0; ++i) {
                    const QString entry = cmbStyle->List(i);
                    const qsizetype cut = entry.indexOf(QLatin1String(" -"));
                    if ((cut < 0 ? entry : entry.left(cut)).compare(saved, Qt::CaseInsensitive) == 0) chosen = i;
                }
            // A remembered stock that is no longer in the catalogue falls back to the first entry.
            if (chosen < 0 && cmbStyle->ListCount() > 0) chosen = 0;
            if (chosen < 0) return;
            // Setting the index it already has may raise no click, so the boxes are refreshed
            // directly in that case.
            if (cmbStyle->ListIndex() == chosen) RefreshAvery();
            else cmbStyle->SetListIndex(chosen);
        },
        [&](const QString &d) { Fail(QStringLiteral("Unable to set prior label format - "), d); });
}

void frmLabelSetup::cmbStyle_Click() { RefreshAvery(); }

// Copies the chosen stock's measurements into the boxes with loading_ set, then works out the page
// once at the end. That last call passes false, so the catalogue's column count is kept and not
// counted anew from the sizes.
void frmLabelSetup::RefreshAvery()
{
    if (cmbStyle->ListIndex() < 0) return;
    loading_ = true;
    const QString id = ChosenStockID();
    Attempt(
        [&] {
            dao::Recordset rs = RetryDB(QStringLiteral("RefreshAvery"), [&] {
                return catalogue_.OpenRecordset(QStringLiteral("SELECT * FROM Avery WHERE [Unique Product ID] = ?"), {id});
            });
            // This leaves only the Attempt: loading_ is still cleared below, and the page is
            // worked out from what the boxes already held.
            if (rs.EOF()) return;
            auto number = [&](const char *column) {
                const vb::Variant v = rs(QLatin1String(column)).Value();
                // A blank measurement stops the fill with an error; read as 0 it would pass for a
                // real margin or size.
                if (v.IsNull() || v.IsEmpty()) throw vb::Error(vb::errInvalidUseOfNull, QStringLiteral("Invalid use of Null"));
                return v.ToSingle();
            };
            // In the typed form, which the boxes read back as the same Single (a seven-digit or
            // exponent text would not).
            auto show = [&](int box, float value) { txtValue[box]->SetText(vb::TypedNumberText(vb::Variant(value))); };
            show(0, number("Top Margin"));
            show(1, number("Bottom Margin"));
            show(2, number("Left Margin"));
            show(3, number("Right Margin"));
            const float height = number("Label Height"), width = number("Label Width");
            // In landscape the label is turned: a stock 2 high and 3.5 wide shows 3.5 as height
            // and 2 as width. Any other text than "Portrait", and a blank one, counts as
            // landscape.
            if (vb::NzText(rs(QStringLiteral("Orientation")).Value()) == QLatin1String("Portrait")) {
                // Choosing the option raises its click, whose SetValues(true) has no effect while
                // loading_ is set; without that, the columns would be counted from boxes that
                // still hold the stock before.
                optOrientation[0]->SetValue(true);
                show(4, height);
                show(5, width);
            } else {
                optOrientation[1]->SetValue(true);
                show(4, width);
                show(5, height);
            }
            txtColumns->SetText(QString::number(static_cast<int>(number("Number Sections Across"))));
            // The pitch runs from the start of one label to the start of the next, so the gap is
            // the pitch less the size: 2.75 less 2.63 leaves 0.12.
            show(6, number("Vertical Pitch") - height);
            show(7, number("Horiz Pitch") - width);
        },
        [&](const QString &d) { Fail(QStringLiteral("Error in ") + Name() + QStringLiteral(" - cmbStyle_Click - "), d); });
    loading_ = false;
    SetValues(false);
}

// Turns the boxes into page_, in twips. With recalc the columns are counted from the sizes, as
// after a change by the user; without it they are taken from txtColumns, which keeps the count of
// the catalogue or of the last recount.
void frmLabelSetup::SetValues(bool recalc)
{
    if (loading_) return;
    Attempt(
        [&] {
            // There are 1440 twips to the inch, so a margin of 0.5 becomes 720.
            auto twips = [&](int box) { return static_cast<float>(BoxInches(box)) * 1440.0f; };
            page_.Top = twips(0);
            page_.Bottom = twips(1);
            page_.Left = twips(2);
            page_.Right = twips(3);
            page_.LabelHeight = twips(4);
            page_.LabelWidth = twips(5);
            page_.VSpacing = twips(6);
            page_.HSpacing = twips(7);
            page_.Orientation = optOrientation[0]->Value() ? 0 : 1;
            // 12240 and 15840 twips are 8.5 and 11 inches. Portrait with both side margins at 0.5
            // leaves 12240 - 720 - 720 = 10800.
            page_.PrintWidth = (page_.Orientation == 0 ? 12240.0f : 15840.0f) - page_.Left - page_.Right;
            if (recalc) {
                // The smallest count of label-plus-gap steps that reaches the print width; a step
                // that cannot grow the total would count for ever: the count's overflow instead.
                const float step = page_.LabelWidth + page_.HSpacing;
                int32_t count = 0;
                float total = 0;
                while (total < page_.PrintWidth) {
                    const float next = total + step;
                    // The limit of 32767 is the largest count that the int16_t in page_.Columns
                    // holds. The error leaves the loop before the text box or page_.Columns is
                    // written, so both keep their former count.
                    if (next <= total || count >= 32767) throw vb::Error(vb::errOverflow, QStringLiteral("Overflow"));
                    total = next;
                    ++count;
                }
                txtColumns->SetText(QString::number(count));
                page_.Columns = static_cast<int16_t>(count);
            } else {
                page_.Columns = vb::CInt(vb::Variant(txtColumns->Text()));
            }
            // Without a chosen font size the former one stays.
            if (cmbFont->ListIndex() >= 0) page_.FontSize = static_cast<int16_t>(cmbFont->ItemData(cmbFont->ListIndex()));
        },
        [&](const QString &d) { Fail(QStringLiteral("Error in ") + Name() + QStringLiteral(" - SetValues - "), d); });
}

// A box read as a typed number (NumberText.h): "0,1" and "1e3" are no number and read 0, never 1
// or 1000; the box's Validate refuses them before anything is laid out with them.
double frmLabelSetup::BoxInches(int box) const
{
    double value = 0;
    return vb::ReadTypedNumber(txtValue[box]->Text(), &value) ? value : 0.0;
}

// Accepts or refuses the text of one box and says which by its result. An accepted number is
// written back in the typed form, so that BoxInches reads the same value later; an empty box
// becomes 0.
bool frmLabelSetup::ValidateText(TextBox *box)
{
    bool ok = false;
    Attempt(
        [&] {
            const QString text = box->Text().trimmed();
            if (text.isEmpty()) {
                box->SetText(QStringLiteral("0"));
                ok = true;
                return;
            }
            double value = 0;
            // The number must also be finite as a Single, since page_ holds its measurements as
            // float: a number of forty digits is a good double but overflows there.
            if (vb::ReadTypedNumber(text, &value) && std::isfinite(static_cast<float>(value))) {
                // Written back before the room is checked, because RoomProblem reads the boxes and
                // not this value, and quotes their text in its messages.
                box->SetText(vb::TypedNumberText(vb::Variant(static_cast<float>(value))));
                // Left at -1 for a box that is not in the array, which makes RoomProblem check
                // both directions.
                int index = -1;
                for (int i = 0; i < 8; ++i)
                    if (txtValue[i] == box) index = i;
                // A size that leaves no room is refused where it is typed, before any preview.
                if (const QString problem = RoomProblem(index); !problem.isEmpty()) {
                    vb::MsgBox(problem, vb::vbOKOnly | vb::vbExclamation, QStringLiteral("Error"));
                    box->selectAll();
                    return;
                }
                ok = true;
                return;
            }
            vb::MsgBox(QStringLiteral("You must enter a valid number."), vb::vbOKOnly | vb::vbExclamation,
                       QStringLiteral("Error"));
            // The refused text selected, so that what is typed next replaces it.
            box->selectAll();
        },
        [&](const QString &d) { Fail(QStringLiteral("Error in ") + Name() + QStringLiteral(" - ValidateText - "), d); });
    return ok;
}

// Returns the first problem found, or an empty text when the label fits the page. A box index
// limits the check to the direction that box belongs to; a negative one checks both. The order of
// the tests decides which box the message names, so that it is the one just typed where that box
// is at fault.
QString frmLabelSetup::RoomProblem(int box) const
{
    const auto value = [&](int i) { return BoxInches(i); };
    const auto named = [&](int i) {
        // Gives the caption and the text as typed, such as "Top Margin 1".
        return QString::fromLatin1(kValueCaptions[i]).remove(QLatin1Char(':')) + QStringLiteral(" ") + txtValue[i]->Text();
    };
    const bool portrait = optOrientation[0]->Value();
    const double wide = portrait ? 8.5 : 11, high = portrait ? 11 : 8.5;
    // Height with the vertical spacing, the top and bottom margins and the page's height; width
    // with the horizontal ones.
    const struct {
        int size, spacing, margins[2];
        double page;
        const char *side;
    } axes[] = {{4, 6, {0, 1}, high, "high"}, {5, 7, {2, 3}, wide, "wide"}};
    for (const auto &a : axes) {
        const bool margin = box == a.margins[0] || box == a.margins[1];
        // A change of width is not held up by a height that does not fit, so the user can put the
        // boxes right one at a time.
        if (box >= 0 && box != a.size && box != a.spacing && !margin) continue;
        // In portrait, top and bottom margins of 1 leave 11 - 1 - 1 = 9 inches for the height.
        const double room = a.page - value(a.margins[0]) - value(a.margins[1]);
        // The margin just typed is the one named; checked before the label that it squeezes.
        if (margin && value(box) < 0)
            return QStringLiteral("The %1 is off the page: it must be 0 or more.").arg(named(box));
        // A top margin of 10 with a bottom margin of 1 leaves 0, so a label 1 high no longer fits,
        // and the margin is named although the label's size is what exceeds the room.
        if (margin && value(a.size) > room)
            return QStringLiteral("The %1 leaves no room for the %2 inside the margins: the page is %3 inches %4.")
                .arg(named(box), named(a.size), vb::SingleToString(static_cast<float>(a.page)), QLatin1String(a.side));
        if (value(a.size) <= 0)
            return QStringLiteral("The %1 leaves no room for a label: it must be more than 0.").arg(named(a.size));
        // A negative spacing is allowed as long as a step from label to label still moves forward.
        // SetValues relies on this for the width, where the same sum is the step of its column
        // count.
        if (value(a.size) + value(a.spacing) <= 0)
            return QStringLiteral("The %1 with the %2 leaves no room for a label: together they must be more than 0.")
                .arg(named(a.size), named(a.spacing));
        // A margin just typed has been caught above, so this speaks for a size, a spacing or a
        // check of both directions.
        if (value(a.size) > room)
            return QStringLiteral("The %1 does not fit the page: at most %2 inches are left inside the margins.")
                .arg(named(a.size), vb::SingleToString(static_cast<float>(room)));
    }
    return QString();
}

// A refused box sets Cancel and leaves page_ with the values last accepted. An accepted one
// recounts the columns, since side margins, label width and horizontal spacing all bear on the
// count.
void frmLabelSetup::txtValue_Validate(TextBox *box, bool &Cancel)
{
    if (!ValidateText(box)) {
        Cancel = true;
        return;
    }
    SetValues(true);
}

void frmLabelSetup::cmbFont_Click() { SetValues(true); }
// Turning the page changes its width between 12240 and 15840 twips, so the columns are counted
// again.
void frmLabelSetup::optOrientation_Click() { SetValues(true); }
void frmLabelSetup::cmdCancel_Click() { Unload(); }

void frmLabelSetup::SaveLabelDetails()
{
    // Without a chosen stock there is nothing to remember.
    const QString id = ChosenStockID();
    if (LabelType.isEmpty() || cmbStyle->ListIndex() < 0) return;
    // A failure to write the setting is passed over, so it cannot keep the preview from opening.
    IgnoreErrors([&] { WriteINI(LabelType, QStringLiteral("Format"), id, strINIFile); });
}

void frmLabelSetup::cmdPreview_Click()
{
    // Reads the boxes once more without recounting, so the preview uses the column count shown in
    // the window.
    SetValues(false);
    SaveLabelDetails();
    // Only LabelType is lowered here, so an override of ExpectedType has to return its text in
    // lower case, as the cabinet window's does, or the preview is refused.
    if (LabelType.toLower() == ExpectedType()) {
        PreviewLabels();
        return;
    }
    ReportError(QStringLiteral("Invalid label type passed to ") + Name() + QStringLiteral(" - ") + LabelType,
                QStringLiteral("Internal Error"));
}

} // namespace tb

#include "moc_frmLabelSetup.cpp"
