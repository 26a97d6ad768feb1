#pragma once
// The administrator password that guards the technician log-in options. It is kept in the
// settings file ([Admin] AdminPWD) as "$pbkdf2-sha256$<iterations>$<salt>$<key>" (PBKDF2 with
// HMAC-SHA256, 16 random salt bytes, salt and key in Base64), so the file never holds it in the
// clear. A value without that mark is a plain password an older installation wrote: it still
// matches exactly, and is rewritten in the digest form at its first match. Nothing of a password,
// typed or stored, is ever logged or shown.
#include <QString>

namespace tb {

// The iterations a new digest gets (600 000; tests lower them to stay fast).
int AdminPasswordIterations();
void SetAdminPasswordIterations(int iterations);

bool IsAdminPasswordDigest(const QString &stored);
// The stored form of a password, with fresh salt.
QString AdminPasswordDigest(const QString &password);
// The entry against a stored value (digest or plain). An empty entry never matches; the digest is
// compared in constant time.
bool AdminPasswordMatches(const QString &entry, const QString &stored);

// False when no password is in force: none stored and no installation default.
bool AdminPasswordConfigured();
// The entry against the password in force (strAdminPWD). A match on a plain stored value writes
// its digest under [Admin] AdminPWD (no other key changes) and puts it in force.
bool CheckAdminPassword(const QString &entry);
// Writes the digest of `password` under [Admin] AdminPWD and reloads the settings. False when the
// file could not be written.
bool StoreAdminPassword(const QString &password);
// Writes the installation's default password (install.ini), in the digest form, and reloads the
// settings. False, with nothing changed, when the installation configures none.
bool ResetAdminPasswordToDefault();

} // namespace tb
