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

// What reading the handheld's settings left for the run.
extern QString strPRCVersion;      // PRCVERSION as the handheld reported it; empty when not read
extern bool blnSettingsRead;       // the table was read to its end
extern int32_t lngSettingErrors;   // problems met while reading; above 0 the table is removed
void ResetHandheldSettingsState();

// Reads the handheld's Ze18Setting (name and value texts) and checks what it knows. A table that
// is missing, empty, damaged or holds a bad value is removed from the handheld, so that the next
// SaveHandheldSetting makes it anew; a table read without problems stays as it is.
void UploadSettings();
// Stores the item under its upper-case, trimmed name (replacing the record of that name), making
// the table when it is missing or empty. Failures give a HotSync error line; never raises.
void SaveHandheldSetting(const QString &name, const QString &value);
// True when the handheld program reported a version below 5.0.1; false (with a line) when the
// settings were not read or give no version.
bool HandheldProgramUpdateDue();

} // namespace tb
