/*
 * Reads and checks the handheld's settings table, saves single settings back to it and decides
 * from the reported version whether the handheld program needs an update. UploadSettings opens the
 * table and lets ReadSettings walk its records, which leaves the version, a finished flag and an
 * error count in the three globals. A count above zero makes UploadSettings delete the table, and
 * SaveHandheldSetting creates it anew when it finds none or an empty one. HandheldProgramUpdateDue
 * relies on those globals, so it has an answer only after a completed upload.
 */
#include "conduit/modHandheldSettings.h"
#include "conduit/modCDKConversions.h"
#include "conduit/modConduitDB.h"
#include "conduit/modConduitGlobals.h"
#include "conduit/modConduitLog.h"
#include "conduit/modHandheldSchema.h"
#include "conduit/modHotSyncLog.h"
#include "core/zModGeneral.h"
#include "core/zModStatus.h"
#include "platform/dao/DaoError.h"
#include "platform/hotsync/HotSyncDB.h"
#include "platform/vb/CodePage1252.h"
#include "platform/vb/ErrorText.h"
#include "platform/vb/VbDate.h"
#include "platform/vb/VbError.h"
#include "platform/vb/VbStrings.h"
#include <cmath>
#include <exception>
#include <limits>
#include <memory>
#include <optional>

