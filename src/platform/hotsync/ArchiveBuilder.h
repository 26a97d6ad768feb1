#pragma once
// The installable handheld archive: a handheld database of type "ASFX" whose app-info block holds
// "key=value" lines (name, processor, version, kind and each option) and whose records hold one
// file each: the file name, a zero byte, the file's bytes. The sync unpacks it onto the handheld.
#include "platform/hotsync/PdbFile.h"
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <utility>
#include <vector>

namespace tb::hotsync {

inline const uint32_t kArchiveType = FourCC("ASFX");
inline const uint32_t kArchiveCreator = FourCC("TBsx");

struct ArchiveEntry {
    QString Name;
    QByteArray Bytes;
};

class ArchiveBuilder {
public:
    // Starts an archive at `path` with its name (at most 31 characters), processor, version and
    // kind; nothing is written until Build.
    void Create(const QString &path, const QString &processor, const QString &name, const QString &version,
                const QString &kind);
    void Option(const QString &key, const QString &value);
    // Queues a file; the second argument (a folder on the handheld) is not used.
    void Add(const QString &path, const QString &target = QString());
    // Writes the archive. Raises for a missing or unreadable file, a file name that is not plain,
    // or an archive that cannot be written (a failed build leaves no partial archive).
    void Build();

private:
    QString path_, name_;
    std::vector<std::pair<QString, QString>> info_;
    QStringList files_;
};

// The files of an archive, checked: each name must be a plain file name and appear once.
// Raises FormatError for anything else.
std::vector<ArchiveEntry> ArchiveEntries(const PdbFile &archive, const QString &fileName);
std::vector<ArchiveEntry> ReadArchive(const QString &path);
// The app-info lines of an archive as key/value pairs.
std::vector<std::pair<QString, QString>> ArchiveInfo(const PdbFile &archive);

} // namespace tb::hotsync
