/*
 * Takes one label per fetch from rsLabels, stacks its text boxes so that no printed text ends
 * below the label, and gathers what did not fit for one warning after the run. FetchData fills the
 * named fields and notes the product in labelID_; Detail_Format banks what the label before left
 * off and steps over the blank starting positions. A layout's BeforePrint then calls StartStacking
 * before Stack, which records omissions in labelLeftOff_. ReportEnd banks those of the last label,
 * which no later Format would collect, and shows the warnings.
 */
#include "labels/arLabelBase.h"

#include "core/ErrorTrap.h"
#include "core/zModGeneral.h"
#include "core/zModLog.h"
#include "labels/ModLabels.h"
#include "ledger/ModLookups.h"
#include "platform/reporting/Barcode.h"
#include "platform/reporting/TextFit.h"
#include "platform/vb/Interaction.h"
#include "platform/vb/VbError.h"
#include "platform/vb/VbFormat.h"
#include "platform/vb/VbStrings.h"
#include "platform/forms/DesignFonts.h"

#include <algorithm>

namespace tb {

// The initialisers run in the header's declaration order, so Detail must stay declared before the
// line and the picture that are added to it.
arLabelBase::arLabelBase(const QString &name, double printWidth, double detailHeight)
    : arBase(name), Detail(AddSection(reporting::SectionKind::Detail, QStringLiteral("Detail"))),
      linColorLine(Detail.Add<reporting::Line>(QStringLiteral("linColorLine"))),
      imgPicture(Detail.Add<reporting::Picture>(QStringLiteral("imgPicture")))
{
    Caption = QStringLiteral("Product Labels");
    Printer.DocumentName = QStringLiteral("Labels");
    SetPrintWidth(printWidth);
    Detail.SetHeight(detailHeight);
}

reporting::TextBox &arLabelBase::Text(const QString &name, const QString &field, const QString &text, double l,
                                      double t, double w, double h, double points)
{
    auto &b = Detail.Add<reporting::TextBox>(name);
    b.SetGeometry(l, t, w, h);
    // A box without a data field is filled directly, as the cabinet layout's usage mark is by
    // MarkNoUsage.
    if (!field.isEmpty()) b.SetDataField(field);
    b.SetText(text);
    b.SetFont(forms::DesignFontFamily(), points);
    return b;
}

// With top 540, bottom 1440 and boxes of 270, 540 and 270, the third would end at 1620, so the
// stack is made again. From a freeTop of 90 the boxes end at 360, 900 and 1170 and all print; from
// 540 the third is left off.
void arLabelBase::Stack(std::initializer_list<reporting::TextBox *> boxes, double top, double bottom, double freeTop)
{
    const auto shows = [](const reporting::TextBox *t) { return !t->Text().isEmpty(); };
    // As designed, where it all fits: every box under the one before.
    double y = top;
    bool fits = true;
    for (reporting::TextBox *t : boxes) {
        t->SetTop(y);
        y += t->Height();
        // An empty box moves y on but cannot fail the fit itself. The half twip lets a box that
        // ends on the foot pass despite rounding.
        if (shows(t) && y > bottom + 0.5) fits = false;
    }
    if (fits) {
        // An empty box past the foot shows nothing; it is only kept off the page.
        for (reporting::TextBox *t : boxes)
            if (t->Top() + t->Height() > bottom + 0.5) {
                t->SetVisible(false);
                // StartStacking shows again only what is in leftOff_, so the box is listed here;
                // it is not named for the warning, as no text was lost.
                leftOff_.push_back(t);
            }
        return;
    }
    // Short of room: what shows, from the free top, each box that fits in its turn.
    y = freeTop;
    for (reporting::TextBox *t : boxes) {
        // y stays put when a box does not fit, so a lower box further on can still take the place.
        const bool room = shows(t) && y + t->Height() <= bottom + 0.5;
        if (room) {
            t->SetTop(y);
            y += t->Height();
            continue;
        }
        t->SetVisible(false);
        leftOff_.push_back(t);
        // The product is stored with the caption, so the entry stays right after the next fetch
        // has changed labelID_.
        if (shows(t)) labelLeftOff_.emplace_back(FieldCaption(t), labelID_);
    }
}

// The label's omissions are dropped, not banked: a box left off in a first pass but held in a
// second must not be named. What is to last has to go through KeepLeftOff first.
void arLabelBase::StartStacking()
{
    for (reporting::TextBox *t : leftOff_) t->SetVisible(true);
    leftOff_.clear();
    labelLeftOff_.clear();
}

void arLabelBase::KeepLeftOff()
{
    for (const auto &[caption, product] : labelLeftOff_) {
        // A plain search keeps the fields in the order they were first left off, and several
        // copies of one product name it once.
        auto field = std::find_if(leftOffFields_.begin(), leftOffFields_.end(), [&](const auto &f) { return f.first == caption; });
        if (field == leftOffFields_.end()) field = leftOffFields_.insert(leftOffFields_.end(), {caption, {}});
        if (!field->second.contains(product)) field->second << product;
    }
    labelLeftOff_.clear();
}

// The answer depends on the code's present value and width, so it is asked again for each label. A
// code at 90 with height 450 gives 540 when drawn, 90 when not.
double arLabelBase::FreeTop(const reporting::Barcode &code)
{
    const bool drawn = code.Visible() && reporting::BarcodeDrawn(code.Style(), code.Value(), code.Width());
    return drawn ? code.Top() + code.Height() : code.Top();
}

QString arLabelBase::FieldCaption(const reporting::TextBox *box) const
{
    if (box == fldName) return QStringLiteral("Description");
    if (box == fldNumber) return QStringLiteral("Item #");
    if (box == fldPrice) return QStringLiteral("Price");
    if (box == fldRefID) return QStringLiteral("ReferenceID");
    return box->Name();
}

reporting::Barcode &arLabelBase::Code(const QString &name, const QString &field, double l, double t, double w, double h)
{
    auto &b = Detail.Add<reporting::Barcode>(name);
    b.SetGeometry(l, t, w, h);
    b.SetDataField(field);
    b.SetValue(QStringLiteral("1234567890"));
    // FetchData tests values against this same style before they are printed; a change of style
    // has to be made in both places.
    b.SetStyle(reporting::BarcodeStyle::Code128);
    b.SetCaptionPosition(reporting::CaptionPosition::Below);
    b.SetFont(QStringLiteral("Arial"), 8);
    return b;
}

void arLabelBase::Report(const QString &handler, const QString &text)
{
    ReportError(QStringLiteral("Error in ") + Name() + QStringLiteral(" - ") + handler + QStringLiteral(" - ") + text,
                QStringLiteral("Preview Error"));
}

void arLabelBase::ActiveReport_DataInitialize()
{
    // FieldNames is pure virtual here, so the list can be read in this event but not in the base
    // constructor.
    Attempt([&] { for (const QString &f : FieldNames()) AddField(f); },
            [&](const QString &d) { Report(QStringLiteral("DataInitialize"), d); });
}

// eof is set to false only as the last step; at the end of rsLabels, or after an error, it keeps
// the value the caller passed in.
void arLabelBase::ActiveReport_FetchData(bool &eof)
{
    Attempt(
        [&] {
            dao::Recordset &rs = rsLabels;
            if (!rs.IsOpen() || rs.EOF()) return;
            const QString id = vb::NzText(rs.Fields(QStringLiteral("ProductID")).Value());
            labelID_ = id;
            auto text = [&](const char *column) { return vb::NzText(rs.Fields(QLatin1String(column)).Value()); };
            // Each field is written even when its option is off, so nothing of the label before
            // stays. ItemID needs this most, since a layout's MarkNoUsage may append to it.
            Fields(QStringLiteral("Name")) = blnDesc ? text("ProductName") : QString();
            Fields(QStringLiteral("ItemID")) = blnItemID ? id : QString();
            Fields(QStringLiteral("RefID")) = blnReferenceID ? text("ReferenceID") : QString();
            // A code the encoder refuses prints empty and is named after the run; the run goes on
            // with the next label.
            auto code = [&](const QString &value) {
                const QString upper = value.toUpper();
                const reporting::BarcodeModules m = reporting::EncodeBarcode(reporting::BarcodeStyle::Code128, upper);
                if (m.Error.isEmpty()) return upper;
                LogError(QStringLiteral("Error in ") + Name() + QStringLiteral(" - FetchData - ") + m.Error +
                         QStringLiteral(" (") + id + QLatin1Char(')'));
                NoteUnencodableBarcode(upper);
                return QString();
            };
            // The first code is never switched off: without blnBarcode it carries the product ID.
            Fields(QStringLiteral("Code")) = code(blnBarcode ? text("Barcode") : id);
            Fields(QStringLiteral("Code2")) = blnBarcode2 ? code(text("Barcode2")) : QString();
            const QString code2 = Fields(QStringLiteral("Code2")).ToString();
            // This catches a second code that encodes but is too long for its box; a layout
            // without fldCode2 is passed over. One such label sets the flag for the whole run.
            if (!code2.isEmpty() && fldCode2 && fldCode2->Visible() &&
                !reporting::BarcodeDrawn(fldCode2->Style(), code2, fldCode2->Width()))
                refusedCode2_ = true;
            // A missing cost prints nothing, while a cost of 0 prints $0.00.
            const vb::Variant list = rs.Fields(QStringLiteral("ListCost")).Value();
            Fields(QStringLiteral("Price")) =
                blnPrice && !list.IsNull() && !list.IsEmpty() ? vb::Format(list, QStringLiteral("$###,###,###,##0.00"))
                                                             : QString();
            FetchOwn(rs);
            unsigned long colour = 0xFFFFFF;
            if (blncolorline) {
                const vb::Variant used = NullToBlank(rs.Fields(QStringLiteral("RptQtyUsed")).Value());
                // A missing quantity reads as 0 and so counts as no usage.
                MarkNoUsage(vb::Val(vb::NzText(used)) <= 0);
                const vb::Variant percent = NullToBlank(rs.Fields(QStringLiteral("RptPercentUsed")).Value());
                const float p = percent.IsEmpty() ? 0.0f : percent.ToSingle();
                // Windows colours hold red in the low byte, so 65280 is green and 255 is red. Only
                // exactly 75 and 25 are coloured; the rest stay white.
                colour = p == 75.0f ? 65280 : (p == 25.0f ? 255 : 0xFFFFFF);
            } else {
                // The call is needed with colouring off too: the cabinet layout's mark starts with
                // the text "X" and has to be emptied.
                MarkNoUsage(false);
            }
            linColorLine.SetLineColor(WindowsRGB(colour));
            QImage picture;
            if (blnPicture) {
                bool exists = false;
                const QString file = ProductPictureFile(id, exists);
                if (exists) picture.load(file);
            }
            // Set even when no file was loaded, so that the empty image replaces the picture of
            // the label before.
            imgPicture.SetImage(picture);
            // With intRepeat 2 the count goes to 1, then 2, and the third fetch moves on: three
            // labels of one product.
            if (copyCount_ < intRepeat) {
                ++copyCount_;
            } else {
                rs.MoveNext();
                copyCount_ = 0;
            }
            eof = false;
        },
        [&](const QString &d) { Report(QStringLiteral("FetchData"), d); });
}

void arLabelBase::ActiveReport_ReportEnd()
{
    Attempt(
        [&] {
            KeepLeftOff();
            // The first few of a list, "..." for the rest.
            const auto first = [](const QStringList &all) {
                QStringList few = all.mid(0, 5);
                if (all.size() > few.size()) few << QStringLiteral("...");
                return few.join(QStringLiteral(", "));
            };
            // What each label lacks, the first few products of each field.
            QStringList named;
            for (const auto &[caption, products] : leftOffFields_)
                named << caption + QStringLiteral(" (") + first(products) + QLatin1Char(')');
            // The texts that print smaller than they read well.
            QStringList small;
            for (const reporting::SmallText &t : reporting::BelowFloor(Pages()))
                if (!small.contains(t.Str)) small << t.Str;
            // This leaves only the first Attempt; the barcode warning below still follows.
            if (named.isEmpty() && small.isEmpty()) return;
            QString text = QStringLiteral("There is at least one label/tag whose text is taller than the print area.");
            if (!named.isEmpty()) text += QStringLiteral("\n\nLeft off: ") + named.join(QStringLiteral("; ")) + QLatin1Char('.');
            if (!small.isEmpty()) text += QStringLiteral("\n\nPrinted smaller than it reads well: ") + first(small) + QLatin1Char('.');
            vb::MsgBox(text + QStringLiteral("\n\nYou should reduce the font size or select a larger label/tag."),
                       vb::vbOKOnly | vb::vbExclamation, QStringLiteral("Text too large"));
        },
        [&](const QString &d) { Report(QStringLiteral("ReportEnd"), d); });
    // A separate Attempt, so that an error in the text warning does not hold back the barcode
    // warning.
    Attempt(
        [&] {
            // Turning the second code off helps only where a second code was too long.
            TellRefusedBarcodes(refusedCode2_ ? QStringLiteral("You should select a larger label/tag or turn off Barcode2.")
                                              : QStringLiteral("You should select a larger label/tag."));
        },
        [&](const QString &d) { Report(QStringLiteral("ReportEnd"), d); });
}

void arLabelBase::Detail_Format()
{
    // What the label before could not hold is measured again for this one.
    KeepLeftOff();
    StartStacking();
    // With intStartingLabel 3 the first three calls only move the layout on, and the fourth lays
    // out the first label.
    if (blankCount_ < intStartingLabel) {
        ++blankCount_;
        Detail.LayoutAction = reporting::laMoveLayout;
    }
}

} // namespace tb
