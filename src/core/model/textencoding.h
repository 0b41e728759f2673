#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

namespace kelvra {

// Text of a file that may come from another program: UTF-8 when the whole
// file is valid UTF-8 (a leading byte-order mark is dropped), else every byte
// above 0x7F is read as Windows-1252. Never fails; control characters, NUL
// included, are kept as they are.
QString DecodeForeignText(QByteArrayView bytes);

// Appends the text as 7-bit US-ASCII: a Latin letter with a diacritic becomes
// its plain letter (e with grave accent becomes e), a few letters and
// typographic marks become their usual ASCII spelling (ß as ss, curly quotes
// as straight ones), and every other character outside ASCII becomes one "?".
void AppendAsAscii(QByteArray &out, QStringView text);
QByteArray ToAscii(QStringView text);

} // namespace kelvra
