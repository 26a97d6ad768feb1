#include "products/frmProductImport.h"

#include "core/zModGeneral.h"
#include "core/zModLog.h"

namespace tb {

using namespace forms;

frmProductImport::frmProductImport() : Form(QStringLiteral("frmProductImport")) { SetMDIChild(true); }

void frmProductImport::CreateControls()
{
    SetCaption(QStringLiteral("Import Products"));
    SetClientSize(9000, 1200);
    txtFilename = Add<TextBox>(QStringLiteral("txtFilename"));
    txtFilename->Move(120, 120, 8760, 315);
}

bool frmProductImport::AutoImport(const QString &fileName)
{
    if (fileName.trimmed().isEmpty()) {
        LogError(QStringLiteral("Unable to auto-import products - file name is blank"));
        return false;
    }
    if (!FileExists(fileName)) {
        LogError(QStringLiteral("Unable to auto-import products - file not found - ") + fileName);
        return false;
    }
    // The import grid is not part of this version: the file cannot be loaded into it.
    LogError(QStringLiteral("Unable to auto-import products - error loading grid from ") + fileName);
    return false;
}

} // namespace tb
