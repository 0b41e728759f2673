#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

namespace kelvra {

// Text of a file that may come from another program. A byte-order mark
// chooses UTF-8, UTF-16 LE or UTF-16 BE for the whole file (the mark itself
// is dropped); without one each line is decoded on its own, as DecodeTextLine
// does, so one line in Windows-1252 does not garble the UTF-8 of the others.
// Line ends are kept as they are. Never fails; control characters, NUL
// included, are kept as they are.
QString DecodeForeignText(QByteArrayView bytes);

// One line of such a file, without its line end: plain ASCII as it is, else
// UTF-8 when the line is valid UTF-8, else every byte above 0x7F read as
// Windows-1252.
QString DecodeTextLine(QByteArrayView line);

// Every byte as Windows-1252 reads it, without composing accents.
QString DecodeWindows1252(QByteArrayView bytes);

// Appends the text as 7-bit US-ASCII: a Latin letter with a diacritic becomes
// its plain letter (e with grave accent becomes e, also when the accent is a
// separate combining mark after it), a few letters and
// typographic marks become their usual ASCII spelling (ß as ss, curly quotes
// as straight ones), and every other character outside ASCII becomes one "?",
// as does a combining mark at the start of the text, which has no letter.
void AppendAsAscii(QByteArray &out, QStringView text);
QByteArray ToAscii(QStringView text);

// Builds a large US-ASCII text from many small pieces without a reallocation
// per piece: give it the expected size up front.
class TAsciiWriter
{
public:
    explicit TAsciiWriter(qsizetype expectedSize, QByteArray start = {});

    enum class TLineBreaks { Keep, AsSpaces };

    // Appends the text converted as AppendAsAscii does and returns where its
    // bytes begin; they end at end(). Valid until the next call. AsSpaces
    // writes a tab, CR or LF of the text as a space, for one-line fields.
    char *append(QStringView text, TLineBreaks lineBreaks = TLineBreaks::Keep);
    // The same for Latin-1 characters (a compact title).
    char *append(QLatin1StringView text, TLineBreaks lineBreaks = TLineBreaks::Keep);
    void put(char c)
    {
        makeRoom(1);
        *m_pos++ = c;
    }
    char *end() const { return m_pos; }
    // The bytes written so far; valid until the next call.
    QByteArrayView written() const { return QByteArrayView(m_bytes.constData(), m_pos); }
    // Forgets the bytes written and keeps the room they took, for a writer
    // that hands its bytes on a piece at a time.
    void rewind() { m_pos = m_bytes.data(); }

    // The bytes written, the writer is empty afterwards.
    QByteArray take();

private:
    void makeRoom(qsizetype n)
    {
        if (m_limit - m_pos < n)
            grow(n);
    }
    void grow(qsizetype n);

    QByteArray m_bytes;
    char *m_pos = nullptr;
    char *m_limit = nullptr;
};

} // namespace kelvra
