/*
 * Turns an administrator password into a salted PBKDF2 digest, checks typed entries against the
 * stored value and writes new values to the settings file. Checks work on strAdminPWD, the value
 * in force; storing writes the file first and then reloads the settings. Making and checking a
 * digest share one key derivation, so hash, key length and text encoding must stay the same for
 * both. The iteration count travels inside each digest, so a new count leaves older digests
 * checkable.
 */
#include "shell/ModAdminPassword.h"

#include "core/ModSettings.h"
#include "core/zModINI.h"

#include <QCryptographicHash>
#include <QPasswordDigestor>
#include <QRandomGenerator>
#include <QStringList>

namespace tb {

namespace {
// Also decides between digest and plain text: with another mark here, digests already stored would
// be compared as plain passwords.
const QString kMark = QStringLiteral("$pbkdf2-sha256$");
// Must stay a multiple of 4, because the salt is filled as 32-bit words: 16 / 4 = 4 words.
constexpr int kSaltBytes = 16;
constexpr int kKeyBytes = 32;
// Far above any iteration count a digest of ours carries: a tampered file cannot make a check hang.
constexpr int kMaxIterations = 10'000'000;
int g_iterations = 600'000;

QByteArray DeriveKey(const QString &password, const QByteArray &salt, int iterations)
{
    return QPasswordDigestor::deriveKeyPbkdf2(QCryptographicHash::Sha256, password.toUtf8(), salt, iterations,
                                              kKeyBytes);
}

// Equal length and every byte compared, whatever the first difference.
bool SameBytes(const QByteArray &a, const QByteArray &b)
{
    if (a.size() != b.size()) return false;
    unsigned char diff = 0;
    for (qsizetype i = 0; i < a.size(); ++i)
        diff |= static_cast<unsigned char>(a[i] ^ b[i]);
    return diff == 0;
}

bool WriteStored(const QString &stored)
{
    return WriteINI(QStringLiteral("Admin"), QStringLiteral("AdminPWD"), vb::Variant(stored), QStringLiteral("-"));
}
} // namespace

int AdminPasswordIterations() { return g_iterations; }
// A count below 1 is raised to 1, because AdminPasswordMatches refuses a digest with a lower
// count.
void SetAdminPasswordIterations(int iterations) { g_iterations = iterations < 1 ? 1 : iterations; }

bool IsAdminPasswordDigest(const QString &stored) { return stored.startsWith(kMark); }

QString AdminPasswordDigest(const QString &password)
{
    QByteArray salt(kSaltBytes, Qt::Uninitialized);
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32 *>(salt.data()), kSaltBytes / 4);
    const QByteArray key = DeriveKey(password, salt, g_iterations);
    return kMark + QString::number(g_iterations) + QLatin1Char('$') + QString::fromLatin1(salt.toBase64()) +
           QLatin1Char('$') + QString::fromLatin1(key.toBase64());
}

bool AdminPasswordMatches(const QString &entry, const QString &stored)
{
    if (entry.isEmpty() || stored.isEmpty()) return false;
    if (!IsAdminPasswordDigest(stored)) return SameBytes(entry.toUtf8(), stored.toUtf8());
    const QStringList parts = stored.mid(kMark.size()).split(QLatin1Char('$'));
    // After the mark, "600000$salt$key" gives exactly three parts; Base64 text contains no '$'
    // that could add one.
    if (parts.size() != 3) return false;
    bool ok = false;
    const int iterations = parts[0].toInt(&ok);
    // The count comes from the file, so its range is settled before any derivation starts.
    if (!ok || iterations < 1 || iterations > kMaxIterations) return false;
    // Strict decoding: a stray character fails the whole value instead of being skipped, and so
    // does an empty result.
    const auto decode = [](const QString &text, QByteArray &out) {
        auto result = QByteArray::fromBase64Encoding(text.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
        out = *result;
        return static_cast<bool>(result) && !out.isEmpty();
    };
    QByteArray salt, key;
    if (!decode(parts[1], salt) || !decode(parts[2], key)) return false;
    return SameBytes(DeriveKey(entry, salt, iterations), key);
}

bool AdminPasswordConfigured() { return !strAdminPWD.isEmpty(); }

bool CheckAdminPassword(const QString &entry)
{
    if (!AdminPasswordMatches(entry, strAdminPWD)) return false;
    // The value in force changes only after the file was written, so the two stay alike. A failed
    // write still lets the matching entry in, and the next match tries again.
    if (!IsAdminPasswordDigest(strAdminPWD)) {
        const QString digest = AdminPasswordDigest(entry);
        if (WriteStored(digest)) strAdminPWD = digest;
    }
    return true;
}

bool StoreAdminPassword(const QString &password)
{
    const bool written = WriteStored(AdminPasswordDigest(password));
    LoadSettings();
    return written;
}

bool ResetAdminPasswordToDefault()
{
    const QString configured = InstallationDefaultAdminPassword();
    if (configured.isEmpty()) return false;
    // A default that is already a digest is stored as it stands; digesting it again would make its
    // text the password.
    const bool written = WriteStored(IsAdminPasswordDigest(configured) ? configured : AdminPasswordDigest(configured));
    LoadSettings();
    return written;
}

} // namespace tb
