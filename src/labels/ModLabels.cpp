/*
 * Locates the label stock catalogue, converts Windows colours and registers the label windows by
 * name, taking the set-up windows from one list.
 */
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
    // Compares names itself because a case-sensitive file system would not find "support.mdb"
    // under the other spelling.
    for (const QString &f : folder.entryList(QDir::Files))
        if (f.compare(name, Qt::CaseInsensitive) == 0) return folder.filePath(f);
    return strAppPath + name;
}

// Red is the lowest byte: 0x00FF8000 gives red 0, green 128, blue 255.
QColor WindowsRGB(unsigned long bgr) { return QColor(int(bgr & 0xFF), int((bgr >> 8) & 0xFF), int((bgr >> 16) & 0xFF)); }

namespace {
template <class W> void RegisterWindow(const QString &window) { forms::Forms::Register<W>(window); }
} // namespace

const std::vector<LabelSetup> &LabelSetups()
{
    // Built on the first call and kept, so the returned reference stays valid.
    static const std::vector<LabelSetup> setups{
        {QStringLiteral("frmLabelSetup"), QStringLiteral("ProductLabel"), &RegisterWindow<frmLabelSetup>},
        {QStringLiteral("frmLabelCabinetSetup"), QStringLiteral("ProductCabinetLabel"), &RegisterWindow<frmLabelCabinetSetup>},
    };
    return setups;
}

void RegisterLabelWindows()
{
    RegisterWindow<frmLabelType>(QStringLiteral("frmLabelType"));
    for (const LabelSetup &s : LabelSetups()) s.Register(s.Window);
}

} // namespace tb
