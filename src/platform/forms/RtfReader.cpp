/*
 * Turns RTF bytes into HTML or plain text in one forward pass. A Reader walks the bytes with a
 * single cursor, keeps format and skip flag in a state that braces save and restore, and gathers
 * characters of one format into a run. Runs, line breaks and paragraph ends go to a Sink in
 * document order, so the two outputs differ only in their sink. The HTML sink holds an unended
 * last paragraph back until Finish, which has to come after Run.
 */
#include "platform/forms/RtfReader.h"

#include "platform/vb/CodePage1252.h"
#include <QList>
#include <cstdint>

namespace tb::forms {
namespace {

struct Format {
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool operator==(const Format &) const = default;
};

// What the reader finds, in order: text in a format, line breaks and paragraph ends.
class Sink {
public:
    virtual ~Sink() = default;
    virtual void Text(const QString &text, const Format &fmt) = 0;
    virtual void Line() = 0;
    virtual void Paragraph() = 0;
};

// Holds references to the bytes and the sink, so both must outlive Run.
class Reader {
public:
    Reader(const QByteArray &rtf, Sink &sink) : rtf_(rtf), sink_(sink) {}

    void Run()
    {
        while (pos_ < rtf_.size()) {
            const char c = rtf_[pos_++];
            switch (c) {
            case '{':
                // The inner group goes on with the same state and so inherits format and skip; the
                // closing brace brings the outer values back.
                stack_.push_back(state_);
                // Fallback characters are counted within one group, so a brace ends the count.
                pendingSkip_ = 0;
                break;
            case '}':
                Flush();
                // A closing brace without a partner leaves the state as it is.
                if (!stack_.isEmpty())
                    state_ = stack_.takeLast();
                pendingSkip_ = 0;
                break;
            case '\\': Control(); break;
            case '\r':
            case '\n': break;   // line ends in the file are not text
            // char may be signed; the cast keeps bytes from 128 up in the range 128 to 255 for the
            // lookup.
            default: Char(vb::Windows1252ToUnicode(uint8_t(c))); break;
            }
        }
        Flush();
    }

private:
    struct State {
        Format fmt;
        int uc = 1;          // fallback characters after \uN
        bool skip = false;   // inside a group that is not document text
    };

    void Control()
    {
        if (pos_ >= rtf_.size())
            return;
        const char c = rtf_[pos_];
        if (!IsLetter(c)) {
            ++pos_;
            Symbol(c);
            return;
        }
        const qsizetype start = pos_;
        while (pos_ < rtf_.size() && IsLetter(rtf_[pos_]))
            ++pos_;
        const QByteArray word = rtf_.mid(start, pos_ - start);
        bool hasParam = false;
        long param = 0;
        bool negative = false;
        // A minus is a sign only before a digit; otherwise it stays in the input and is read as
        // text.
        if (pos_ < rtf_.size() && rtf_[pos_] == '-' && pos_ + 1 < rtf_.size() && IsDigit(rtf_[pos_ + 1])) {
            negative = true;
            ++pos_;
        }
        while (pos_ < rtf_.size() && IsDigit(rtf_[pos_])) {
            hasParam = true;
            // The value stops growing at seven digits, at most 9999999, so a long number cannot
            // overflow while its digits are still consumed.
            if (param < 1000000)
                param = param * 10 + (rtf_[pos_] - '0');
            ++pos_;
        }
        if (negative)
            param = -param;
        if (pos_ < rtf_.size() && rtf_[pos_] == ' ')
            ++pos_;   // the space that ends a control word belongs to it
        Word(word, hasParam, param);
    }

    void Symbol(char c)
    {
        switch (c) {
        case '\\':
        case '{':
        case '}': Char(QChar::fromLatin1(c).unicode()); break;
        case '\'': {
            // Two hex digits; a broken escape is dropped rather than read as text.
            const QByteArray hex = rtf_.mid(pos_, 2);
            // At the end of the input mid gives fewer than two bytes, so the cursor cannot pass
            // the end.
            pos_ += hex.size();
            bool ok = false;
            const uint v = hex.toUInt(&ok, 16);
            if (ok && hex.size() == 2)
                Char(vb::Windows1252ToUnicode(uint8_t(v)));
            break;
        }
        case '*': state_.skip = true; break;   // an optional destination this reader does not know
        case '~': Char(u'\u00A0'); break;
        case '_': Char(u'\u2011'); break;
        case '-': break;                        // optional hyphen
        case '\r':
        case '\n': Break(true); break;          // a backslash before a line end is \par
        default: break;
        }
    }

