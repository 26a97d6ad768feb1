#pragma once
// The settings files: sections of "key=value" lines, read and written with the rules of the
// Windows profile functions (section and key names without regard to case, values trimmed, a
// value read is at most 1999 characters, a write creates the file, the section and the key).
// The program's own settings file is shared live with the conduit, so nothing is cached: every
// call reads the file, and a write that changes it rewrites it (writing the value a key already
// holds leaves the file alone). A rewrite goes to a temporary file in the same folder, every
// write and the sync checked, and replaces the original only when all of it is on disk, so a full
// disk or a crash never leaves a truncated settings file. A settings file reached through a link
// stays a link: the rewrite replaces the file it leads to (zModSafeFile.h).
//
// One writer at a time: the settings file is written by both programs (the conduit writes
// [PalmSync] during a sync while the desktop saves its options), and a rewrite is a read, a change
// and a rename. Every rewrite holds the file's writer lock (SettingsWriteLock) from its read to its
// rename, so a key written by one program is never lost to a rename by the other. A writer waits
// for the lock a bounded time with retries; one that cannot have it writes nothing and reports the
// failure. Readers take no lock: a reader sees the old file or the new one, never a part.
//
// The text is UTF-8, so paths with any letters survive; a byte-order mark is skipped, and a file
// that is not valid UTF-8 (written by older versions in the single-byte code page) is read in that
// code page. Files are always written as UTF-8. A line longer than 64 KB is not read: its key
// takes the caller's default, the log gets one warning line for it, and a rewrite keeps its bytes.
#include "platform/vb/Variant.h"
#include <QString>
#include <cstdint>
#include <optional>

namespace tb {

// How long a writer waits for another writer of the same settings file: far longer than any one
// rewrite takes, short enough that a program holding the lock for good cannot hang the others.
constexpr int kSettingsLockWaitMs = 10000;

// The settings file's writer lock: an exclusive lock on the settings file itself (the file a link
// leads to), whole, through a descriptor of its own. A rewrite replaces the file, so a writer that
// was waiting on the old one takes the new one instead. No lock file is made: every account that
// may write the settings file can take its lock, and a writer that was killed leaves nothing that
// stops another (the lock ends with its process). A missing settings file is made empty first
// (it reads as no keys). Both programs take the same lock.
class SettingsWriteLock {
public:
    SettingsWriteLock() = default;
    ~SettingsWriteLock() { Release(); }
    SettingsWriteLock(const SettingsWriteLock &) = delete;
    SettingsWriteLock &operator=(const SettingsWriteLock &) = delete;

    // Waits up to `waitMs` (on the program clock), trying again every few milliseconds. False with
    // the reason in `why` when another writer held it all that time or the lock file cannot be made.
    bool Take(const QString &settingsFile, int waitMs, QString *why);
    void Release();

private:
    int fd_ = -1;
};

// At start-up, before the first read: a settings path that is no regular file (a FIFO, a device,
// a folder) is named ("The file '<path>' is not a regular file (it is a FIFO).") and never opened
// (reads find no keys, writes are refused); otherwise the temporary files of rewrites that were
// killed before their rename are removed. Empty when the path is fine.
QString PrepareSettingsFile(const QString &path);

// The program's settings file: the program folder, the program file name in lower case, ".ini".
QString SettingsFilePath();

// The file argument: "-" is the program's settings file (strINIFile, or SettingsFilePath() while
// that is unset); a name without a folder part lies in the program folder; anything else is used
// as given. Empty text addresses no file.
QString ResolveINIFile(const QString &file);

// The value, trimmed; `defaultValue` unchanged when the file, section or key is missing or the
// value is empty.
QString ReadINI(const QString &section, const QString &key, const QString &defaultValue, const QString &file);
// Writes the value's text form, trimmed; a Null value writes nothing. False when nothing was
// written; a file that could not be written (read-only, full disk) also gets an error line, and
// the old file stays exactly as it was.
bool WriteINI(const QString &section, const QString &key, const vb::Variant &value, const QString &file);
// Removes the section with all its keys; other sections stay as they were. False when the file
// could not be rewritten (error line logged, old file unchanged).
bool DeleteINISection(const QString &section, const QString &file);

// The same rule as zModGeneral::EnsureTrailing.
QString EnsureTrailing(const QString &text, const QString &ch);

// Window positions under "Window-<name>", in twips. A field is empty when its stored value does
// not convert to a number: the window then keeps that property as it is. Missing values take the
// defaults top 50, left 50, height 6330, width 9690, state 0 (normal).
struct FormPosition {
    std::optional<float> Top, Left, Height, Width;
    std::optional<int16_t> State;     // 0 normal, 1 minimised, 2 maximised
};
FormPosition LoadFormPosition(const QString &windowName);
// A minimised window writes nothing; a maximised one writes only State = 2, so the last normal
// position survives; a normal one writes State, Top, Left, Height and Width.
void SaveFormPosition(const QString &windowName, int16_t state, float top, float left, float height, float width);

} // namespace tb
