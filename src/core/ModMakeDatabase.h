#pragma once
// A new database: a copy of the empty template (strDBFile + "_empty") at the target path, with
// the lookup rows of a new database added on a connection of its own. A file at the path is
// replaced by the replace rule (zModSafeFile.h): it keeps its owner and permission bits.
#include <QString>

namespace tb {

// Closes the main database first (CloseDB); it stays closed afterwards. True when the copy was
// made and opened; a failure to add lookup rows is logged but still gives true.
bool MakeDatabase(const QString &targetPath);

} // namespace tb
