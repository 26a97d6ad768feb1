#include "core/ModShellRoutines.h"
#include "db_tools/ModDBTools.h"
#include "platform/forms/Form.h"
#include "platform/forms/Prompts.h"
#include "platform/system/ProgramFolder.h"
#include "products/frmProductImport.h"
#include "shell/ModStartup.h"
#include "shell/frmMain.h"

#include <QApplication>
#include <QIcon>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tallybay"));
    QApplication::setQuitOnLastWindowClosed(false);   // the program ends through Terminate only
    // The program's icon from its first window on (the agreement may come before the main menu).
    QApplication::setWindowIcon(QIcon(tb::sys::ProgramFolder() + QStringLiteral("/Icon.bmp")));
    tb::forms::Prompts::Install();
    tb::AutoImportProductsHook = [](const QString &file) {
        auto *w = tb::forms::Forms::Get<tb::frmProductImport>();
        w->txtFilename->SetText(file);
        QCoreApplication::processEvents();
        return w->AutoImport(file);
    };
    if (!tb::SubMain()) return 0;
    if (tb::forms::MenuItem *m = tb::forms::Forms::Instance<tb::frmMain>()->Menu(QStringLiteral("mnuRestoreDB")))
        m->Click = [] { tb::mnuRestoreDB_Click(); };
    return app.exec();
}
