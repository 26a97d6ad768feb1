/*
 * Packs files into one archive database and takes such archives apart again. Create must come
 * first, since it resets everything that Option and Add collect; Build then reads the queued files
 * and writes the result in one step. On the way back, ReadArchive loads the file and
 * ArchiveEntries splits its records, applying the same name rules as Build. Names and info lines
 * are stored as Windows-1252 text.
 */
#include "platform/hotsync/ArchiveBuilder.h"
#include "platform/hotsync/SyncNames.h"
#include "platform/system/Clock.h"
#include "platform/vb/CodePage1252.h"
#include <QFile>
#include <QFileInfo>
#include <QSet>

namespace tb::hotsync {

// Replaces the info lines and empties the file queue, so one builder can make several archives in
// turn, but an Option or Add made before this call is lost.
void ArchiveBuilder::Create(const QString &path, const QString &processor, const QString &name, const QString &version,
                            const QString &kind)
{
    path_ = path;
    name_ = name;
    info_ = {{QStringLiteral("name"), name},
             {QStringLiteral("processor"), processor},
             {QStringLiteral("version"), version},
             {QStringLiteral("kind"), kind}};
    files_.clear();
}

// Lines are appended in call order and a repeated key is not merged, so both lines reach the
// archive.
void ArchiveBuilder::Option(const QString &key, const QString &value) { info_.push_back({key, value}); }

// Only the path is kept. The file is opened in Build, so it must still be there then, with the
// content it has at that time.
void ArchiveBuilder::Add(const QString &path, const QString &) { files_ << path; }

void ArchiveBuilder::Build()
{
    // An empty path means that Create has not been called, or was given no path.
    if (path_.isEmpty()) throw vb::Error(vb::errInvalidCall, QStringLiteral("Invalid procedure call or argument: no archive created"));
    PdbFile pdb;
    pdb.Name = vb::ToWindows1252(name_);
    pdb.Type = kArchiveType;
    pdb.Creator = kArchiveCreator;
    pdb.CreationDate = pdb.ModificationDate = PdbSeconds(sys::Now());
    QByteArray info;
    for (const auto &[key, value] : info_) info += vb::ToWindows1252(key + QLatin1Char('=') + value) + '\n';
    pdb.AppInfo = info;
    QSet<QString> names;
    for (const QString &path : files_) {
        const QString name = QFileInfo(path).fileName();
        // Only the file name is stored, not its folder, so a/x.dat and b/x.dat clash and raise.
        // Names are compared with regard to case.
        if (!IsPlainFileName(name) || names.contains(name))
            throw vb::Error(vb::errInvalidCall, QStringLiteral("Invalid procedure call or argument: file ") + path);
        names.insert(name);
        QFile f(path);
        if (!f.exists()) throw vb::Error(vb::errFileNotFound, QStringLiteral("File not found: ") + path);
        if (!f.open(QIODevice::ReadOnly)) throw vb::Error(vb::errPathFileAccess, QStringLiteral("Path/File access error: ") + path);
        PdbRecord r;
        r.UniqueID = uint32_t(pdb.Records.size() + 1);
        // The zero byte ends the name, and the file's bytes follow unchanged, zeros included.
        r.Data = vb::ToWindows1252(name) + '\0' + f.readAll();
        pdb.Records.push_back(std::move(r));
    }
    // IDs count from 1 and the seed is the next free one: three files get 1, 2 and 3, and the seed
    // is 4.
    pdb.UniqueIDSeed = uint32_t(pdb.Records.size() + 1);
    // Writing comes last, so an error with any queued file is raised before the target path is
    // touched.
    WritePdbFile(path_, pdb);
}

std::vector<ArchiveEntry> ArchiveEntries(const PdbFile &archive, const QString &fileName)
{
    // Checked here as well because a caller can pass in a PdbFile that didn't come through
    // ReadArchive. The fileName argument serves only the error texts.
    if (archive.Type != kArchiveType)
        throw FormatError(fileName, QStringLiteral("unexpected type \"%1\" (expected \"ASFX\")").arg(FourCCText(archive.Type)));
    std::vector<ArchiveEntry> entries;
    QSet<QString> names;
    for (size_t i = 0; i < archive.Records.size(); ++i) {
        const QByteArray &data = archive.Records[i].Data;
        // The first zero byte is the divider; later ones belong to the file. With "a.txt", a zero
        // and "hi", zero is 5, the name is the first 5 bytes and the content starts at 6. An empty
        // file gives an entry with no bytes.
        const qsizetype zero = data.indexOf('\0');
        if (zero < 0) throw FormatError(fileName, QStringLiteral("archive entry %1 has no file name").arg(i));
        ArchiveEntry e{vb::FromWindows1252(data.left(zero)), data.mid(zero + 1)};
        // One bad or repeated name rejects the whole archive; no partial list is returned.
        if (!IsPlainFileName(e.Name) || names.contains(e.Name))
            throw FormatError(fileName, QStringLiteral("archive entry %1 has the file name \"%2\"").arg(i).arg(e.Name));
        names.insert(e.Name);
        entries.push_back(std::move(e));
    }
    return entries;
}

std::vector<ArchiveEntry> ReadArchive(const QString &path) { return ArchiveEntries(ReadPdbFile(path, kArchiveType), path); }

std::vector<std::pair<QString, QString>> ArchiveInfo(const PdbFile &archive)
{
    std::vector<std::pair<QString, QString>> info;
    for (const QByteArray &line : archive.AppInfo.split('\n')) {
        const qsizetype eq = line.indexOf('=');
        // The first "=" divides the line, so "opt=a=b" gives the value "a=b". Lines without "=" or
        // with an empty key are skipped, which also drops the empty piece after the last line
        // break.
        if (eq > 0) info.push_back({vb::FromWindows1252(line.left(eq)), vb::FromWindows1252(line.mid(eq + 1))});
    }
    return info;
}

} // namespace tb::hotsync
