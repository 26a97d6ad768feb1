#include "labels/arProductLabel.h"

#include "core/ErrorTrap.h"
#include "core/zModGeneral.h"
#include "platform/vb/Interaction.h"
#include "platform/vb/VbStrings.h"

namespace tb {

arProductLabel::arProductLabel() : arLabelBase(QStringLiteral("arProductLabel"), 7590, 1440)
{
    linColorLine.SetPoints(90, 1350, 2880, 1350);
    imgPicture.SetGeometry(3060, 90, 1530, 1260);
    fldName = &Text(QStringLiteral("fldName"), QStringLiteral("Name"), QStringLiteral("Name"), 90, 720, 2790, 270, 8.5);
    fldNumber = &Text(QStringLiteral("fldNumber"), QStringLiteral("ItemID"), QStringLiteral("ItemID"), 90, 540, 2790, 270, 8.5);
    fldPrice = &Text(QStringLiteral("fldPrice"), QStringLiteral("Price"), QStringLiteral("Price"), 90, 900, 2790, 270, 8.5);
    fldCode = &Code(QStringLiteral("fldCode"), QStringLiteral("Code"), 90, 90, 2790, 450);
    fldRefID = &Text(QStringLiteral("fldRefID"), QStringLiteral("RefID"), QStringLiteral("ReferenceID"), 2970, 630, 2790, 270, 8.5);
    fldCode2 = &Code(QStringLiteral("fldCode2"), QStringLiteral("Code2"), 2970, 90, 2790, 450);
    // The text grows with its content, so the stacking below sees the real heights.
    for (reporting::TextBox *t : {fldName, fldNumber, fldPrice, fldRefID}) t->SetCanGrow(true);
}

QStringList arProductLabel::FieldNames() const
{
    return {QStringLiteral("Name"), QStringLiteral("ItemID"), QStringLiteral("Code"), QStringLiteral("Price"),
            QStringLiteral("Code2"), QStringLiteral("RefID")};
}

void arProductLabel::MarkNoUsage(bool noUsage)
{
    if (noUsage) Fields(QStringLiteral("ItemID")) = Fields(QStringLiteral("ItemID")).ToString() + QStringLiteral("  X");
}

void arProductLabel::Detail_BeforePrint()
{
    Attempt(
        [&] {
            double y = fldCode->Top() + fldCode->Height();
            for (reporting::TextBox *t : {fldNumber, fldName, fldPrice}) {
                t->SetTop(y);
                y += t->Height();
            }
            linColorLine.SetY(Detail.Height() - 525);
            imgPicture.SetHeight(Detail.Height() - imgPicture.Top() - 500);
            imgPicture.SetLeft(LabelWidth - imgPicture.Width() - 90);
            linColorLine.SetX2(imgPicture.Left() - linColorLine.X1() + 400);
            if (y > tallest_) tallest_ = static_cast<float>(y);
        },
        [&](const QString &d) { Report(QStringLiteral("BeforePrint"), d); });
}

void arProductLabel::ActiveReport_ReportEnd()
{
    Attempt(
        [&] {
            if (tallest_ > Detail.Height())
                vb::MsgBox(QStringLiteral("There is at least one label/tag whose text is taller than the print area.") +
                               QStringLiteral("\n\nYou should reduce the font size or select a larger label/tag."),
                           vb::vbOKOnly | vb::vbExclamation, QStringLiteral("Text too large"));
        },
        [&](const QString &d) { Report(QStringLiteral("ReportEnd"), d); });
    arLabelBase::ActiveReport_ReportEnd();
}

arProductCabinetLabel::arProductCabinetLabel() : arLabelBase(QStringLiteral("arProductCabinetLabel"), 3690, 2205)
{
    // The picture and the line were created first by the base; the design order puts the picture
    // first, the item number, then the line.
    imgPicture.SetGeometry(630, 180, 2160, 1620);
    fldNumber = &Text(QStringLiteral("fldNumber"), QStringLiteral("ItemID"), QStringLiteral("ItemID"), 90, 90, 1710, 180, 9);
    linColorLine.SetPoints(90, 90, 1800, 90);
    fldName = &Text(QStringLiteral("fldName"), QStringLiteral("Name"), QStringLiteral("Name"), 90, 1800, 3420, 360, 8.5);
    fldPrice = &Text(QStringLiteral("fldPrice"), QStringLiteral("Price"), QStringLiteral("Price"), 90, 720, 1080, 270, 8.5);
    fldCode = &Code(QStringLiteral("fldCode"), QStringLiteral("Code"), 1980, 90, 1620, 270);
    fldPackSize = &Text(QStringLiteral("fldPackSize"), QStringLiteral("PackSize"), QStringLiteral("Pack / Size"), 90, 450, 1080, 270, 8.5);
    fldNoUsage = &Text(QStringLiteral("fldNoUsage"), QString(), QStringLiteral("X"), 90, 990, 630, 900, 36);
    fldCode2 = &Code(QStringLiteral("fldCode2"), QStringLiteral("Code2"), 1980, 450, 1620, 270);
    fldRefID = &Text(QStringLiteral("fldRefID"), QStringLiteral("RefID"), QStringLiteral("ReferenceID"), 90, 270, 1710, 180, 9);
}

QStringList arProductCabinetLabel::FieldNames() const
{
    return {QStringLiteral("Name"), QStringLiteral("ItemID"), QStringLiteral("Code"), QStringLiteral("Price"),
            QStringLiteral("PackSize"), QStringLiteral("Code2"), QStringLiteral("RefID")};
}

void arProductCabinetLabel::FetchOwn(dao::Recordset &rs)
{
    Fields(QStringLiteral("PackSize")) = vb::NzText(NullToBlank(rs.Fields(QStringLiteral("ReorderQty")).Value())) +
                                         QStringLiteral(" / ") +
                                         vb::NzText(NullToBlank(rs.Fields(QStringLiteral("ReorderUnit")).Value()));
}

void arProductCabinetLabel::MarkNoUsage(bool noUsage) { fldNoUsage->SetText(noUsage ? QStringLiteral("X") : QString()); }

} // namespace tb