namespace tb {

QString strPRCVersion;
// Set once ReadSettings has walked the whole table. An invalid date does not prevent it, an error
// that ends the reading does.
bool blnSettingsRead = false;
// Also counts a missing, empty, damaged or refused table, not just bad values. UploadSettings
// deletes the table when it is above zero.
int32_t lngSettingErrors = 0;

namespace {

const QString kSettingTable = QStringLiteral("Ze18Setting");

// The lowest handheld program version that needs no update.
constexpr int kMinMajor = 5, kMinMinor = 0, kMinRevision = 1;

struct Failure {
    int32_t Number = 0;
    QString Description;
};

// Runs fn; any error becomes a Failure (number and description).
template <class F> bool Attempt(F &&fn, Failure &failure)
{
    // The two typed errors are caught ahead of std::exception so that their number survives for
    // the retry decision; other errors get number 0.
    try {
        fn();
        return true;
    } catch (const dao::Error &e) {
        failure = {e.Number, e.Description};
    } catch (const vb::Error &e) {
        failure = {e.Number, e.Description};
    } catch (const std::exception &e) {
        failure = {0, QString::fromLocal8Bit(e.what())};
    } catch (...) {
        failure = {0, QStringLiteral("unknown error")};
    }
    return false;
}

void DeleteSettingTable()
{
    // An error from the delete is swallowed, so callers may ask for it whether or not a table
    // exists.
    IgnoreErrors([] { ConduitHotSyncDB().Delete(kSettingTable); });
    ConduitLogExtended(QStringLiteral("Deleted PDA file ") + kSettingTable);
}

// The numeric value of a text as a 32-bit whole number (banker's rounding); beyond it Overflow.
int32_t WholeNumber(const QString &text)
{
    const double v = std::nearbyint(vb::Val(text));
    // Written as a negated range test so that a NaN, which fails both comparisons, also raises
    // Overflow. Halves round to the even number: 2.5 gives 2, 3.5 gives 4.
    if (!(v >= double(std::numeric_limits<int32_t>::min()) && v <= double(std::numeric_limits<int32_t>::max())))
        throw vb::Error(vb::errOverflow, QStringLiteral("Overflow"));
    return int32_t(v);
}

// One version part as a 16-bit whole number; nullopt when it does not fit.
std::optional<int> VersionPart(const QString &token)
{
    const double v = std::nearbyint(vb::Val(token));
    // The test follows the rounding: 32767.4 still fits as 32767, while 32768 gives nullopt. Text
    // without a number counts as 0.
    if (!(v >= -32768 && v <= 32767)) return std::nullopt;
    return int(v);
}

// The record in hand. The caller owns it, so its error line can name the setting at which
// ReadSettings failed.
struct SettingRead {
    QString Name, Value;
};

// The records of the table, checked one by one.
void ReadSettings(hotsync::RecordAdapter &adapter, SettingRead &current)
{
    const int32_t count = adapter.RecordCount();
    int32_t read = 0;
    // Each attempt starts again at the first record, since UploadSettings calls this anew after an
    // error that may be retried.
    adapter.Position(0);
    hotsync::AdapterRecord record;
    adapter.ReadNext(record);
    ConduitLogExtended(QString::number(count) + QStringLiteral(" records on PDA"));
    SetStatusProgressRange(0, count);
    for (;;) {
        if (adapter.AtEnd()) break;
        // Shared by both calls: reading the name moves it on to where the value begins. The name
        // is upper-cased because the comparisons below are exact.
        int32_t at = 0;
        current.Name = vb::UCase(vb::Trim(BytesToString(record.Data, at)));
        current.Value = vb::Trim(BytesToString(record.Data, at));
        const QString &name = current.Name;
        const QString &value = current.Value;
        AppendUserLog(QStringLiteral("Processing Setting: ") + name + QStringLiteral(" - ") + value);
        if (name == QLatin1String("LASTRUN") || name == QLatin1String("PRCRELEASE")) {
            QDateTime date;
            if (!vb::ParseDateText(value, &date)) {
                ConduitLogError(QStringLiteral("Invalid date for Setting: ") + name + QStringLiteral(" - ") + value);
                // A bad date is only counted and the reading goes on, but the count costs the
                // handheld its table at the end of UploadSettings.
                ++lngSettingErrors;
            }
        } else if (name == QLatin1String("PRCVERSION")) {
            // Kept as text; HandheldProgramUpdateDue splits it. If the name occurs twice, the
            // later record wins.
            strPRCVersion = value;
        } else if (name == QLatin1String("BOOSTERMAJOR") || name == QLatin1String("BOOSTERMINOR") ||
                   name == QLatin1String("BOOSTERREVISION")) {
            // Called only for its Overflow error, which ends the reading: 3000000000 fails, while
            // text without a number passes as 0.
            WholeNumber(value);
        } else if (name == QLatin1String("DEVICENAME") || name == QLatin1String("SYNCSTART") || name == QLatin1String("SYNCEND") ||
                   name == QLatin1String("SYNCERRORS")) {
            // Known; nothing to check.
        } else {
            ConduitLogExtended(QStringLiteral("Unknown setting: ") + name + QStringLiteral(" - ") + value);
        }
        ++read;
        SetStatusProgress(read);
        // Cleared so that a failure of the next read is not reported under this record's name. The
        // references name and value are empty from here on.
        current = SettingRead();
        // The count taken at the start bounds the loop as well, so no read is tried after the last
        // counted record.
        if (adapter.AtEnd() || read == count) break;
        adapter.ReadNext(record);
    }
    HotSyncLogStatus(QStringLiteral("Finished syncing ") + kSettingTable + QStringLiteral(" (") + QString::number(read) +
                     QStringLiteral(" records synced)"));
    blnSettingsRead = true;
}

} // namespace

// Needed before another UploadSettings, which adds to the error count but never zeroes it: a count
// left over would delete a table that was read without error.
void ResetHandheldSettingsState()
{
    strPRCVersion.clear();
    blnSettingsRead = false;
    lngSettingErrors = 0;
}

// Packs the four characters into one number, the first in the highest byte: "ABCD" gives
// 0x41424344. Another length, or a character with no Windows-1252 byte, gives 0.
int32_t CreatorIDToLong(const QString &creatorID)
{
    if (creatorID.size() != 4) return 0;
    uint32_t value = 0;
    for (const QChar c : creatorID) {
        const int byte = vb::UnicodeToWindows1252(c.unicode());
        if (byte < 0) return 0;
        value = value << 8 | uint32_t(byte);
    }
    // The shifts are done unsigned; a first byte of 0x80 or more makes the result negative.
    return int32_t(value);
}

void UploadSettings()
{
    ConduitLogExtended(QStringLiteral("Staring sync: ") + kSettingTable);
    std::unique_ptr<hotsync::RecordAdapter> adapter;
    Failure failure;
    SettingRead current;
    bool damaged = false;
    bool refused = false;
    try {
        adapter = ConduitHotSyncDB().Open(kSettingTable);
    } catch (const hotsync::FormatError &e) {
        // A damaged table is no new handheld: it fails the reading, and is made anew.
        failure = {e.Number, e.Description};
        damaged = true;
    } catch (const hotsync::RefusedFile &) {
        // Reported by the handheld as it refused it; a link or folder is never read or replaced.
        refused = true;
    } catch (...) {
        // Any other failure to open it leaves no table to read: below, a new handheld.
    }
    if (refused) {
        ++lngSettingErrors;
    } else if (damaged) {
        // The two empty parts at the end stand where the reading error below puts the setting's
        // name and value, so both lines have the same shape.
        HotSyncLogError(QStringLiteral("Error syncing ") + kSettingTable + QStringLiteral(" - ") + failure.Description +
                        QStringLiteral(" -  - "));
        ++lngSettingErrors;
    } else if (!adapter) {
        ConduitLogExtended(QStringLiteral("PDA file ") + kSettingTable + QStringLiteral(" is missing - new PDA sync"));
        ++lngSettingErrors;
    } else if (adapter->RecordCount() < 1) {
        ConduitLogExtended(QStringLiteral("PDA file ") + kSettingTable + QStringLiteral(" exists but is empty - new PDA sync"));
        ++lngSettingErrors;
    } else {
        for (;;) {
            // A true answer from ConduitDBErrorHandler runs the whole reading again; otherwise the
            // failure is logged, counted and final.
            if (Attempt([&] { ReadSettings(*adapter, current); }, failure)) break;
            // Decoding and conversion errors are answered at once: no wait cures them.
            if (ConduitDBErrorHandler(failure.Number, failure.Description)) continue;
            HotSyncLogError(QStringLiteral("Error syncing ") + kSettingTable + QStringLiteral(" - ") + failure.Description +
                            QStringLiteral(" - ") + current.Name + QStringLiteral(" - ") + current.Value);
            ++lngSettingErrors;
            break;
        }
    }
    adapter.reset();     // read only: the handheld's table stays as it was
    // Runs after the adapter has been released, so the table is no longer held open by this
    // routine when it is deleted.
    if (lngSettingErrors > 0) DeleteSettingTable();
    ResetStatusProgress();
}

// Rewrites the record of that name or adds one, creating the table first where needed. An error is
// logged and not passed on, so the caller does not learn of it.
void SaveHandheldSetting(const QString &itemName, const QString &itemValue)
{
    const QString name = vb::UCase(vb::Trim(itemName));
    const QString value = vb::Trim(itemValue);
    ConduitLogExtended(QStringLiteral("Saving setting to table ") + kSettingTable + QStringLiteral(" - ") + name + QStringLiteral(" = ") + value);
    Failure failure;
    const bool saved = Attempt(
        [&] {
            std::unique_ptr<hotsync::RecordAdapter> adapter;
            IgnoreErrors([&] { adapter = ConduitHotSyncDB().Open(kSettingTable); });
            bool create = !adapter;
            if (adapter && adapter->RecordCount() == 0) {
                ConduitLogExtended(QStringLiteral("PDA file ") + kSettingTable + QStringLiteral(" exists but is empty"));
                create = true;
            } else if (adapter) {
                // The result is dropped: parsing serves as a check, and a schema block with an
                // offset outside its bounds raises and ends the save before anything is written.
                ParseAppInfo(adapter->ReadAppInfo());
            }
            if (create) {
                // Lets go of the empty table before it is deleted and created under the same name.
                adapter.reset();
                DeleteSettingTable();
                ConduitLogExtended(QStringLiteral("Creating ") + kSettingTable + QStringLiteral(" file"));
                adapter = ConduitHotSyncDB().Create(kSettingTable);
                HandheldTableInfo info;
                info.TableName = kSettingTable;
                info.FieldDefs = {{QStringLiteral("ItemName"), hhString}, {QStringLiteral("ItemValue"), hhString}};
                adapter->WriteAppInfo(BuildAppInfo(info));
                adapter->WriteSortInfo(BuildSortInfo({}));
                ConduitLogExtended(QStringLiteral("PDA file ") + kSettingTable + QStringLiteral(" created"));
            }

            // Holds a copy of the matching record, because the one being read goes out of scope
            // before the write below.
            std::optional<hotsync::AdapterRecord> found;
            const int32_t count = adapter->RecordCount();
            if (count > 0) {
                adapter->Position(0);
                hotsync::AdapterRecord record;
                adapter->ReadNext(record);
                int32_t looked = 0;
                for (;;) {
                    if (adapter->AtEnd()) break;
                    int32_t at = 0;
                    // Only the name is decoded here. The first match ends the search, so a later
                    // duplicate stays as it is.
                    if (vb::UCase(vb::Trim(BytesToString(record.Data, at))) == name) {
                        found = record;
                        break;
                    }
                    if (++looked == count || adapter->AtEnd()) break;
                    adapter->ReadNext(record);
                }
            }

            QByteArray data;
            int32_t at = 0;
            StringToBytes(data, at, name);
            StringToBytes(data, at, value);
            // A match keeps its ID, attributes and category and only its data changes; without one
            // all three are passed as 0.
            if (found) adapter->Write(found->RecordID, found->Attributes, found->Category, data);
            else adapter->Write(0, 0, 0, data);
            adapter->WriteSortInfo(BuildSortInfo({}));
            // Closed inside the attempt, so that an error in closing is reported as a failed save
            // too.
            adapter->Close();
        },
        failure);
    if (!saved)
        HotSyncLogError(QStringLiteral("Error saving setting to ") + kSettingTable + QStringLiteral(" - ") + failure.Description +
                        QStringLiteral(" - ") + name + QStringLiteral(" = ") + value);
}

// The first part that differs from the minimum decides. Against 5.0.1, version 4.9.9 is due by its
// major part and 5.0.0 by its revision, while 5.1.0 is not due because its minor part is higher.
bool HandheldProgramUpdateDue()
{
    // Parts that do not fit come back empty instead of raising. The test below must therefore
    // check all three before it looks at the value of major.
    const std::optional<int> major = VersionPart(GetToken(strPRCVersion, QStringLiteral("."), 1));
    const std::optional<int> minor = VersionPart(GetToken(strPRCVersion, QStringLiteral("."), 2));
    const std::optional<int> revision = VersionPart(GetToken(strPRCVersion, QStringLiteral("."), 3));
    // A part beyond 16 bits is no version the handheld program reports: the check is skipped.
    if (strPRCVersion.isEmpty() || !blnSettingsRead || !major || !minor || !revision || *major < 1) {
        ConduitLogExtended(QStringLiteral("Setting info not available from PDA. Main PRC update check skipped"));
        return false;
    }
    ConduitLogExtended(QStringLiteral("Main PRC Version on PDA: ") + QString::number(*major) + QLatin1Char('.') +
                       QString::number(*minor) + QLatin1Char('.') + QString::number(*revision));
    ConduitLogExtended(QStringLiteral("Minimum Main PRC Version: ") + QString::number(kMinMajor) + QLatin1Char('.') +
                       QString::number(kMinMinor) + QLatin1Char('.') + QString::number(kMinRevision));
    if (*major != kMinMajor) return *major < kMinMajor;
    if (*minor != kMinMinor) return *minor < kMinMinor;
    return *revision < kMinRevision;
}

} // namespace tb
