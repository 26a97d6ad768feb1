#include "labels/arProductLabel.h"

#include "core/ErrorTrap.h"
#include "core/zModGeneral.h"
#include "platform/vb/Interaction.h"
#include "platform/vb/VbStrings.h"

#include <algorithm>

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
            StartStacking();
            // A code that prints no bars leaves its place to the texts under it, where they are
            // short of room.
            // The left column moves up beside the second code only where it keeps clear of it.
            double leftFree = FreeTop(*fldCode);
            const double leftRight = std::max({fldNumber->Left() + fldNumber->Width(), fldName->Left() + fldName->Width(),
                                               fldPrice->Left() + fldPrice->Width()});
            if (FreeTop(*fldCode2) > fldCode2->Top() && leftRight > fldCode2->Left() + 0.5)
                leftFree = std::max(leftFree, FreeTop(*fldCode2));
            Stack({fldNumber, fldName, fldPrice}, fldCode->Top() + fldCode->Height(), Detail.Height(), leftFree);
            Stack({fldRefID}, fldRefID->Top(), Detail.Height(), std::min(fldRefID->Top(), FreeTop(*fldCode2)));
            linColorLine.SetY(Detail.Height() - 525);
            imgPicture.SetHeight(Detail.Height() - imgPicture.Top() - 500);
            imgPicture.SetLeft(LabelWidth - imgPicture.Width() - 90);
            linColorLine.SetX2(imgPicture.Left() - linColorLine.X1() + 400);
        },
        [&](const QString &d) { Report(QStringLiteral("BeforePrint"), d); });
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
    fldCode = &Code(QStringLiteral("fldCode"), QStringLiteral("Code"), 1980, kCodeTop, 1620, 270);
    fldPackSize = &Text(QStringLiteral("fldPackSize"), QStringLiteral("PackSize"), QStringLiteral("Pack / Size"), 90, 450, 1080, 270, 8.5);
    fldNoUsage = &Text(QStringLiteral("fldNoUsage"), QString(), QStringLiteral("X"), 90, 990, 630, 900, 36);
    fldCode2 = &Code(QStringLiteral("fldCode2"), QStringLiteral("Code2"), 1980, kCode2Top, 1620, 270);
    fldRefID = &Text(QStringLiteral("fldRefID"), QStringLiteral("RefID"), QStringLiteral("ReferenceID"), 90, 270, 1710, 180, 9);
    for (reporting::TextBox *t : {fldNumber, fldRefID, fldPackSize, fldPrice, fldName}) t->SetCanGrow(true);
}

QStringList arProductCabinetLabel::FieldNames() const
{
    return {QStringLiteral("Name"), QStringLiteral("ItemID"), QStringLiteral("Code"), QStringLiteral("Price"),
            QStringLiteral("PackSize"), QStringLiteral("Code2"), QStringLiteral("RefID")};
}

void arProductCabinetLabel::FetchOwn(dao::Recordset &rs)
{
    // The name spans the label as it is, before its text is measured.
    if (LabelWidth > 0) fldName->SetWidth(std::max(0.0f, LabelWidth - 180));
    Fields(QStringLiteral("PackSize")) = vb::NzText(NullToBlank(rs.Fields(QStringLiteral("ReorderQty")).Value())) +
                                         QStringLiteral(" / ") +
                                         vb::NzText(NullToBlank(rs.Fields(QStringLiteral("ReorderUnit")).Value()));
}

QString arProductCabinetLabel::FieldCaption(const reporting::TextBox *box) const
{
    if (box == fldPackSize) return QStringLiteral("Pack / Size");
    if (box == fldNoUsage) return QStringLiteral("Colored Usage");
    return arLabelBase::FieldCaption(box);
}

void arProductCabinetLabel::MarkNoUsage(bool noUsage) { fldNoUsage->SetText(noUsage ? QStringLiteral("X") : QString()); }

void arProductCabinetLabel::Detail_BeforePrint()
{
    Attempt(
        [&] {
            // The name across the label's foot, as wide as the label less its edges; the left
            // column from the top down to the name; the mark under the codes, where the picture
            // leaves the right column free.
            constexpr double kEdge = 90, kFoot = 45;
            StartStacking();
            // The codes keep their places: a grown text of the left column moved them down with
            // what stands below it.
            fldCode->SetTop(kCodeTop);
            fldCode2->SetTop(kCode2Top);
            const double foot = Detail.Height() - kFoot;
            Stack({fldName}, std::max(kEdge, foot - fldName->Height()), foot);
            const double nameTop = fldName->Visible() ? fldName->Top() : foot;
            Stack({fldNumber, fldRefID, fldPackSize, fldPrice}, kEdge, nameTop);
            if (!fldNoUsage->Text().isEmpty()) {
                fldNoUsage->SetLeft(fldCode2->Left());
                Stack({fldNoUsage}, kCode2Top + fldCode2->Height() + kFoot, nameTop);
            }
        },
        [&](const QString &d) { Report(QStringLiteral("BeforePrint"), d); });
}

} // namespace tb
