#include "shell/frmEULA.h"

#include "core/zModGeneral.h"
#include "core/zModINI.h"
#include "core/zModLog.h"
#include "platform/forms/Prompts.h"
#include "platform/system/Clock.h"

#include <QFile>

namespace tb {

using namespace forms;

frmEULA::frmEULA() : Form(QStringLiteral("frmEULA")) {}

void frmEULA::CreateControls()
{
    SetCaption(QStringLiteral("License Agreement"));
    SetClientSize(9000, 7200);
    txtEULA = Add<MultiLineTextBox>(QStringLiteral("txtEULA"));
    txtEULA->Move(120, 120, 8760, 5760);
    txtEULA->SetLocked(true);
    chkAgree = Add<CheckBox>(QStringLiteral("chkAgree"));
    chkAgree->SetCaption(QStringLiteral("I &agree with the above license agreement"));
    chkAgree->Move(120, 6000, 5400, 300);
    chkAgree->Click = [this] { cmdContinue->SetEnabled(chkAgree->Value() == 1); };
    cmdContinue = Add<CommandButton>(QStringLiteral("cmdContinue"));
    cmdContinue->SetCaption(QStringLiteral("&Continue"));
    cmdContinue->Move(5880, 6600, 1400, 420);
    cmdContinue->Click = [this] { cmdContinue_Click(); };
    cmdExit = Add<CommandButton>(QStringLiteral("cmdExit"));
    cmdExit->SetCaption(QStringLiteral("E&xit"));
    cmdExit->Move(7440, 6600, 1400, 420);
    cmdExit->Click = [this] { cmdExit_Click(); };
}

void frmEULA::InitForm()
{
    blnAgree = false;
    Load();
    chkAgree->SetValue(0);
    cmdContinue->SetEnabled(false);
    QFile f(filename);
    if (!FileExists(filename) || !f.open(QIODevice::ReadOnly)) {
        cmdContinue->SetVisible(false);
        chkAgree->SetVisible(false);
        txtEULA->SetText(QString());
        return;
    }
    txtEULA->SetText(AgreementText(f.readAll()));
}

void frmEULA::cmdContinue_Click()
{
    if (chkAgree->Value() != 1) return;
    LogHistory(QStringLiteral("User agreed with the EULA"));
    WriteINI(QStringLiteral("EULA"), QStringLiteral("Agree"), vb::Variant(int16_t(1)), QStringLiteral("-"));
    WriteINI(QStringLiteral("EULA"), QStringLiteral("Date"), vb::Variant(sys::Now()), QStringLiteral("-"));
    blnAgree = true;
    Hide();
}

void frmEULA::cmdExit_Click()
{
    if (vb::MsgBox(QStringLiteral("You cannot use this software until you agree to the EULA.  Do you want to exit now?"),
                   vbYesNo + vbQuestion, QStringLiteral("Exit")) != vbYes)
        return;
    blnAgree = false;
    Hide();
}

// Keeps the words of an RTF file: groups of tables and "\*" destinations are skipped, \par and
// \line end lines, \'hh is a Windows-1252 character, \uN a Unicode one.
QString AgreementText(const QByteArray &bytes)
{
    if (!bytes.startsWith("{\\rtf")) return QString::fromLatin1(bytes);
    QString out;
    int depth = 0;
    int skipDepth = -1;        // inside a skipped group while depth >= skipDepth
    int ucSkip = 0;
    const auto skipped = [&] { return skipDepth >= 0 && depth >= skipDepth; };
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const char c = bytes[i];
        if (ucSkip > 0 && c != '\\' && c != '{' && c != '}') { --ucSkip; continue; }
        if (c == '{') { ++depth; continue; }
        if (c == '}') { if (skipped() && depth == skipDepth) skipDepth = -1; --depth; continue; }
        if (c == '\r' || c == '\n') continue;
        if (c != '\\') { if (!skipped()) out += QChar::fromLatin1(c); continue; }
        if (++i >= bytes.size()) break;
        const char n = bytes[i];
        if (n == '\\' || n == '{' || n == '}') { if (!skipped()) out += QChar::fromLatin1(n); continue; }
        if (n == '*') { if (skipDepth < 0) skipDepth = depth; continue; }
        if (n == '\'') {
            const int code = bytes.mid(i + 1, 2).toInt(nullptr, 16);
            i += 2;
            if (!skipped()) out += QString::fromLatin1(QByteArray(1, char(code)));
            continue;
        }
        qsizetype j = i;
        while (j < bytes.size() && std::isalpha(static_cast<unsigned char>(bytes[j]))) ++j;
        const QByteArray word = bytes.mid(i, j - i);
        qsizetype k = j;
        if (k < bytes.size() && (bytes[k] == '-' || std::isdigit(static_cast<unsigned char>(bytes[k])))) ++k;
        while (k < bytes.size() && std::isdigit(static_cast<unsigned char>(bytes[k]))) ++k;
        const int param = bytes.mid(j, k - j).toInt();
        if (k < bytes.size() && bytes[k] == ' ') ++k;
        i = k - 1;
        if (word.isEmpty()) continue;
        if (word == "fonttbl" || word == "colortbl" || word == "stylesheet" || word == "info" || word == "pict") {
            if (skipDepth < 0) skipDepth = depth;
        } else if (skipped()) {
        } else if (word == "par" || word == "line") {
            out += QLatin1Char('\n');
        } else if (word == "tab") {
            out += QLatin1Char('\t');
        } else if (word == "u") {
            out += QChar(static_cast<char16_t>(param < 0 ? param + 65536 : param));
            ucSkip = 1;
        }
    }
    return out.trimmed();
}

} // namespace tb
