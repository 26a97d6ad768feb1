// The licence text is shipped as rich text; the reader turns it into what the text window shows.
#include "platform/forms/RtfReader.h"
#include <gtest/gtest.h>

using namespace tb::forms;

namespace {

// As a word processor writes a short licence: tables and document information up front, an
// optional destination the reader must skip, formatting, escapes and Unicode with a stand-in.
const char kLicence[] =
    "{\\rtf1\\ansi\\ansicpg1252\\deff0"
    "{\\fonttbl{\\f0\\fswiss Tahoma;}{\\f1 Arial;}}"
    "{\\colortbl;\\red255\\green0\\blue0;}"
    "{\\stylesheet{\\s0 Normal;}}"
    "{\\info{\\title Secret Title}{\\author Nobody}}"
    "{\\*\\generator Writer 5.1;}"
    "\\viewkind4\\uc1\\pard\\f0\\fs20 "
    "{\\b LICENCE}\\par\r\n"
    "You \\i must\\i0  not \\ul copy\\ulnone .\\line Second line\\par\n"
    "Caf\\'e9 \\'93quoted\\'94 \\u8364?5\\tab end\\par\n"
    "Braces \\{ \\} and \\\\ backslash\\par\n"
    "}";

TEST(RtfReaderTest, PlainTextKeepsParagraphsAndDecodesEscapes)
{
    EXPECT_EQ(RtfToPlainText(kLicence), QString::fromUtf8("LICENCE\n"
                                                          "You must not copy.\nSecond line\n"
                                                          "Caf\u00e9 \u201cquoted\u201d \u20ac5\tend\n"
                                                          "Braces { } and \\ backslash\n"));
}

// Here \par closes a paragraph while \line is only a <br> inside one, and the final \par leaves no
// empty paragraph behind. The tab stays a plain character, which the pre-wrap style lets the page
// show.
TEST(RtfReaderTest, HtmlShowsFormattingPerParagraph)
{
    const QString html = RtfToHtml(kLicence);
    const QString p = "<p style=\"white-space:pre-wrap\">";
    EXPECT_EQ(html, p + "<b>LICENCE</b></p>" +
                        p + "You <i>must</i> not <u>copy</u>.<br>Second line</p>" +
                        p + QString::fromUtf8("Caf\u00e9 \u201cquoted\u201d \u20ac5\tend</p>") +
                        p + "Braces { } and \\ backslash</p>");
    for (const char *hidden : {"Tahoma", "Secret", "Writer", "red255", "Normal"})
        EXPECT_FALSE(html.contains(hidden)) << hidden;
}

// One row of the table below; the name is printed when the row fails.
struct Case {
    const char *name;
    const char *rtf;
    const char *plain;   // UTF-8
};

const Case kCases[] = {
    {"group ends bold", "{\\rtf1 {\\b bold} plain}", "bold plain"},
    {"b0 ends bold", "{\\rtf1 \\b on\\b0  off}", "on off"},
    {"two fallback characters", "{\\rtf1 \\uc2\\u8364\\'80\\'80 x}", "\u20ac x"},
    {"fallback as hex escape", "{\\rtf1 \\u233\\'e9!}", "\u00e9!"},
    {"negative Unicode value", "{\\rtf1 \\u-3913?}", "\uf0b7"},
    {"uc0 keeps the next character", "{\\rtf1 \\uc0\\u65 B}", "AB"},
    {"uc is local to its group", "{\\rtf1 {\\uc2 x}\\u66 ?C}", "xBC"},
    {"unknown destination with nested groups", "{\\rtf1 a{\\*\\x {b}{\\c d}}e}", "ae"},
    {"line ends in the file are no text", "{\\rtf1 a\r\nb}", "ab"},
    {"backslash line end is a paragraph", "{\\rtf1 a\\\nb}", "a\nb"},
    {"broken hex escape is dropped", "{\\rtf1 a\\'z}", "a"},
    {"unbalanced and truncated input", "{\\rtf1 a}}b\\", "ab"},
    {"markup characters are text", "{\\rtf1 <a&b>}", "<a&b>"},
};

TEST(RtfReaderTest, Cases)
{
    for (const Case &c : kCases)
        EXPECT_EQ(RtfToPlainText(c.rtf), QString::fromUtf8(c.plain)) << c.name;
}

TEST(RtfReaderTest, HtmlEscapesMarkupAndNestsFormats)
{
    // Bold was opened outside italic, so ending bold alone has to close both tags and open italic
    // again to keep them properly nested.
    EXPECT_EQ(RtfToHtml("{\\rtf1 \\b\\i <x>\\b0  & y}"),
              "<p style=\"white-space:pre-wrap\"><b><i>&lt;x&gt;</i></b><i> &amp; y</i></p>");
    // The second \par in a row gives an empty paragraph, and the last text gets its own although
    // no \par ends it.
    EXPECT_EQ(RtfToHtml("{\\rtf1 a\\par\\par b}"), "<p style=\"white-space:pre-wrap\">a</p>"
                                                   "<p style=\"white-space:pre-wrap\"></p>"
                                                   "<p style=\"white-space:pre-wrap\">b</p>");
}

} // namespace
