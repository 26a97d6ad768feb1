/*
 * Keeps registry-like values in a QSettings store, where a value's key is the root's name, the
 * folded subkey and the value name joined by "/". Reads and writes build that path with the same
 * helper, so they meet at the same entry. Both save functions create the key's marker before they
 * write the value.
 */
#include "platform/system/zModRegistry.h"
#include <QSettings>
#include <memory>

namespace tb {
namespace {
QString g_testFile;

// Each call opens a store of its own, so a changed test file takes effect at the next call, and
// the store's destructor writes out pending changes.
std::unique_ptr<QSettings> Store()
{
    if (!g_testFile.isEmpty())
        return std::make_unique<QSettings>(g_testFile, QSettings::IniFormat);
    return std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope,
                                       QStringLiteral("Tallybay"), QStringLiteral("Registry"));
}

QString RootName(uint32_t root)
{
    switch (root) {
    case HKEY_CLASSES_ROOT: return QStringLiteral("HKEY_CLASSES_ROOT");
    case HKEY_CURRENT_USER: return QStringLiteral("HKEY_CURRENT_USER");
    case HKEY_LOCAL_MACHINE: return QStringLiteral("HKEY_LOCAL_MACHINE");
    default: return QStringLiteral("HKEY_%1").arg(root, 8, 16, QLatin1Char('0'));
    }
}

// Registry paths use "\"; QSettings groups use "/". Key names compare without regard to case in
// the registry, so the group path is folded; value names keep their case for outside readers.
QString KeyPath(uint32_t root, const QString &subkey)
{
    QString s = subkey;
    s.replace(QLatin1Char('\\'), QLatin1Char('/'));
    while (s.startsWith(QLatin1Char('/'))) s.remove(0, 1);
    while (s.endsWith(QLatin1Char('/'))) s.chop(1);
    // For HKEY_CURRENT_USER, "\Software\Demo\" becomes "HKEY_CURRENT_USER/SOFTWARE/DEMO".
    return RootName(root) + QLatin1Char('/') + s.toUpper();
}

const QString kDwordPrefix = QStringLiteral("dword:");
const QString kKeyMarker = QStringLiteral(".key");
} // namespace

void SetRegistryFileForTests(const QString &iniPath) { g_testFile = iniPath; }

bool RegistryValueExists(uint32_t root, const QString &subkey, const QString &name)
{
    auto s = Store();
    return s->contains(KeyPath(root, subkey) + QLatin1Char('/') + name);
}

void RegistryCreateKey(uint32_t root, const QString &subkey)
{
    auto s = Store();
    const QString marker = KeyPath(root, subkey) + QLatin1Char('/') + kKeyMarker;
    // The marker gives a key without values an entry in the store; an existing one is not written
    // again.
    if (!s->contains(marker)) s->setValue(marker, QString());
}

QString RegistryGetString(uint32_t root, const QString &subkey, const QString &name, const QString &defaultValue)
{
    auto s = Store();
    const QString path = KeyPath(root, subkey) + QLatin1Char('/') + name;
    if (!s->contains(path)) return defaultValue;
    const QString v = s->value(path).toString();
    if (v.startsWith(kDwordPrefix)) return defaultValue;
    // Text ends at the first NUL, so "ab", NUL, "cd" reads as "ab".
    const qsizetype nul = v.indexOf(QChar(0));
    return nul >= 0 ? v.left(nul) : v;
}

void RegistrySaveString(uint32_t root, const QString &subkey, const QString &name, const QString &value)
{
    RegistryCreateKey(root, subkey);
    Store()->setValue(KeyPath(root, subkey) + QLatin1Char('/') + name, value);
}

void RegistrySaveLong(uint32_t root, const QString &subkey, const QString &name, int32_t value)
{
    RegistryCreateKey(root, subkey);
    // The unsigned cast keeps negative numbers at eight digits: 10 is stored as "dword:0000000a"
    // and -1 as "dword:ffffffff".
    Store()->setValue(KeyPath(root, subkey) + QLatin1Char('/') + name,
                      QString(kDwordPrefix + QStringLiteral("%1").arg(static_cast<uint32_t>(value), 8, 16, QLatin1Char('0'))));
}

} // namespace tb
