#pragma once
// The window-free routines of the program folder, registry values and help material: a backup
// copy of one file, the Save dialog, the values outside tools read from the registry, and the
// on-the-web page, PDF sheets and training videos kept beside the program.
#include <QString>

namespace tb {

// A timestamped copy of the file in the backup folder; true when it exists, backupPath is then
// its full path.
bool BackupFile(const QString &fileName, QString &backupPath);
// The path chosen in the "Save File" dialog; cancelled (never cleared here) and the given name
// back when the user cancels.
QString SaveFileDialog(const QString &fileName, bool &cancelled);
// HKEY_LOCAL_MACHINE "SOFTWARE\<program name>": LastRun, Version, RunFolder, LogFile,
// BackupFolder, INIFile, DBFile and BlankDBFile.
void WriteRegistryValues(const QString &programName);
// Imports "NewProducts.txt" of the program folder through the product import window (through the
// program's services) when the database is open and this copy is not a remote client. The file is
// removed from the program folder only once its backup copy exists, so a products file is never lost.
void AutoImportNewProducts();

bool OnTheWebAvailable();
// The on-the-web page and the training videos are opened as the PDF sheets are (below): in the
// desktop's program for their type, or the user is told that none is set up, naming the file.
void ShowOnTheWeb();
// A sheet is shown in the desktop's PDF program; without one the user is told so, naming the
// file, and the log holds that failure rather than a line saying the sheet was viewed.
void ShowPDF(const QString &name);
// The report catalogue's shipped documents: as ShowPDF, but a missing one is logged as viewed too
// (after its error line, before its message), so the log shows which document was asked for.
void ShowShippedPDF(const QString &name);
void PlayVideo(const QString &name);

// The files the help routines open for a name (bare names get their extension and folder).
QString PDFPath(const QString &name);
QString VideoPath(const QString &name);

} // namespace tb
