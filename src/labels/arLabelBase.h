#pragma once
// What the two label layouts share: the public settings the set-up windows fill, the fetch of one
// label from rsLabels (fields, blanks, copies, the usage colour, the picture) and the blank
// positions before the first label; the stacking that keeps every text on its label; the warnings
// after the run; the error event is every layout's (arBase). Each layout adds its design and its
// own fields. A label's texts are fitted by the engine's one rule (set smaller, then wrapped
// where the box grows); the set-up makes each column of the sheet as wide as its label, so no
// text widens past its label into the next one, and Stack leaves off a box that would end below
// the label rather than print it over the label beneath or over the box under it.
// A label prints what fits: each field that fits its place is printed, the ones that do not are
// left off it and named after the run ("Text too large" names the fields and products, and the
// texts the fit had to set below their floor; "Barcode too large" the codes, and advises turning
// off Barcode2 only when a second code was too long). A run that printed every text whole at its
// size shows no box: a stack taller than the label as designed is no fault where it was made
// again and held everything.
// Never: leave a label blank while one of its fields fits, nor print one field over another.
#include "report_layouts/ReportLayout.h"
#include <QStringList>
#include <cstdint>
#include <initializer_list>
#include <vector>

namespace tb {

class arLabelBase : public arBase {
public:
    // Set by the set-up window before the run.
    int16_t intStartingLabel = 0;   // positions left blank before the first label
    int16_t intRepeat = 0;          // copies of each product beyond the first
    float LabelWidth = 0;           // twips
    bool blnDesc = false, blnItemID = false, blnPrice = false, blnBarcode = false, blnPicture = false,
         blncolorline = false, blnBarcode2 = false, blnReferenceID = false;

    reporting::Section &Detail;
    reporting::Line &linColorLine;
    reporting::Picture &imgPicture;
    reporting::TextBox *fldName = nullptr, *fldNumber = nullptr, *fldPrice = nullptr, *fldRefID = nullptr;
    reporting::Barcode *fldCode = nullptr, *fldCode2 = nullptr;

protected:
    arLabelBase(const QString &name, double printWidth, double detailHeight);
    // The data fields in their order.
    virtual QStringList FieldNames() const = 0;
    // The layout's own part of a label, after the common fields and before the colouring.
    virtual void FetchOwn(dao::Recordset &rs) { (void)rs; }
    // The usage mark of a product without usage (qty 0 or less) while colouring is on.
    virtual void MarkNoUsage(bool noUsage) = 0;

    void ActiveReport_DataInitialize() override;
    void ActiveReport_FetchData(bool &eof) override;
    void Detail_Format() override;
    // A field left off a label, a text set below its floor, and a code too long for its space on
    // the label (left out): each said once after the run, naming them.
    void ActiveReport_ReportEnd() override;
    // "Error in <layout> - <handler> - <text>", logged and shown ("Preview Error").
    void Report(const QString &handler, const QString &text);

    reporting::TextBox &Text(const QString &name, const QString &field, const QString &text, double l, double t,
                             double w, double h, double points);
    // Stacks the boxes one under another from `top`, each as high as its text grew. A label cannot grow: where every text ends above `bottom` (the
    // label's foot) the boxes stand as designed, an empty one keeping its place. Otherwise the
    // stack is made again without the empty boxes, from `freeTop` (the top of the code above
    // them when that code prints nothing, else `top`), and a box that would still end below the
    // foot is left off this label while the ones after it that fit take its place, so nothing
    // runs past the label onto the one below.
    void Stack(std::initializer_list<reporting::TextBox *> boxes, double top, double bottom, double freeTop);
    void Stack(std::initializer_list<reporting::TextBox *> boxes, double top, double bottom)
    {
        Stack(boxes, top, bottom, top);
    }
    // Called first by each BeforePrint (which the engine may run again for one label, once the
    // boxes were measured where they were moved to): the boxes left off before are shown again
    // and what this label leaves off is found afresh.
    void StartStacking();
    // What the label just laid out left off, kept for the warning after the run.
    void KeepLeftOff();
    // Where a stack under `code` may start when the label is short of room: the code's top when
    // it prints no bars (empty, refused or too long for its box), else its foot.
    static double FreeTop(const reporting::Barcode &code);
    // What the set-up window calls a field, for the warning ("Item #", "Description", ...).
    virtual QString FieldCaption(const reporting::TextBox *box) const;
    reporting::Barcode &Code(const QString &name, const QString &field, double l, double t, double w, double h);

    int16_t blankCount_ = 0;
    std::vector<reporting::TextBox *> leftOff_;   // boxes Stack left off the label before
    QString labelID_;                             // the product of the label being laid out
    // The fields left off in this run, each with the products whose labels lack it.
    std::vector<std::pair<QString, QStringList>> leftOffFields_;
    std::vector<std::pair<QString, QString>> labelLeftOff_;   // this label's: field, product
    bool refusedCode2_ = false;                   // a second code too long for its space
    int16_t copyCount_ = 0;
};

} // namespace tb
