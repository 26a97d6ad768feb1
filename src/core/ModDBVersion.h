#pragma once
// The database's schema version: the version row of the program database and of the empty
// template it is checked against at every open.
#include <cstdint>

namespace tb {

// Set by OpenDB's version check: the open database's version and the template's (0 = unreadable).
extern int32_t lngDBVersion;
extern int32_t lngEmptyDBVersion;

// The open database's version; opens it without the check when needed; a missing or non-positive
// version row is set to 1. 0 on failure.
// failure, when given, receives the number of the error that made it give 0 (0 on success): the
// version check tells another workstation's lock (3260) from a database that cannot be read.
int32_t GetDBVersion(int32_t *failure = nullptr);
// The template's version; 0 when it is missing, has no row, holds 0 or less or cannot be read.
int32_t GetEmptyDBVersion();

} // namespace tb
