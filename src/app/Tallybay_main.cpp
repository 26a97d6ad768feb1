#include "platform/vb/NumberText.h"
#include "platform/vb/VbDate.h"
#include "platform/forms/ControlMap.h"
#include "platform/forms/Prompts.h"
#include "platform/system/ProgramFolder.h"
#include "shell/ModStartup.h"

#include <QApplication>
#include <QIcon>

int main(int argc, char *argv[])
{
    tb::vb::PinLocalTimeZone();
    QApplication app(argc, argv);
    tb::vb::FixNumericLocale();   // the toolkit has just set the locale from the environment
    QApplication::setApplicationName(QStringLiteral("Tallybay"));
    QApplication::setQuitOnLastWindowClosed(false);   // the program ends through Terminate only
    // The program's icon from its first window on (the agreement may come before the main menu).
    QApplication::setWindowIcon(QIcon(tb::sys::ProgramFolder() + QStringLiteral("/Icon.bmp")));
    tb::forms::Prompts::Install();
    tb::forms::InstallControlMapIfAsked();   // a test aid; nothing without TB_CONTROL_MAP
    if (!tb::SubMain()) return 0;
    tb::forms::MarkControlMapStarted();
    return app.exec();
}
