#pragma once
// The command-line switches of the desktop program: "/" and a word in any case, values after a
// blank, a value in double quotes may hold blanks. The switch routines cut what they find out of
// the command line they are given, so one working copy serves several calls.
#include <QString>
#include <QStringList>
#include <functional>

namespace tb {

// The flags set by ParseCommandLine.
extern bool blnCmdROMaint, blnCmdROAdd, blnCmdPOMain, blnCmdPOAdd, blnCmdProdMaint, blnCmdProdAdd, blnCmdShutdown;

// True when "/<switch>" occurs (also at the start of a longer word); it is removed from cmd.
bool IsCommandSwitch(QString &cmd, const QString &switchName);
// The text after the switch up to the next blank (empty when the switch ends the line), or the
// default when the switch is absent; the switch and its value are removed from cmd.
QString GetCommandSwitchValue(QString &cmd, const QString &switchName, const QString &defaultValue);
// The text in the double quotes that follow the switch; without a quote the unquoted value; with
// an opening quote but no closing one the default, cmd unchanged.
QString GetCommandSwitchQuotedValue(QString &cmd, const QString &switchName, const QString &defaultValue);

// The shell has already split the arguments: they are joined again with blanks, an argument
// holding a blank put back in double quotes, so `/userid "Tech One"` reads as it was typed.
QString JoinCommandLine(const QStringList &arguments);
// The program's command line: the arguments after the program's own path, joined as above.
// Tests may set it; an unset (null) text reads the real arguments.
QString CommandLine();
void SetCommandLine(const QString &cmd);

// Sets the flags; logs "Command line: ..." when there is one; UNINSTALL stops the background
// program (BackgroundProgramName), waits 3 seconds and ends the process at once (through the
// program's services).
void ParseCommandLine();
// The technician ID of /USERID, quoted or not, from a fresh copy of the command line.
QString CommandLineTechID();

// Tests: flags false, command line back to the real arguments.
void ResetCommandLine();

} // namespace tb
