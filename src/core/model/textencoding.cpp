#include "core/model/textencoding.h"

#include <QStringDecoder>
#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace kelvra {

namespace {

// Windows-1252 at 0x80..0x9F; the five bytes it leaves undefined stay the C1
// control characters of the same value, as Windows reads them.
constexpr char16_t kCp1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

bool isAscii(QByteArrayView bytes)
{
    return std::all_of(bytes.begin(), bytes.end(),
                       [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

QString decodeWith(QStringConverter::Encoding encoding, QByteArrayView bytes)
{
    QStringDecoder decoder(encoding, QStringConverter::Flag::Stateless);
    return decoder.decode(bytes);
}

// Bytes with at least one above 0x7F: UTF-8 when they are valid UTF-8.
QString decodeNonAscii(QByteArrayView bytes)
{
    QStringDecoder utf8(QStringDecoder::Utf8, QStringConverter::Flag::Stateless);
    QString text = utf8.decode(bytes);
    return utf8.hasError() ? DecodeWindows1252(bytes) : text;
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
    // A combining mark belongs to the letter before it, which was already
    // written in its plain form.
    const QChar::Category category = QChar(c).category();
    if (category == QChar::Mark_NonSpacing || category == QChar::Mark_SpacingCombining ||
        category == QChar::Mark_Enclosing)
        return {};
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

// The forms of the characters that come up all the time in Italian text
// (Latin letters, typographic punctuation, currency signs) are worked out once.
struct TSpellingRange
{
    char16_t first;
    char16_t end;
    std::vector<QByteArray> spellings;
};

const QByteArray *cachedSpelling(char16_t c)
{
    static const std::array<TSpellingRange, 2> ranges = [] {
        std::array<TSpellingRange, 2> r{{{0x0080, 0x0250, {}}, {0x2000, 0x20D0, {}}}};
        for (TSpellingRange &range : r) {
            for (char16_t x = range.first; x < range.end; ++x)
                range.spellings.push_back(asciiFor(x));
        }
        return r;
    }();
    for (const TSpellingRange &range : ranges) {
        if (c >= range.first && c < range.end)
            return &range.spellings[c - range.first];
    }
    return nullptr;
}

// Plain printable ASCII, the usual case, goes a block at a time; any other
// block goes character by character. False when the next block holds
// anything else, or is shorter than a block. Control characters only stop
// the block when they are to be replaced.
constexpr qsizetype kBlock = 8;

bool copyAsciiBlock(const char16_t *&src, const char16_t *end, char *&dst, bool controlsStop)
{
    if (end - src < kBlock)
        return false;
#ifdef __SSE2__
    const __m128i chars = _mm_loadu_si128(reinterpret_cast<const __m128i *>(src));
    // Saturating subtraction leaves zero exactly where a character is in range.
    __m128i outside = _mm_subs_epu16(chars, _mm_set1_epi16(0x7F));
    if (controlsStop)
        outside = _mm_or_si128(outside, _mm_subs_epu16(_mm_set1_epi16(0x20), chars));
    if (_mm_movemask_epi8(_mm_cmpeq_epi16(outside, _mm_setzero_si128())) != 0xFFFF)
        return false;
    _mm_storel_epi64(reinterpret_cast<__m128i *>(dst), _mm_packus_epi16(chars, chars));
#else
    for (qsizetype k = 0; k < kBlock; ++k) {
        if (src[k] >= 0x80 || (controlsStop && src[k] < 0x20))
            return false;
    }
    for (qsizetype k = 0; k < kBlock; ++k)
        dst[k] = char(src[k]);
#endif
    src += kBlock;
    dst += kBlock;
    return true;
}

} // namespace

QString DecodeWindows1252(QByteArrayView bytes)
{
    QString text(bytes.size(), Qt::Uninitialized);
    char16_t *out = reinterpret_cast<char16_t *>(text.data());
    for (const char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        *out++ = (b >= 0x80 && b < 0xA0) ? kCp1252High[b - 0x80] : char16_t(b);
    }
    return text;
}

QString DecodeTextLine(QByteArrayView line)
{
    if (isAscii(line))
        return QString::fromLatin1(line);
    return decodeNonAscii(line);
}

QString DecodeForeignText(QByteArrayView bytes)
{
    if (bytes.startsWith("\xEF\xBB\xBF"))
        return decodeWith(QStringConverter::Utf8, bytes.sliced(3));
    if (bytes.startsWith("\xFF\xFE"))
        return decodeWith(QStringConverter::Utf16LE, bytes.sliced(2));
    if (bytes.startsWith("\xFE\xFF"))
        return decodeWith(QStringConverter::Utf16BE, bytes.sliced(2));
    if (isAscii(bytes))
        return QString::fromLatin1(bytes);
    // The usual case, a file wholly in UTF-8, is decoded in one go.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringConverter::Flag::Stateless);
    QString text = utf8.decode(bytes);
    if (!utf8.hasError())
        return text;
    text.clear();
    text.reserve(bytes.size());
    qsizetype start = 0;
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const char c = bytes[i];
        if (c != '\n' && c != '\r')
            continue;
        text += DecodeTextLine(bytes.sliced(start, i - start));
        text += QLatin1Char(c);
        start = i + 1;
    }
    text += DecodeTextLine(bytes.sliced(start));
    return text;
}

TAsciiWriter::TAsciiWriter(qsizetype expectedSize, QByteArray start) : m_bytes(std::move(start))
{
    const qsizetype used = m_bytes.size();
    m_bytes.resize(used + std::max<qsizetype>(expectedSize, 16));
    m_pos = m_bytes.data() + used;
    m_limit = m_bytes.data() + m_bytes.size();
}

void TAsciiWriter::grow(qsizetype n)
{
    const qsizetype used = m_pos - m_bytes.constData();
    m_bytes.resize(std::max(used + n, m_bytes.size() * 2));
    m_pos = m_bytes.data() + used;
    m_limit = m_bytes.data() + m_bytes.size();
}

QByteArray TAsciiWriter::take()
{
    m_bytes.truncate(m_pos - m_bytes.constData());
    m_pos = m_limit = nullptr;
    return std::move(m_bytes);
}

char *TAsciiWriter::append(QStringView text, TLineBreaks lineBreaks)
{
    // Most characters give one byte; room for longer spellings is made as
    // they come. The cursor lives in a local while copying, as a store
    // through a char pointer could otherwise change it on every byte.
    makeRoom(text.size());
    const qsizetype start = m_pos - m_bytes.constData();
    const bool asSpaces = lineBreaks == TLineBreaks::AsSpaces;
    const char16_t *src = text.utf16();
    const char16_t *const end = src + text.size();
    char *dst = m_pos;
    while (src != end) {
        if (copyAsciiBlock(src, end, dst, asSpaces))
            continue;
        const char16_t *const stop = src + std::min(kBlock, qsizetype(end - src));
        while (src < stop) {
            const char16_t c = *src++;
            if (c >= 0x20 && c < 0x80) {
                *dst++ = char(c);
                continue;
            }
            if (c < 0x20) {
                const bool breaks = c == u'\t' || c == u'\r' || c == u'\n';
                *dst++ = asSpaces && breaks ? ' ' : char(c);
                continue;
            }
            QByteArray computed;
            QByteArrayView spelling;
            if (const QByteArray *cached = cachedSpelling(c)) {
                spelling = *cached;
            } else if (QChar::isSurrogate(c)) {
                // One character outside the Basic Multilingual Plane (an
                // emoji) is one "?", not two.
                if (QChar::isHighSurrogate(c) && src != end && QChar::isLowSurrogate(*src))
                    ++src;
                spelling = "?";
            } else {
                computed = asciiFor(c);
                spelling = computed;
            }
            // A combining mark at the very start has no letter to belong to;
            // dropping it could leave a title or date empty, and a task
            // without one is not read back.
            if (spelling.isEmpty() && dst == m_bytes.constData() + start)
                spelling = "?";
            m_pos = dst;
            makeRoom(spelling.size() + (end - src));
            dst = std::copy(spelling.begin(), spelling.end(), m_pos);
        }
    }
    m_pos = dst;
    return m_bytes.data() + start;
}

char *TAsciiWriter::append(QLatin1StringView text, TLineBreaks lineBreaks)
{
    // ASCII copies as it is, eight bytes at a time; from the first byte
    // outside it on, the characters are spelled as for UTF-16.
    makeRoom(text.size());
    const qsizetype start = m_pos - m_bytes.constData();
    const bool asSpaces = lineBreaks == TLineBreaks::AsSpaces;
    const char *src = text.data();
    const char *const end = src + text.size();
    char *dst = m_pos;
    const auto plain = [asSpaces](unsigned char c) { return c < 0x80 && (!asSpaces || c >= 0x20); };
    for (; end - src >= 8; src += 8, dst += 8) {
        quint64 word = 0;
        std::memcpy(&word, src, 8);
        // Any high bit, or with line breaks as spaces any byte below 0x20,
        // leaves the fast path.
        const quint64 low = asSpaces ? (word - 0x2020202020202020ULL) & ~word : 0;
        if ((word | low) & 0x8080808080808080ULL)
            break;
        std::memcpy(dst, src, 8);
    }
    for (; src != end && plain(static_cast<unsigned char>(*src)); ++src)
        *dst++ = *src;
    m_pos = dst;
    if (src != end)
        append(QStringView(QString(QLatin1StringView(src, end))), lineBreaks);
    return m_bytes.data() + start;
}

void AppendAsAscii(QByteArray &out, QStringView text)
{
    TAsciiWriter writer(text.size(), std::move(out));
    writer.append(text);
    out = writer.take();
}

QByteArray ToAscii(QStringView text)
{
    QByteArray out;
    AppendAsAscii(out, text);
    return out;
}

} // namespace kelvra
