#pragma once
// A rich text box: shows a document with its paragraphs and bold, italic and underlined runs.
// Read-only here (the program only shows shipped texts in it).
#include "platform/forms/Controls.h"
#include <QTextEdit>

namespace tb::forms {

class RichTextBox : public QTextEdit, public Control {
    Q_OBJECT
public:
    explicit RichTextBox(QWidget *parent = nullptr);
    // The document: RTF is shown as rich text, any other bytes as Windows-1252 plain text.
    void SetContents(const QByteArray &bytes);
    QString Text() const { return toPlainText(); }
    void SetText(const QString &t) { setPlainText(t); }

protected:
    QPalette::ColorRole BackRole() const override { return QPalette::Base; }
};

} // namespace tb::forms
