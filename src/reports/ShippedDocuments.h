#pragma once
// The PDF documents that come with the program: the sheet of quantity scan codes, the everyday
// instructions and the list of vehicle makes (opened from the report catalogue) and the two
// scanner set-up sheets (opened from the Tools menu). They are laid out on the report engine when
// the program is built and installed beside it.
#include <QString>
#include <QStringList>
#include <memory>

namespace tb {
namespace reporting { class Layout; }

// "Barcode Quantities", "Instructions", "List of Vehicles", "Program Scanner 5385",
// "Program Scanner 6000".
QStringList ShippedDocumentNames();
// The layout of one document, with its rows; nullptr for an unknown name.
std::unique_ptr<reporting::Layout> ShippedDocument(const QString &name);
// Writes "<name>.pdf" of every document into the folder; false when one could not be written.
bool WriteShippedDocuments(const QString &folder);

} // namespace tb