    void Word(const QByteArray &w, bool hasParam, long param)
    {
        // The skip lasts until the brace that closes this group restores the outer state.
        if (w == "fonttbl" || w == "colortbl" || w == "stylesheet" || w == "info") {
            state_.skip = true;
            return;
        }
        if (state_.skip)
            return;
        // \b and \b1 switch bold on, \b0 switches it off.
        const bool on = !hasParam || param != 0;
        if (w == "par")
            Break(true);
        else if (w == "line")
            Break(false);
        else if (w == "tab")
            Char(u'\t');
        else if (w == "b")
            SetFormat(&Format::bold, on);
        else if (w == "i")
            SetFormat(&Format::italic, on);
        else if (w == "ul")
            SetFormat(&Format::underline, on);
        else if (w == "ulnone")
            SetFormat(&Format::underline, false);
        else if (w == "plain")
            Flush(), state_.fmt = Format{};
        else if (w == "uc" && hasParam && param >= 0)
            state_.uc = int(param);
        else if (w == "u" && hasParam)
            Unicode(param);
        else if (w == "emdash")
            Char(u'\u2014');
        else if (w == "endash")
            Char(u'\u2013');
        else if (w == "lquote")
            Char(u'\u2018');
        else if (w == "rquote")
            Char(u'\u2019');
        else if (w == "ldblquote")
            Char(u'\u201C');
        else if (w == "rdblquote")
            Char(u'\u201D');
        else if (w == "bullet")
            Char(u'\u2022');
    }

    void Unicode(long value)
    {
        // Values above 32767 are written as negative numbers.
        if (value < 0)
            value += 65536;
        if (value >= 0 && value <= 0xFFFF)
            AddChar(char16_t(value));
        pendingSkip_ = state_.uc;
    }

    void Char(char16_t ch)
    {
        if (state_.skip)
            return;
        if (pendingSkip_ > 0) {
            --pendingSkip_;   // the stand-in written for readers that lack \u
            return;
        }
        AddChar(ch);
    }

    void AddChar(char16_t ch)
    {
        if (state_.skip)
            return;
        // A run carries one format, so text gathered under the old one goes out before the first
        // character of the new. Format words with no text between them make no run.
        if (!text_.isEmpty() && textFmt_ != state_.fmt)
            Flush();
        textFmt_ = state_.fmt;
        text_.append(QChar(ch));
    }

    void SetFormat(bool Format::*flag, bool on) { state_.fmt.*flag = on; }

    void Break(bool paragraph)
    {
        if (state_.skip)
            return;
        // Text before the break has to reach the sink ahead of it.
        Flush();
        pendingSkip_ = 0;
        if (paragraph)
            sink_.Paragraph();
        else
            sink_.Line();
    }

    void Flush()
    {
        if (!text_.isEmpty())
            sink_.Text(text_, textFmt_);
        text_.clear();
    }

    static bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
    static bool IsDigit(char c) { return c >= '0' && c <= '9'; }

    const QByteArray &rtf_;
    Sink &sink_;
    qsizetype pos_ = 0;
    State state_;
    QList<State> stack_;
    int pendingSkip_ = 0;
    QString text_;
    Format textFmt_;
};

// A line break and a paragraph end both become one newline; text after the last break gets none.
class PlainSink : public Sink {
public:
    void Text(const QString &text, const Format &) override { out += text; }
    void Line() override { out += QLatin1Char('\n'); }
    void Paragraph() override { out += QLatin1Char('\n'); }
    QString out;
};

class HtmlSink : public Sink {
public:
    void Text(const QString &text, const Format &fmt) override
    {
        QString open, close;
        // Closing tags are prepended, so they mirror the opening ones: bold italic opens b then i
        // and closes i then b.
        if (fmt.bold)
            open += QLatin1String("<b>"), close.prepend(QLatin1String("</b>"));
        if (fmt.italic)
            open += QLatin1String("<i>"), close.prepend(QLatin1String("</i>"));
        if (fmt.underline)
            open += QLatin1String("<u>"), close.prepend(QLatin1String("</u>"));
        // Only the text is escaped, so a < in the document stays a character while the tags around
        // it work as markup.
        para_ += open + text.toHtmlEscaped() + close;
        pending_ = true;
    }
    void Line() override
    {
        para_ += QLatin1String("<br>");
        pending_ = true;
    }
    void Paragraph() override
    {
        // Tabs and runs of spaces are kept as written.
        out += QLatin1String("<p style=\"white-space:pre-wrap\">") + para_ + QLatin1String("</p>");
        para_.clear();
        pending_ = false;
    }
    QString Finish()
    {
        // Ends a last paragraph that had no \par. After a final \par nothing is pending, so no
        // empty paragraph is added, though two \par in a row do give one.
        if (pending_)
            Paragraph();
        return out;
    }
    QString out;

private:
    QString para_;
    bool pending_ = false;
};

} // namespace

QString RtfToHtml(const QByteArray &rtf)
{
    HtmlSink sink;
    Reader(rtf, sink).Run();
    return sink.Finish();
}

QString RtfToPlainText(const QByteArray &rtf)
{
    PlainSink sink;
    Reader(rtf, sink).Run();
    return sink.out;
}

} // namespace tb::forms
