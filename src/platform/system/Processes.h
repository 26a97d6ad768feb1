#pragma once
// Processes of the current user, found through /proc. The system's routines that kill or look
// for a program by name (with their log lines) are built on these.
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

namespace tb::sys {

struct ProcessEntry {
    qint64 pid = 0;
    QString exeName;     // the executable's file name, as the OS reports it (real case)
};

// Every running process that belongs to the current user, in ascending process ID order,
// this process excluded.
std::vector<ProcessEntry> ListOwnProcesses();

// True when an executable file name names the given program: equal without regard to case,
// where a Windows name "x.exe" also names the Linux executable "x".
bool ExeNameMatches(const QString &exeName, const QString &programName);

bool TerminateProcess(qint64 pid);          // SIGTERM; true when the signal was delivered

// Starts a program detached and hidden from the caller; arguments travel separately, never
// through a shell. Returns the process ID, or 0 when it could not be started.
qint64 StartDetached(const QString &program, const QStringList &arguments, const QString &workingDir = QString());

// Starts a program, waits for it to end while window events run, returns its process ID (0 when
// it could not be started). *exitCode gets the program's exit code (-1 when it did not start or
// did not exit normally).
qint64 StartAndWait(const QString &program, const QStringList &arguments, int *exitCode = nullptr);

// Opens a document with the program the desktop associates with it (xdg-open). False when the
// opener could not be started.
bool OpenDocument(const QString &path);

// The kinds of file the program hands to the desktop's programs: the log (text), the shipped PDF
// sheets, the on-the-web page (".htm", or ".mht" web archive) and the training videos (".avi").
enum class DesktopFile { Text, PDF, WebPage, Video };

// Opens a file in the desktop's program for its type; the caller does not wait for it. The desktop
// is asked first whether any program is set up for the type (text/plain, application/pdf, and for
// a web page or a video the type its name gives), since its opener starts detached and reports
// success even when it then finds nothing. False when none is set up, or it could not start.
bool OpenDesktopFile(DesktopFile kind, const QString &path);
// Tests: what OpenDesktopFile does for that kind instead of asking the desktop; an empty function
// restores it.
void SetDesktopFileOpener(DesktopFile kind, std::function<bool(const QString &path)> opener);

} // namespace tb::sys
