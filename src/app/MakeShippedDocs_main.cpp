// Build step: lays out the PDF documents that come with the program into the given folder.
#include "reports/ShippedDocuments.h"

#include <QGuiApplication>
#include <cstdio>

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() != 2) {
        std::fprintf(stderr, "usage: tb_make_shipped_docs <folder>\n");
        return 2;
    }
    if (!tb::WriteShippedDocuments(args[1])) {
        std::fprintf(stderr, "tb_make_shipped_docs: could not write the documents into %s\n", qPrintable(args[1]));
        return 1;
    }
    return 0;
}
