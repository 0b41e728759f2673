#pragma once

#include <QByteArrayView>
#include <QString>
#include <QStringView>

namespace kelvra {

// What a log line or a message box may quote of a text a server sent: at most
// `maxChars` characters, every control or invisible formatting character
// (line breaks, escapes, direction overrides) shown as "?", and "..." where
// the text was cut. A server may send anything; a quote of it must not fill
// the log, break a log line in two or hide what follows it.
QString ServerTextExcerpt(QStringView text, qsizetype maxChars = 120);
QString ServerTextExcerpt(QByteArrayView utf8, qsizetype maxChars = 120);

} // namespace kelvra
