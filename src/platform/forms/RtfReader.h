#pragma once
// Reads the small rich text files shipped with the program (the licence text) into HTML for a
// text window, or into plain text. Only what such files use is kept: paragraphs and line breaks,
// bold, italic and underline, tabs, and the characters written as escapes. Font, colour and style
// tables, document information and every optional destination group are skipped.
#include <QByteArray>
#include <QString>

namespace tb::forms {

QString RtfToHtml(const QByteArray &rtf);
QString RtfToPlainText(const QByteArray &rtf);

} // namespace tb::forms
