#pragma once
// What the label windows and layouts share: the record set of the products to print, the label
// stock catalogue beside the program, and the registration of the label windows by name.
#include "platform/dao/Recordset.h"
#include <QColor>
#include <QString>
#include <vector>

namespace tb {

// The products marked for printing, in product ID order: opened by a set-up window's preview,
// read one label at a time by the layouts, closed when the set-up window unloads.
extern dao::Recordset rsLabels;

// The catalogue "Support.MDB" in the program folder, its name found without regard to letter case;
// the program folder + "Support.MDB" when no such file is there.
QString SupportCatalogPath();

// The Windows colour number 0x00BBGGRR as a colour.
QColor WindowsRGB(unsigned long bgr);

// The label set-up windows, each with the label type it is opened with; every label layout is
// printed from one of them. RegisterLabelWindows registers them from this list, so a new kind of
// label is added here once and every walk over the label layouts reaches it without naming it.
struct LabelSetup {
    QString Window;
    QString LabelType;
    void (*Register)(const QString &window);
};
const std::vector<LabelSetup> &LabelSetups();

void RegisterLabelWindows();

} // namespace tb
