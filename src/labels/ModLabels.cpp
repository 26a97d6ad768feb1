#include "labels/ModLabels.h"

#include "core/ModSettings.h"
#include "labels/frmLabelCabinetSetup.h"
#include "labels/frmLabelSetup.h"
#include "labels/frmLabelType.h"
#include "platform/forms/Form.h"

#include <QColor>
#include <QDir>

namespace tb {

dao::Recordset rsLabels;

QString SupportCatalogPath()
{
    const QString name = QStringLiteral("Support.MDB");
    const QDir folder(strAppPath);
    for (const QString &f : folder.entryList(QDir::Files))
        if (f.compare(name, Qt::CaseInsensitive) == 0) return folder.filePath(f);
    return strAppPath + name;
}

QColor WindowsRGB(unsigned long bgr) { return QColor(int(bgr & 0xFF), int((bgr >> 8) & 0xFF), int((bgr >> 16) & 0xFF)); }

void RegisterLabelWindows()
{
    using forms::Forms;
    Forms::Register<frmLabelType>(QStringLiteral("frmLabelType"));
    Forms::Register<frmLabelSetup>(QStringLiteral("frmLabelSetup"));
    Forms::Register<frmLabelCabinetSetup>(QStringLiteral("frmLabelCabinetSetup"));
}

} // namespace tb
