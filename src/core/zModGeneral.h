#pragma once
// Small routines for text, paths and files, null-safe values, the event-friendly wait and the
// folder picker. Widget-free: the conduit links them too. Every file routine reports failure by
// its result and never throws.
#include "platform/vb/Variant.h"
#include <QString>
#include <cstdint>
#include <functional>

class QObject;

namespace tb {

// ---- text ----
// The line break of the program's messages and files, and the blank line between two paragraphs.
inline const QString kCrLf = QStringLiteral("\r\n");
inline const QString kCrLf2 = QStringLiteral("\r\n\r\n");
// The blanks that the settings files and typed commands allow around their words.
inline bool IsSpaceOrTab(QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char('\t'); }
// A double quote, the value as text, a double quote; nothing escaped. Null gives "".
QString Quote(const vb::Variant &value);
// The n-th piece (from 1) of text cut at each delimiter; "" when n is out of range. Not trimmed.
QString GetToken(const QString &text, const QString &delimiter, int32_t n);
// Removes # " ' and ` then trims: values typed into entry windows never hold these characters.
QString SQLSafe(const QString &text);
// IDs, barcodes and names are one line of text: a scanner ends a code at its Tab or Enter, and a
// list shows a name on one line. A text box keeps what the user enters on one line itself
// (platform/forms Controls.h); HoldsControlCharacter tells whether a text the program set holds a
// control character (below 32, 127 to 159), which the record rules refuse.
bool HoldsControlCharacter(const QString &text);
// Replaces "<productname>" in the window title and in the "text" of every child object that has
// one. Works on QObject properties so the core stays free of widgets.
void ApplyProductName(QObject *window, const QString &name);

namespace zModGeneral {
// Trimmed text, with ch appended unless the text is empty or its last character before trimming
// already is ch (case-sensitive).
QString EnsureTrailing(const QString &text, const QString &ch);
} // namespace zModGeneral

// ---- paths: folder separators are "/" or "\" (both split), a drive colon splits too ----
QString GetFolderPart(const QString &path);      // up to and including the last separator
QString GetFileNamePart(const QString &path);    // after the last separator
QString GetBaseNamePart(const QString &path);    // file name without its last extension
QString GetExtensionPart(const QString &path);   // from the last "." of the whole path, or ""
// A text made fit for a file name: \ / | ? * < > " : become "_".
QString SafeFileName(const QString &text);

// ---- files ----
bool FileExists(const QString &path);
bool PathExists(const QString &path);            // file or folder; wildcards match anything
double FileSize(const QString &path);            // bytes; 0 when unreadable
bool MakeDir(const QString &path);               // true only when this one folder was created
void MakeFullPath(const QString &path);          // every folder up to the last separator
void ClearFileAttributes(const QString &path);   // makes the file writable again
void KillFile(const QString &path);
bool DeleteFileOK(const QString &path);          // true also when there was no file
bool CopyFileOK(const QString &source, const QString &target);   // replaces an existing target
bool RenameFileOK(const QString &oldPath, const QString &newPath);
bool IsFileLocked(const QString &path);          // true when it opened read-write (created if missing)

// ---- values ----
vb::Variant NullToBlank(const vb::Variant &value);   // Null/Empty -> Empty
vb::Variant NullToZero(const vb::Variant &value);    // Null/Empty -> Integer 0
inline bool ByteToBoolean(uint8_t b) { return b != 0; }
inline uint8_t BooleanToByte(bool b) { return b ? 1 : 0; }
// A start date without a time becomes 12:00:00 AM of that day; an end date without a time
// becomes 11:59:59 PM. Values with a time and non-dates stay as they are.
void ExpandDateRange(vb::Variant &startValue, vb::Variant &endValue);

// ---- waiting ----
// Waits until more than `seconds` second boundaries (at least 1) have passed on the clock. It
// sleeps in short steps through tb::sys::CurrentClock() so the CPU stays idle, and meanwhile lets
// timers, painting and socket events run, but never user input (a click could start a second
// operation in the middle of the first). While a database transaction is open no events run at all,
// so no handler can touch the database inside someone else's transaction.
void Wait(int16_t seconds);
// Runs the timers, painting and socket events waiting now, never user input; nothing without an
// application object. For long steps that keep the status window alive between their pieces.
void LetEventsRun();

// ---- folder picker ----
// Asks through the installed prompt handler (tb::vb::PromptHandler::FolderName); "" when cancelled.
QString BrowseForFolder(const QString &startFolder, const QString &prompt, bool includeFiles = false,
                        bool newDialogStyle = true);
// Shortens a path with "/.../" (or "\...\" when the path uses backslashes), dropping folder
// components from the right, until textWidth(result) <= maxWidth. Throws vb::Error (5) when even the
// shortest form does not fit or the path has no separator.
QString CompactPath(const QString &path, int maxWidth, const std::function<int(const QString &)> &textWidth);

// ---- error trapping ----
extern uint8_t blnInIDE;
bool InIDE();               // false: a delivered program
void SetErrorTrapping();    // sets blnInIDE from InIDE()

} // namespace tb
