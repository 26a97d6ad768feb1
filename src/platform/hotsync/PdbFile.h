#pragma once
// The standard handheld database container (".pdb", also used for installable archives), read
// and written byte for byte. All numbers are big-endian:
//
//   0  name[32], zero-terminated          52  app-info block offset (0: none)
//  32  attributes (2)                     56  sort-info block offset (0: none)
//  34  version (2)                        60  type (4 characters)
//  36  creation date                      64  creator (4 characters)
//  40  modification date                  68  unique-ID seed
//  44  last backup date                   72  next record list (always 0: one list)
//  48  modification number                76  record count (2)
//
// then one 8-byte entry per record (data offset (4), attributes (1), unique ID (3)), two zero
// bytes, the app-info block, the sort-info block and the records' data, each running up to the
// next. Dates are seconds since 1904-01-01 00:00:00 on the calendar, without time zones.
//
// The reader trusts nothing in the file: every offset and count is checked before it is used,
// and a file that breaks the layout raises FormatError naming the file and the fault.
#include "platform/vb/VbError.h"
#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <cstdint>
#include <vector>

namespace tb::hotsync {

// A file that is not a well-formed handheld database: number 321 ("Invalid file format").
struct FormatError : vb::Error {
    QString File;
    QString Fault;
    FormatError(const QString &file, const QString &fault);
};

constexpr int kPdbHeaderSize = 78;
constexpr int kPdbEntrySize = 8;
constexpr int kPdbMaxRecords = 65535;          // the count is 16 bits
constexpr uint32_t kPdbMaxUniqueID = 0xFFFFFF; // unique IDs are 24 bits
constexpr int kPdbMaxNameBytes = 31;

// Record attribute bits above the category (the low four bits).
constexpr uint8_t kRecordCategoryMask = 0x0F;

// "DATA" -> 0x44415441. Only the Latin-1 byte of each of the four characters counts.
uint32_t FourCC(const char (&text)[5]);
QString FourCCText(uint32_t code);

// Seconds since 1904-01-01 00:00:00 of a calendar date and time, and back. Moments before 1904
// give 0, after 2040-02-06 06:28:15 the largest count.
uint32_t PdbSeconds(const QDateTime &when);
QDateTime PdbDate(uint32_t seconds);

struct PdbRecord {
    uint8_t Attributes = 0;        // flags in the high four bits, the category in the low four
    uint32_t UniqueID = 0;         // 1 .. 0xFFFFFF, unique in the file
    QByteArray Data;
};

struct PdbFile {
    QByteArray Name;               // the database name's bytes, without the closing zero
    uint16_t Attributes = 0;
    uint16_t Version = 0;
    uint32_t CreationDate = 0;
    uint32_t ModificationDate = 0;
    uint32_t BackupDate = 0;
    uint32_t ModificationNumber = 0;
    uint32_t Type = 0;
    uint32_t Creator = 0;
    uint32_t UniqueIDSeed = 0;
    QByteArray AppInfo;            // empty: no block
    QByteArray SortInfo;
    std::vector<PdbRecord> Records;

    // The lowest unique ID above every one in use; raises (overflow) when the 24 bits run out.
    uint32_t NextUniqueID() const;
};

// Reads a file from its bytes. `fileName` only names the file in errors. A non-zero expected
// type or creator must match.
PdbFile ParsePdb(const QByteArray &bytes, const QString &fileName, uint32_t expectType = 0, uint32_t expectCreator = 0);
// Reads a file from disk: 53 when it is missing, 75 when it cannot be read, else as ParsePdb.
PdbFile ReadPdbFile(const QString &path, uint32_t expectType = 0, uint32_t expectCreator = 0);

// The file's bytes. Raises vb::Error (overflow) for more than 65535 records, a name longer than
// 31 bytes or holding a zero byte, a unique ID outside 1..0xFFFFFF or used twice.
QByteArray SerializePdb(const PdbFile &file);
// Writes the file through a temporary file renamed over the old one, so a failure leaves the
// old file whole. Raises 75 ("Path/File access error") when it cannot be written.
void WritePdbFile(const QString &path, const PdbFile &file);

} // namespace tb::hotsync
