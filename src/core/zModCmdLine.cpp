#include "core/zModCmdLine.h"
#include "core/AppServices.h"
#include "core/zModGeneral.h"
#include "core/zModLog.h"
#include "core/zModProcess.h"
#include "platform/system/Processes.h"
#include <QCoreApplication>
#include <cstdlib>

namespace tb {

bool blnCmdROMaint = false, blnCmdROAdd = false, blnCmdPOMain = false, blnCmdPOAdd = false, blnCmdProdMaint = false,
     blnCmdProdAdd = false, blnCmdShutdown = false;

namespace {
QString g_cmd;      // null: read the real arguments

// Upper case one character at a time, so every position in U is the same position in L.
QString UpperSameLength(const QString &s)
{
    QString u = s;
    for (QChar &c : u) c = c.toUpper();
    return u;
}

struct Found {
    QString L, U;
    qsizetype p = -1;       // 0-based position of "/SWITCH" in U, -1 when absent
    qsizetype len = 0;
};

Found Find(const QString &cmd, const QString &switchName)
{
    Found f;
    f.L = QLatin1Char(' ') + cmd + QLatin1Char(' ');
    f.U = UpperSameLength(f.L);
    const QString P = QLatin1Char('/') + UpperSameLength(switchName);
    f.len = P.size();
    f.p = f.U.indexOf(P);
    return f;
}

} // namespace

bool IsCommandSwitch(QString &cmd, const QString &switchName)
{
    const Found f = Find(cmd, switchName);
    if (f.p < 0) return false;
    cmd = QString(f.L.left(f.p) + f.L.mid(f.p + f.len)).trimmed();
    return true;
}

QString GetCommandSwitchValue(QString &cmd, const QString &switchName, const QString &defaultValue)
{
    const Found f = Find(cmd, switchName);
    if (f.p < 0) return defaultValue;
    const qsizetype s = f.p + f.len;                    // first character after the switch
    // The end is searched from the second character after the switch: the first is normally the
    // blank before the value, so two blanks there give an empty value.
    const qsizetype e = s + 1 < f.U.size() ? f.U.indexOf(QLatin1Char(' '), s + 1) : -1;
    if (e < 0) {
        cmd = f.L.left(f.p).trimmed();
        return QString();
    }
    const QString value = f.L.mid(s, e - s).trimmed();
    cmd = QString(f.L.left(f.p) + f.L.mid(e)).trimmed();
    return value;
}

QString GetCommandSwitchQuotedValue(QString &cmd, const QString &switchName, const QString &defaultValue)
{
    const Found f = Find(cmd, switchName);
    if (f.p < 0) return defaultValue;
    const qsizetype q1 = f.U.indexOf(QLatin1Char('"'), f.p + f.len + 1);
    if (q1 < 0) return GetCommandSwitchValue(cmd, switchName, defaultValue);
    const qsizetype q2 = f.U.indexOf(QLatin1Char('"'), q1 + 1);
    if (q2 < 0) return defaultValue;
    const QString value = f.L.mid(q1 + 1, q2 - q1 - 1).trimmed();
    cmd = QString(f.L.left(f.p) + f.L.mid(q2 + 1)).trimmed();
    return value;
}

QString JoinCommandLine(const QStringList &arguments)
{
    QStringList parts;
    for (const QString &a : arguments)
        parts << (a.contains(QLatin1Char(' ')) ? QLatin1Char('"') + a + QLatin1Char('"') : a);
    return parts.join(QLatin1Char(' '));
}

QString CommandLine()
{
    if (!g_cmd.isNull()) return g_cmd;
    QStringList args = QCoreApplication::arguments();
    if (!args.isEmpty()) args.removeFirst();
    return JoinCommandLine(args);
}

void SetCommandLine(const QString &cmd) { g_cmd = cmd; }

void ParseCommandLine()
{
    QString cmd = CommandLine().trimmed();
    if (!cmd.isEmpty()) LogHistory(QStringLiteral("Command line: ") + cmd);
    blnCmdROMaint = IsCommandSwitch(cmd, QStringLiteral("ROMAINT"));
    blnCmdROAdd = IsCommandSwitch(cmd, QStringLiteral("ROADD"));
    blnCmdPOMain = IsCommandSwitch(cmd, QStringLiteral("POMAIN"));
    blnCmdPOAdd = IsCommandSwitch(cmd, QStringLiteral("POADD"));
    blnCmdProdMaint = IsCommandSwitch(cmd, QStringLiteral("PRODMAINT"));
    blnCmdProdAdd = IsCommandSwitch(cmd, QStringLiteral("PRODADD"));
    blnCmdShutdown = IsCommandSwitch(cmd, QStringLiteral("SHUTDOWN"));
    if (IsCommandSwitch(cmd, QStringLiteral("UNINSTALL"))) {
        // The background program has one name: the one start-up starts is the one stopped here.
        KillProcessByName(BackgroundProgramName());
        Wait(3);
        Services().EndProcess(0);
    }
}

QString CommandLineTechID()
{
    QString cmd = CommandLine();
    return GetCommandSwitchQuotedValue(cmd, QStringLiteral("USERID"), QString());
}

void ResetCommandLine()
{
    blnCmdROMaint = blnCmdROAdd = blnCmdPOMain = blnCmdPOAdd = blnCmdProdMaint = blnCmdProdAdd = blnCmdShutdown = false;
    g_cmd = QString();
}

} // namespace tb
