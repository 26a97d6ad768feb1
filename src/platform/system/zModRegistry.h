#pragma once
// Registry values for outside tools. On Linux there is no registry: the values live in a QSettings
// store in its native format (an INI file in the user's config folder; the registry on Windows),
// one group per root key and subkey path. Whole numbers are kept as "dword:XXXXXXXX" so that a
// text read of a number value gives the default, as a REG_SZ read of a REG_DWORD does.
#include <QString>
#include <cstdint>

namespace tb {

enum RegistryRoot : uint32_t {
    HKEY_CLASSES_ROOT = 0x80000000u, HKEY_CURRENT_USER = 0x80000001u, HKEY_LOCAL_MACHINE = 0x80000002u,
};

bool RegistryValueExists(uint32_t root, const QString &subkey, const QString &name);
void RegistryCreateKey(uint32_t root, const QString &subkey);
QString RegistryGetString(uint32_t root, const QString &subkey, const QString &name, const QString &defaultValue);
void RegistrySaveString(uint32_t root, const QString &subkey, const QString &name, const QString &value);
void RegistrySaveLong(uint32_t root, const QString &subkey, const QString &name, int32_t value);

// Tests point the store at a file of their own; empty restores the native store.
void SetRegistryFileForTests(const QString &iniPath);

} // namespace tb
