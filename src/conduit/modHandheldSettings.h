#pragma once
// The handheld's settings table and the creator ID of the handheld program.
#include <QString>
#include <cstdint>

namespace tb {

// The four-character creator ID packed big-endian into 32 bits, the first character in the most
// significant byte ("Ze18" -> 0x5A653138 = 1516581176; a first byte of 128 or more gives the
// negative number of that bit pattern). Any other length, or a character outside Windows-1252,
// gives 0.
int32_t CreatorIDToLong(const QString &creatorID);

// The handheld's settings table Ze18Setting: read at the start of a sync, one item stored under
// its upper-case name, and whether the handheld program is out of date. Until the settings table
// is handled these do nothing (and no update is due).
void UploadSettings();
void SaveHandheldSetting(const QString &name, const QString &value);
bool HandheldProgramUpdateDue();

} // namespace tb
