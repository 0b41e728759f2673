#include "model/taskfilereader.h"

#include "model/textencoding.h"
#include "model/textpool.h"

#include <QStringDecoder>
#include <cstring>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace kelvra {

namespace {

bool isLineEnd(char c)
{
    return c == '\n' || c == '\r';
}

bool isSpecial(char c)
{
    return c == '\t' || isLineEnd(c);
}

// The first tab, CR or LF from p on, or end. Sixteen bytes at a time: a
// line's fields run to some dozens of bytes.
const char *nextSpecial(const char *p, const char *end)
{
#ifdef __SSE2__
    const __m128i tab = _mm_set1_epi8('\t');
    const __m128i lf = _mm_set1_epi8('\n');
    const __m128i cr = _mm_set1_epi8('\r');
    while (end - p >= 16) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p));
        const __m128i hits =
            _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(bytes, tab), _mm_cmpeq_epi8(bytes, lf)),
                         _mm_cmpeq_epi8(bytes, cr));
        const int mask = _mm_movemask_epi8(hits);
        if (mask != 0)
            return p + __builtin_ctz(unsigned(mask));
        p += 16;
    }
#endif
    while (p != end && !isSpecial(*p))
        ++p;
    return p;
}

// Whether the bytes are valid UTF-8. ASCII, nearly all of a task file, is
// skipped eight bytes at a time; from a byte above 0x7F to the end of its
// line the decoder judges (a sequence never spans a line end).
bool isValidUtf8(QByteArrayView bytes)
{
    const char *p = bytes.begin();
    const char *const end = bytes.end();
    while (p != end) {
        quint64 word = 0;
        if (end - p >= 8 && (std::memcpy(&word, p, 8), (word & 0x8080808080808080ULL) == 0)) {
            p += 8;
            continue;
        }
        if (quint8(*p) < 0x80) {
            ++p;
            continue;
        }
        const char *lineEnd = p;
        while (lineEnd != end && !isLineEnd(*lineEnd))
            ++lineEnd;
        QStringDecoder utf8(QStringDecoder::Utf8, QStringConverter::Flag::Stateless |
                                                      QStringConverter::Flag::ConvertInitialBom);
        const QString decoded = utf8.decode(QByteArrayView(p, lineEnd));
        if (utf8.hasError())
            return false;
        p = lineEnd;
    }
    return true;
}

} // namespace

TTaskFileReader::TTaskFileReader(QByteArrayView bytes) : m_bytes(bytes)
{
    m_utf8 = isValidUtf8(bytes);
    if (m_utf8 && m_bytes.startsWith("\xEF\xBB\xBF"))
        m_bytes = m_bytes.sliced(3);
}

QString TTaskFileReader::decode(QByteArrayView field) const
{
    if (!m_utf8)
        return DecodeWindows1252(field);
    if (!field.startsWith("\xEF\xBB\xBF"))
        return QString::fromUtf8(field);
    // fromUtf8 would drop it, but a byte-order mark inside the file is a
    // character like any other.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringConverter::Flag::Stateless |
                                                  QStringConverter::Flag::ConvertInitialBom);
    return utf8.decode(field);
}

qint32 TTaskFileReader::status(QByteArrayView field) const
{
    if (field.size() == 1 && field[0] >= '0' && field[0] <= '9')
        return field[0] - '0';
    bool ok = false;
    const int value = decode(field).toInt(&ok);
    return ok ? value : TaskStatus::Blue;
}

void TTaskFileReader::appendTasks(TTaskList &list) const
{
    TTextPool pool;
    const TDateDaysParser parse;
    const auto decoder = [this](QByteArrayView bytes) { return decode(bytes); };
    const char *p = m_bytes.begin();
    const char *const end = m_bytes.end();
    while (p != end) {
        // The first five fields; a sixth or later one is ignored.
        QByteArrayView fields[5];
        qsizetype found = 0;
        const char *fieldStart = p;
        const char *special = nextSpecial(p, end);
        while (special != end && *special == '\t') {
            if (found < 5)
                fields[found++] = QByteArrayView(fieldStart, special);
            fieldStart = special + 1;
            special = nextSpecial(fieldStart, end);
        }
        if (found < 5)
            fields[found++] = QByteArrayView(fieldStart, special);

        TTaskItem item;
        item.InternalID = NextTaskID();
        // A task needs a title and a due date; a field of some bytes always
        // decodes to some text.
        if (found >= 3 && !fields[1].isEmpty() && !fields[2].isEmpty()) {
            item.ImageIndex = status(fields[0]);
            item.Title = decode(fields[1]);
            const TTextPool::TText &due = pool.intern(fields[2], decoder);
            item.DueDate = due.text;
            const std::optional<qint64> dueDay = TTextPool::dayOf(due, parse);
            std::optional<qint64> startDay;
            if (found >= 4 && !fields[3].isEmpty()) {
                const TTextPool::TText &start = pool.intern(fields[3], decoder);
                item.StartDate = start.text;
                startDay = TTextPool::dayOf(start, parse);
            }
            if (found >= 5 && !fields[4].isEmpty())
                item.Recurring = pool.intern(fields[4], decoder).text;
            list.appendParsed(std::move(item), parse, dueDay, startDay);
        }

        if (special == end)
            break;
        p = special + 1;
        if (*special == '\r' && p != end && *p == '\n')
            ++p;
    }
}

} // namespace kelvra
