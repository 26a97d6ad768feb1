#pragma once
// The Windows-1252 code page of the files exchanged with outside programs (import files, the CCC
// exchange, handheld records). Bytes 0x80-0x9F carry the typographic characters of that page;
// its five unassigned bytes (0x81, 0x8D, 0x8F, 0x90, 0x9D) read as the control characters of the
// same number, so that any byte string survives a round trip.
#include <QByteArray>
#include <QString>
#include <QStringView>
#include <cstdint>

namespace tb::vb {

char16_t Windows1252ToUnicode(uint8_t byte);
// The byte of a character, or -1 when the code page has none.
int UnicodeToWindows1252(char32_t ch);

QString FromWindows1252(const QByteArray &bytes);
// A character the code page lacks becomes "?" (one per character, a surrogate pair included).
QByteArray ToWindows1252(const QString &text);
// The same into `out`, which has room for text.size() bytes; returns the bytes written.
qsizetype ToWindows1252(QStringView text, char *out);

} // namespace tb::vb
