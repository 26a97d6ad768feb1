// The text boxes: the single-line box with its one-line rule and its number keys, and the
// multi-line box with VB's CR LF positions.
#include "platform/forms/Controls.h"

#include <QKeyEvent>
#include <QTextBlock>
#include <QTextCursor>
#include <algorithm>
#include <utility>

namespace tb::forms {

// ---- TextControl / TextBox / MultiLineTextBox -----------------------------------------------

QString TextControl::SelText() const { return Text().mid(SelStart(), SelLength()); }

namespace {

bool IsControlCharacter(QChar c) { return c.unicode() < 32 || (c.unicode() >= 127 && c.unicode() < 160); }
bool IsLineBreakOrTab(QChar c) { return c == QLatin1Char('\t') || c == QLatin1Char('\r') || c == QLatin1Char('\n'); }

// The text as one line: each run of tabs and line breaks one space, any other control character
// left out.
QString OneLine(QStringView text)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (IsLineBreakOrTab(text[i])) {
            while (i + 1 < text.size() && IsLineBreakOrTab(text[i + 1])) ++i;
            out += QLatin1Char(' ');
        } else if (!IsControlCharacter(text[i])) {
            out += text[i];
        }
    }
    return out;
}

} // namespace

TextBox::TextBox(QWidget *parent) : QLineEdit(parent), TextControl(this)
{
    QLineEdit::setMaxLength(32767);
    connect(this, &QLineEdit::textChanged, this, [this](const QString &text) {
        if (!settingByCode_ && KeepOnOneLine(text)) return;   // Change ran for the line set in its place
        Fire(Change, "Change");
    });
}

bool TextBox::KeepOnOneLine(const QString &text)
{
    if (std::none_of(text.begin(), text.end(), IsControlCharacter)) return false;
    // The caret stays after what was pasted: its place counted on the text as it now reads.
    const int caret = static_cast<int>(OneLine(QStringView(text).left(cursorPosition())).size());
    setText(OneLine(text));
    setCursorPosition(caret);
    return true;
}

void TextBox::SetText(const QString &t)
{
    const bool outer = std::exchange(settingByCode_, true);
    // VB truncates a set text to MaxLength only for typing; setting by code keeps it whole.
    if (maxLength_ > 0 && t.size() > maxLength_) QLineEdit::setMaxLength(t.size());
    setText(t);
    if (maxLength_ > 0) QLineEdit::setMaxLength(std::max<int>(maxLength_, text().size()));
    settingByCode_ = outer;
}

int TextBox::TypedKey(const QKeyEvent *e, int keyAscii)
{
    // Ctrl+A selects the whole text in every box, a number box's too (its mask swallows control keys).
    if (keyAscii == 1 && e && (e->modifiers() & Qt::ControlModifier)) {
        selectAll();
        return 0;
    }
    if (numberKeys_ == NumberKeys::Any || keyAscii == 0) return keyAscii;
    // The keypad's decimal key types the layout's decimal sign; in a number box it is the point.
    keyAscii = KeypadDecimalPoint(e, keyAscii);
    const int masked = MaskedKey(numberKeys_, keyAscii);
    if (masked == 0 && QChar(keyAscii).isPrint()) Fire(KeyRefused, "KeyRefused");
    return masked;
}

int TextBox::SelStart() const { return hasSelectedText() ? selectionStart() : cursorPosition(); }
int TextBox::SelLength() const { return hasSelectedText() ? selectedText().size() : 0; }
void TextBox::SetSelStart(int s) { setCursorPosition(std::clamp<int>(s, 0, text().size())); }
void TextBox::SetSelLength(int n)
{
    const int s = SelStart();
    setSelection(s, std::clamp<int>(n, 0, text().size() - s));
}
void TextBox::SetSelText(const QString &t) { insert(t); }
void TextBox::SetMaxLength(int n)
{
    maxLength_ = n;
    QLineEdit::setMaxLength(n > 0 ? n : 32767);
}

MultiLineTextBox::MultiLineTextBox(QWidget *parent) : QPlainTextEdit(parent), TextControl(this)
{
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    connect(this, &QPlainTextEdit::textChanged, this, [this] { Fire(Change, "Change"); });
}

// VB text boxes hold CR LF line ends; the document holds paragraphs.
QString MultiLineTextBox::Text() const
{
    QString t = toPlainText();
    t.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    return t;
}

void MultiLineTextBox::SetText(const QString &t)
{
    QString s = t;
    s.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    setPlainText(s);
}

void MultiLineTextBox::AppendText(const QString &t)
{
    QString s = t;
    s.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    QTextCursor c(document());
    c.movePosition(QTextCursor::End);
    c.insertText(s);
    moveCursor(QTextCursor::End);
    ensureCursorVisible();
}

int MultiLineTextBox::TextLength() const { return Text().size(); }

// Positions count CR LF as two characters, as VB does.
static int DocToVb(const QPlainTextEdit *e, int pos) { return pos + e->document()->findBlock(pos).blockNumber(); }
static int VbToDoc(const QPlainTextEdit *e, int vbPos)
{
    int pos = 0;
    for (QTextBlock b = e->document()->begin(); b.isValid(); b = b.next()) {
        const int len = b.length() - 1;   // without the paragraph separator
        if (vbPos <= len) return pos + vbPos;
        vbPos -= len + 2;
        pos += len + 1;
        if (vbPos < 0) return pos - 1;
    }
    return e->document()->characterCount() - 1;
}

int MultiLineTextBox::SelStart() const { return DocToVb(this, textCursor().selectionStart()); }
int MultiLineTextBox::SelLength() const
{
    const QTextCursor c = textCursor();
    return DocToVb(this, c.selectionEnd()) - DocToVb(this, c.selectionStart());
}
void MultiLineTextBox::SetSelStart(int s)
{
    QTextCursor c = textCursor();
    c.setPosition(VbToDoc(this, std::max(0, s)));
    setTextCursor(c);
}
void MultiLineTextBox::SetSelLength(int n)
{
    QTextCursor c = textCursor();
    const int start = c.selectionStart();
    c.setPosition(start);
    c.setPosition(VbToDoc(this, DocToVb(this, start) + std::max(0, n)), QTextCursor::KeepAnchor);
    setTextCursor(c);
}
void MultiLineTextBox::SetSelText(const QString &t)
{
    QString s = t;
    s.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    textCursor().insertText(s);
}

} // namespace tb::forms
