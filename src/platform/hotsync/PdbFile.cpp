/*
 * Turns the bytes of a handheld database into a PdbFile and back. ReadPdbFile loads a file and
 * passes its bytes to ParsePdb; WritePdbFile takes the bytes from SerializePdb and puts them on
 * disk. A PdbFile holds contents but no offsets: the parser uses the offsets to cut out the blocks
 * and then drops them, and the serializer works them out afresh from the block sizes.
 */
#include "platform/hotsync/PdbFile.h"
#include "platform/system/FileReplace.h"
#include <QFile>
#include <QSet>
#include <cstring>

namespace tb::hotsync {
namespace {

const QDate kEpoch(1904, 1, 1);
constexpr int kNameField = 32;
constexpr int kGapBytes = 2;

// Does no bounds check: the caller must know that four bytes exist at `at`. Reading through
// uint8_t keeps a byte above 0x7F from being sign-extended over the higher ones.
uint32_t Get32(const QByteArray &b, qsizetype at)
{
    const auto *p = reinterpret_cast<const uint8_t *>(b.constData()) + at;
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | uint32_t(p[3]);
}
uint16_t Get16(const QByteArray &b, qsizetype at)
{
    const auto *p = reinterpret_cast<const uint8_t *>(b.constData()) + at;
    return uint16_t(p[0] << 8 | p[1]);
}

[[noreturn]] void Overflow(const QString &what) { throw vb::Error(vb::errOverflow, QStringLiteral("Overflow: ") + what); }

} // namespace

FormatError::FormatError(const QString &file, const QString &fault)
    : vb::Error(vb::errInvalidFileFormat, QStringLiteral("Invalid file format: ") + file + QStringLiteral(": ") + fault), File(file), Fault(fault)
{
}

uint32_t FourCC(const char (&text)[5])
{
    return uint32_t(uint8_t(text[0])) << 24 | uint32_t(uint8_t(text[1])) << 16 | uint32_t(uint8_t(text[2])) << 8 |
           uint32_t(uint8_t(text[3]));
}

QString FourCCText(uint32_t code)
{
    QString s;
    for (int shift = 24; shift >= 0; shift -= 8) s += QChar(char16_t((code >> shift) & 0xFF));
    return s;
}

uint32_t PdbSeconds(const QDateTime &when)
{
    // Date and time are counted apart, so no time zone or clock change enters the result:
    // 1904-01-02 00:01:00 gives 1 * 86400 + 60 = 86460. The sum is signed 64-bit so that both
    // range checks below see the true value.
    const qint64 secs = kEpoch.daysTo(when.date()) * 86400 + when.time().msecsSinceStartOfDay() / 1000;
    if (secs < 0) return 0;
    if (secs > qint64(UINT32_MAX)) return UINT32_MAX;
    return uint32_t(secs);
}

QDateTime PdbDate(uint32_t seconds)
{
    return QDateTime(kEpoch.addDays(seconds / 86400), QTime::fromMSecsSinceStartOfDay(int(seconds % 86400) * 1000));
}

uint32_t PdbFile::NextUniqueID() const
{
    // Starts at the seed, with 0 raised to 1 because 0 is no valid ID, and climbs past every ID in
    // use: seed 5 with records 3 and 9 gives 10, seed 20 with the same records gives 20. Nothing
    // is reserved, so a second call returns the same ID until a record takes it or the seed is
    // raised.
    uint32_t next = UniqueIDSeed == 0 ? 1 : UniqueIDSeed;
    for (const PdbRecord &r : Records)
        if (r.UniqueID >= next) next = r.UniqueID + 1;
    if (next > kPdbMaxUniqueID) Overflow(QStringLiteral("no unique record ID left"));
    return next;
}

PdbFile ParsePdb(const QByteArray &bytes, const QString &fileName, uint32_t expectType, uint32_t expectCreator)
{
    const qsizetype size = bytes.size();
    auto fault = [&](const QString &what) { return FormatError(fileName, what); };
    // Must come before the fixed-position reads below, which go up to the count in bytes 76 and
    // 77.
    if (size < kPdbHeaderSize)
        throw fault(QStringLiteral("the file is shorter than its %1-byte header (%2 bytes)").arg(kPdbHeaderSize).arg(size));

    PdbFile f;
    // Only the 32-byte field is searched, so a name has at most 31 bytes. Whatever follows the
    // first zero in the field is dropped.
    const qsizetype nameEnd = bytes.left(kNameField).indexOf('\0');
    if (nameEnd < 0) throw fault(QStringLiteral("the database name is not terminated"));
    f.Name = bytes.left(nameEnd);
    f.Attributes = Get16(bytes, 32);
    f.Version = Get16(bytes, 34);
    f.CreationDate = Get32(bytes, 36);
    f.ModificationDate = Get32(bytes, 40);
    f.BackupDate = Get32(bytes, 44);
    f.ModificationNumber = Get32(bytes, 48);
    const uint32_t appInfoAt = Get32(bytes, 52);
    const uint32_t sortInfoAt = Get32(bytes, 56);
    f.Type = Get32(bytes, 60);
    f.Creator = Get32(bytes, 64);
    f.UniqueIDSeed = Get32(bytes, 68);
    if (Get32(bytes, 72) != 0) throw fault(QStringLiteral("the record list is chained to another list"));
    const int count = Get16(bytes, 76);
    if (expectType != 0 && f.Type != expectType)
        throw fault(QStringLiteral("unexpected type \"%1\" (expected \"%2\")").arg(FourCCText(f.Type), FourCCText(expectType)));
    if (expectCreator != 0 && f.Creator != expectCreator)
        throw fault(QStringLiteral("unexpected creator \"%1\" (expected \"%2\")")
                        .arg(FourCCText(f.Creator), FourCCText(expectCreator)));

    // Checked before the loop so that every entry can be read without a further test. Three
    // records end the list at 78 + 3 * 8 = 102.
    const qsizetype listEnd = kPdbHeaderSize + qsizetype(count) * kPdbEntrySize;
    if (listEnd > size)
        throw fault(QStringLiteral("the list of %1 records runs past the end of the file (%2 bytes)").arg(count).arg(size));

    std::vector<qsizetype> offsets(static_cast<size_t>(count));
    QSet<uint32_t> ids;
    f.Records.resize(size_t(count));
    for (int i = 0; i < count; ++i) {
        const qsizetype entry = kPdbHeaderSize + qsizetype(i) * kPdbEntrySize;
        const qsizetype at = Get32(bytes, entry);
        // Offsets may repeat or equal the file size, which makes an empty record, but may not
        // fall. The lengths computed from them later therefore cannot be negative.
        if (at < listEnd) throw fault(QStringLiteral("record %1 starts inside the record list").arg(i));
        if (at > size) throw fault(QStringLiteral("record %1 starts past the end of the file (truncated)").arg(i));
        if (i > 0 && at < offsets[size_t(i - 1)])
            throw fault(QStringLiteral("record %1 starts before record %2").arg(i).arg(i - 1));
        offsets[size_t(i)] = at;
        PdbRecord &r = f.Records[size_t(i)];
        r.Attributes = uint8_t(bytes[entry + 4]);
        // The ID shares its four bytes with the attributes: 0x40000005 is attributes 0x40 and ID
        // 5.
        r.UniqueID = Get32(bytes, entry + 4) & 0xFFFFFF;
        if (ids.contains(r.UniqueID)) throw fault(QStringLiteral("unique ID %1 is used twice").arg(r.UniqueID));
        ids.insert(r.UniqueID);
    }
    // Without records the blocks may reach to the end of the file.
    const qsizetype dataStart = count > 0 ? offsets.front() : size;

    // The blocks lie between the record list and the first record, app-info before sort-info.
    auto checkBlock = [&](uint32_t at, const QString &name) {
        if (at != 0 && (qsizetype(at) < listEnd || qsizetype(at) > dataStart))
            throw fault(name + QStringLiteral(" block lies outside the space between the record list and the first record"));
    };
    checkBlock(appInfoAt, QStringLiteral("the app-info"));
    checkBlock(sortInfoAt, QStringLiteral("the sort-info"));
    if (appInfoAt != 0 && sortInfoAt != 0 && sortInfoAt < appInfoAt)
        throw fault(QStringLiteral("the sort-info block lies before the app-info block"));
    // No block length is stored, so app-info runs to sort-info, or to the first record when there
    // is no sort-info. With app-info at 88, no sort-info and the first record at 120, it has 32
    // bytes.
    if (appInfoAt != 0) f.AppInfo = bytes.mid(appInfoAt, (sortInfoAt != 0 ? qsizetype(sortInfoAt) : dataStart) - appInfoAt);
    if (sortInfoAt != 0) f.SortInfo = bytes.mid(sortInfoAt, dataStart - sortInfoAt);

    for (int i = 0; i < count; ++i) {
        const qsizetype at = offsets[size_t(i)];
        // A record ends where the next one starts, the last at the end of the file. Offsets 102,
        // 110 and 110 in a file of 130 bytes give lengths 8, 0 and 20.
        const qsizetype end = i + 1 < count ? offsets[size_t(i + 1)] : size;
        f.Records[size_t(i)].Data = bytes.mid(at, end - at);
    }
    return f;
}

PdbFile ReadPdbFile(const QString &path, uint32_t expectType, uint32_t expectCreator)
{
    QFile file(path);
    if (!file.exists()) throw vb::Error(vb::errFileNotFound, QStringLiteral("File not found: ") + path);
    if (!file.open(QIODevice::ReadOnly)) throw vb::Error(vb::errPathFileAccess, QStringLiteral("Path/File access error: ") + path);
    const QByteArray bytes = file.readAll();
    // readAll returns what it got even after a failure. Without this test a disk error would be
    // reported as a damaged database.
    if (file.error() != QFileDevice::NoError) throw vb::Error(vb::errPathFileAccess, QStringLiteral("Path/File access error: ") + path);
    return ParsePdb(bytes, path, expectType, expectCreator);
}

QByteArray SerializePdb(const PdbFile &f)
{
    if (f.Records.size() > size_t(kPdbMaxRecords)) Overflow(QStringLiteral("a handheld database holds at most 65535 records"));
    if (f.Name.size() > kPdbMaxNameBytes || f.Name.contains('\0'))
        Overflow(QStringLiteral("a handheld database name has at most 31 characters"));
    // IDs that rise from record to record (as a built list's do) are valid and distinct without a
    // set; any other list is checked record by record, the first bad one named.
    bool rising = true;
    uint32_t last = 0;
    for (const PdbRecord &r : f.Records) {
        // A list that does not rise is not yet an error. IDs 4, 1, 9 go on to the set below and
        // pass; 4, 1, 4 raise there on the third record.
        if (r.UniqueID == 0 || r.UniqueID > kPdbMaxUniqueID || r.UniqueID <= last) {
            rising = false;
            break;
        }
        last = r.UniqueID;
    }
    if (!rising) {
        QSet<uint32_t> ids;
        for (const PdbRecord &r : f.Records) {
            if (r.UniqueID == 0 || r.UniqueID > kPdbMaxUniqueID || ids.contains(r.UniqueID))
                Overflow(QStringLiteral("record unique ID %1").arg(r.UniqueID));
            ids.insert(r.UniqueID);
        }
    }
    const qsizetype count = qsizetype(f.Records.size());
    // The offset of the first byte after the gap, 78 + 2 * 8 + 2 = 96 for two records. It moves on
    // as the header and the entries are written, always naming where the next block will lie.
    qsizetype at = kPdbHeaderSize + count * kPdbEntrySize + kGapBytes;
    qsizetype total = at + f.AppInfo.size() + f.SortInfo.size();
    for (const PdbRecord &r : f.Records) total += r.Data.size();
    // Every offset is at most the total, so this check keeps the uint32_t casts of `at` below from
    // losing bits.
    if (total > qsizetype(UINT32_MAX)) Overflow(QStringLiteral("the file would exceed 4 GB"));

    // Written into a buffer of the file's size through a cursor: one allocation, and the records
    // copied in without QByteArray's general insert per record.
    QByteArray out(total, Qt::Uninitialized);
    char *p = out.data();
    const auto bytes = [&](const char *data, qsizetype size) {
        if (size > 0) std::memcpy(p, data, size_t(size));
        p += size;
    };
    const auto put32 = [&](uint32_t v) {
        *p++ = char(v >> 24);
        *p++ = char(v >> 16);
        *p++ = char(v >> 8);
        *p++ = char(v);
    };
    const auto put16 = [&](uint16_t v) {
        *p++ = char(v >> 8);
        *p++ = char(v);
    };
    bytes(f.Name.constData(), f.Name.size());
    // The name has at most 31 bytes, so at least one zero always closes it.
    std::memset(p, 0, size_t(kNameField - f.Name.size()));
    p += kNameField - f.Name.size();
    put16(f.Attributes);
    put16(f.Version);
    put32(f.CreationDate);
    put32(f.ModificationDate);
    put32(f.BackupDate);
    put32(f.ModificationNumber);
    put32(f.AppInfo.isEmpty() ? 0 : uint32_t(at));
    at += f.AppInfo.size();
    put32(f.SortInfo.isEmpty() ? 0 : uint32_t(at));
    at += f.SortInfo.size();
    put32(f.Type);
    put32(f.Creator);
    put32(f.UniqueIDSeed);
    put32(0);
    put16(uint16_t(count));
    // Must walk the records in the same order as the data loop below, or the offsets would name
    // the wrong data. Without blocks, two records of 10 and 5 bytes get offsets 96 and 106.
    for (const PdbRecord &r : f.Records) {
        put32(uint32_t(at));
        // The ID was checked to fit 24 bits, so it cannot spill into the attributes.
        put32(uint32_t(r.Attributes) << 24 | r.UniqueID);
        at += r.Data.size();
    }
    std::memset(p, 0, size_t(kGapBytes));
    p += kGapBytes;
    bytes(f.AppInfo.constData(), f.AppInfo.size());
    bytes(f.SortInfo.constData(), f.SortInfo.size());
    for (const PdbRecord &r : f.Records) bytes(r.Data.constData(), r.Data.size());
    Q_ASSERT(p == out.data() + out.size());
    return out;
}

void WritePdbFile(const QString &path, const PdbFile &f)
{
    // Serialized before the disk is touched, so contents that raise an overflow leave the existing
    // file as it was.
    const QByteArray bytes = SerializePdb(f);
    if (!sys::WriteWholeFile(path, bytes))
        throw vb::Error(vb::errPathFileAccess, QStringLiteral("Path/File access error: ") + path);
}

} // namespace tb::hotsync
