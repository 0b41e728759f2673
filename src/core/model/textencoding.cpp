#include "model/textencoding.h"

#include <QStringDecoder>
#include <array>

namespace kelvra {

namespace {

// Windows-1252 at 0x80..0x9F; the five bytes it leaves undefined stay the C1
// control characters of the same value, as Windows reads them.
constexpr char16_t kCp1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

QString decodeWindows1252(QByteArrayView bytes)
{
    QString text(bytes.size(), Qt::Uninitialized);
    char16_t *out = reinterpret_cast<char16_t *>(text.data());
    for (const char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        *out++ = (b >= 0x80 && b < 0xA0) ? kCp1252High[b - 0x80] : char16_t(b);
    }
    return text;
}

// Letters and marks that have no decomposition into ASCII but a usual ASCII
// spelling.
QByteArray specialSpelling(char16_t c)
{
    switch (c) {
    case u'ß':
        return "ss";
    case u'æ':
        return "ae";
    case u'Æ':
        return "AE";
    case u'œ':
        return "oe";
    case u'Œ':
        return "OE";
    case u'ø':
        return "o";
    case u'Ø':
        return "O";
    case u'đ':
    case u'ð':
        return "d";
    case u'Đ':
    case u'Ð':
        return "D";
    case u'ł':
        return "l";
    case u'Ł':
        return "L";
    case u'ħ':
        return "h";
    case u'Ħ':
        return "H";
    case u'ı':
        return "i";
    case u'þ':
        return "th";
    case u'Þ':
        return "TH";
    case u'‘':
    case u'’':
    case u'‚':
    case u'′':
        return "'";
    case u'“':
    case u'”':
    case u'„':
    case u'″':
    case u'«':
    case u'»':
        return "\"";
    case u'‐':
    case u'‑':
    case u'‒':
    case u'–':
    case u'—':
    case u'−':
        return "-";
    default:
        return {};
    }
}

// The ASCII form of one character of the Basic Multilingual Plane above
// 0x7F: its compatibility decomposition without the combining marks, when
// that leaves ASCII only ("è" is "e" plus a grave accent, "…" is "...").
QByteArray asciiFor(char16_t c)
{
    QByteArray special = specialSpelling(c);
    if (!special.isEmpty())
        return special;
    const QString parts = QString(QChar(c)).normalized(QString::NormalizationForm_KD);
    QByteArray ascii;
    for (const QChar p : parts) {
        if (p.unicode() < 0x80)
            ascii += char(p.unicode());
        else if (p.category() != QChar::Mark_NonSpacing &&
                 p.category() != QChar::Mark_SpacingCombining &&
                 p.category() != QChar::Mark_Enclosing)
            return "?";
    }
    return ascii.isEmpty() ? QByteArray("?") : ascii;
}

// The Latin ranges come up all the time in Italian text; their forms are
// worked out once.
constexpr char16_t kTableEnd = 0x0250;

const std::array<QByteArray, kTableEnd> &latinTable()
{
    static const std::array<QByteArray, kTableEnd> table = [] {
        std::array<QByteArray, kTableEnd> t;
        for (char16_t c = 0x80; c < kTableEnd; ++c)
            t[c] = asciiFor(c);
        return t;
    }();
    return table;
}

} // namespace

QString DecodeForeignText(QByteArrayView bytes)
{
    QStringDecoder utf8(QStringDecoder::Utf8, QStringConverter::Flag::Stateless);
    QString text = utf8.decode(bytes);
    if (!utf8.hasError())
        return text;
    return decodeWindows1252(bytes);
}

void AppendAsAscii(QByteArray &out, QStringView text)
{
    const qsizetype start = out.size();
    out.resize(start + text.size());
    char *dst = out.data() + start;
    const char16_t *src = text.utf16();
    const char16_t *end = src + text.size();
    // Plain ASCII, the usual case, is copied without a second look.
    while (src != end && *src < 0x80)
        *dst++ = char(*src++);
    if (src == end)
        return;
    out.truncate(dst - out.constData());
    const auto &table = latinTable();
    for (; src != end; ++src) {
        const char16_t c = *src;
        if (c < 0x80) {
            out += char(c);
        } else if (c < kTableEnd) {
            out += table[c];
        } else if (QChar::isHighSurrogate(c)) {
            // One character outside the Basic Multilingual Plane (an emoji)
            // is one "?", not two.
            if (src + 1 != end && QChar::isLowSurrogate(src[1]))
                ++src;
            out += '?';
        } else if (QChar::isLowSurrogate(c)) {
            out += '?';
        } else {
            out += asciiFor(c);
        }
    }
}

QByteArray ToAscii(QStringView text)
{
    QByteArray out;
    AppendAsAscii(out, text);
    return out;
}

} // namespace kelvra
