#include "core/ModDBRestore.h"

#include "core/DatabaseClaim.h"
#include "core/ModDBFileLock.h"
#include "core/ModDBBackup.h"
#include "core/zModINI.h"
#include "core/ModDBLifecycle.h"
#include "core/ModSettings.h"
#include "core/zModGeneral.h"
#include "core/zModLog.h"
#include "core/zModSafeFile.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>

namespace tb {

QString RestoreWorkFile(const QString &target) { return ReplaceTarget(target) + QStringLiteral(".restoring"); }

QString DamagedBackupText(const QString &backup)
{
    if (!IsWholeProgramDatabase(backup))
        return QStringLiteral("it is not a whole ") + ProductName() +
               QStringLiteral(" database (it is empty, cut short or another program's file)");
    const QString pages = PageCheckProblems(backup, 1);
    if (!pages.isEmpty()) return QStringLiteral("it is damaged: the database engine's page check found \"") + pages + QStringLiteral("\"");
    const int32_t version = StoredVersion(backup);
    if (version <= 0) return QStringLiteral("it is damaged: its version row cannot be read");
    // The template's version, read quietly: a program without its template still restores.
    const int32_t program = FileExists(EmptyTemplatePath()) ? StoredVersion(EmptyTemplatePath()) : 0;
    if (program > 0 && version > program)
        return QStringLiteral("it was made by a newer version of ") + ProductName() + QStringLiteral(" (database version ") +
               QString::number(version) + QStringLiteral(", this program's ") + QString::number(program) + QStringLiteral(")");
    return QString();
}

bool RestoreBackupFile(const QString &backup, const QString &target, bool databaseTarget, QString &why,
                       RestoreRefusal *refusal, QString *savedCopy)
{
    auto refuse = [&](RestoreRefusal kind, const QString &text) {
        if (refusal) *refusal = kind;
        why = text;
        return false;
    };
    if (refusal) *refusal = RestoreRefusal::None;
    if (savedCopy) savedCopy->clear();
    if (databaseTarget) {
        const QString damaged = DamagedBackupText(backup);
        if (!damaged.isEmpty()) return refuse(RestoreRefusal::Damaged, damaged);
    }
    const QString file = ReplaceTarget(target);
    const QString notRegular = NotRegularFileText(file);
    if (!notRegular.isEmpty()) return refuse(RestoreRefusal::NotRegular, notRegular);
    const QString readOnly = ReadOnlyText(target);
    if (!readOnly.isEmpty()) return refuse(RestoreRefusal::NotWritable, readOnly);
    // A file that another workstation holds open is never replaced under it: that copy would go on
    // with the deleted file and lose what it saves. The same in-use test as the repair's.
    // The restore command claims the database before its window opens (DatabaseClaim.h); any
    // other file is held here for the replace.
    DBUseLock held;
    if (!DatabaseClaim::On(file) && !held.AcquireExclusive(file))
        return refuse(RestoreRefusal::InUse, FileInUseText(target) + QStringLiteral("  ") + InUseAdviceText(file));
    if (FileExists(file)) {
        // Settled before its copy is taken, so the copy holds what the file holds once its last
        // commit is undone, as the next open would see it.
        SettleJournal(file);
        QString copyWhy;
        const QString copy = BackupFileBeforeReplace(file, copyWhy);
        if (copy.isEmpty())
            return refuse(RestoreRefusal::Failed, QStringLiteral("the file could not be copied to the backup folder first - ") + copyWhy);
        LogHistory(QStringLiteral("The file ") + target + QStringLiteral(" was copied to ") + copy +
                   QStringLiteral(" before it is replaced by the restore"));
        if (savedCopy) *savedCopy = copy;
    }
    // The settings file is shared with the conduit's writes: its restore is one of its writers and
    // holds the same writer lock for the replace.
    SettingsWriteLock settingsWriter;
    if (file == ReplaceTarget(ResolveINIFile(QStringLiteral("-"))) &&
        !settingsWriter.Take(file, kSettingsLockWaitMs, &why))
        return refuse(RestoreRefusal::Failed, why);
    const QString work = RestoreWorkFile(target);
    if (!CopyFileDurably(backup, work, &why)) return refuse(RestoreRefusal::Failed, why);
    if (!ReplaceFileDurably(work, target, &why)) {
        if (FileExists(file)) KillFile(work);
        return refuse(RestoreRefusal::Failed, why);
    }
    return true;
}

const QString kDamagedBackupMark = QStringLiteral("DAMAGED - do not restore");
const QString kByteCopyMark = QStringLiteral("byte copy of a damaged database");

namespace {

// A copy of a database file ("*.mdb", "*.mdb_backup").
bool IsDatabaseCopyName(const QString &fileName) { return GetExtensionPart(fileName).toLower().startsWith(QLatin1String(".mdb")); }

const QString kDamagedNote = QStringLiteral(".tallybay-damaged");

// "<name>\t<size>\t<modified, ms since the epoch, UTC>": what tells this file from a later one of
// the same name.
QString NoteLine(const QFileInfo &f)
{
    return f.fileName() + QLatin1Char('\t') + QString::number(f.size()) + QLatin1Char('\t') +
           QString::number(f.lastModified().toMSecsSinceEpoch());
}

QStringList NoteLines()
{
    QFile f(DamagedBackupsNote());
    if (!f.open(QIODevice::ReadOnly)) return {};
    return QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

} // namespace

QString DamagedBackupsNote() { return zModGeneral::EnsureTrailing(strBackupFolder, QStringLiteral("/")) + kDamagedNote; }

BackupListing ListingOf(const QString &path)
{
    const QFileInfo f(path);
    if (f.fileName() == kDamagedNote || IsPartFileName(f.fileName()) || f.size() == 0) return BackupListing::Left;
    if (!IsDatabaseCopyName(f.fileName()) || IsWholeProgramDatabase(f.absoluteFilePath())) return BackupListing::Whole;
    return BackupListing::ByteCopy;
}

void RememberDamagedBackup(const QString &backup)
{
    const QFileInfo f(backup);
    if (!f.exists() || IsRememberedDamaged(backup)) return;
    // Lines of backups deleted since go with this write.
    QStringList lines;
    for (const QString &line : NoteLines())
        if (QFileInfo::exists(QFileInfo(DamagedBackupsNote()).absolutePath() + QLatin1Char('/') + line.section(QLatin1Char('\t'), 0, 0)))
            lines << line;
    lines << NoteLine(f);
    QString why;
    if (!WriteFileDurably(DamagedBackupsNote(), (lines.join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8(), &why))
        LogWarning(QStringLiteral("The damaged backup ") + backup + QStringLiteral(" could not be noted as damaged - ") + why);
}

bool IsRememberedDamaged(const QString &backup)
{
    const QFileInfo f(backup);
    return f.exists() && NoteLines().contains(NoteLine(f));
}

} // namespace tb
