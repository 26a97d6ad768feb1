#pragma once
// The program folder (VB's App.Path): the folder of the executable, in its real case, without a
// trailing "/". The settings file, database, log and backups live beside it. Tests point it at
// a temporary folder.
#include <QString>

namespace tb::sys {

QString ProgramFolder();
QString ProgramFileName();                      // "Tallybay" or "TB_Conduit", no extension
void SetProgramFolder(const QString &folder);   // tests and the launcher; empty restores the default
void SetProgramFileName(const QString &name);

} // namespace tb::sys
