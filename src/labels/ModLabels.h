#pragma once
// What the label windows and layouts share: the record set of the products to print, the label
// stock catalogue beside the program, and the registration of the label windows by name.
#include "platform/dao/Recordset.h"
#include <QColor>
#include <QString>

namespace tb {

// The products marked for printing, in product ID order: opened by a set-up window's preview,
// read one label at a time by the layouts, closed when the set-up window unloads.
extern dao::Recordset rsLabels;

// The catalogue "Support.MDB" in the program folder, its name found without regard to letter case;
// the program folder + "Support.MDB" when no such file is there.
QString SupportCatalogPath();

// The Windows colour number 0x00BBGGRR as a colour.
QColor WindowsRGB(unsigned long bgr);

void RegisterLabelWindows();

} // namespace tb
