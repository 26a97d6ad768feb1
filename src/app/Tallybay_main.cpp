#include <QApplication>
#include <QMainWindow>
#include <QMdiArea>

// Start-up grows into the full sequence as the subsystems land; for now the bare main window.
int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tallybay"));
    QMainWindow main;
    main.setWindowTitle(QStringLiteral("Tallybay"));
    main.setCentralWidget(new QMdiArea(&main));
    main.resize(1024, 768);
    main.show();
    return app.exec();
}
