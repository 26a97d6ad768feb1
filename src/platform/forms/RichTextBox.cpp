/*
 * Fills a read-only text edit, choosing by the first five bytes alone between RtfToHtml's markup
 * and decoded plain text; a document without that signature is plain text.
 */
#include "platform/forms/RichTextBox.h"

#include "platform/forms/RtfReader.h"
#include "platform/vb/CodePage1252.h"

namespace tb::forms {

RichTextBox::RichTextBox(QWidget *parent) : QTextEdit(parent), Control(this)
{
    setReadOnly(true);
    setAcceptRichText(true);
}

void RichTextBox::SetContents(const QByteArray &bytes)
{
    if (bytes.startsWith("{\\rtf")) setHtml(RtfToHtml(bytes));
    else setPlainText(vb::FromWindows1252(bytes));
}

} // namespace tb::forms

#include "moc_RichTextBox.cpp"
