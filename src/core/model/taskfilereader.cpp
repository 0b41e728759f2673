#include "core/model/taskfilereader.h"

#include "core/model/textarena.h"
#include "core/model/textencoding.h"
#include "core/model/textpool.h"

#include <QStringDecoder>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace kelvra {

namespace {

bool isSpecial(char c)
{
    return c == '\t' || c == '\n' || c == '\r';
}

// The first tab, CR or LF from p on, or end; `high` is set when a byte
// above 0x7F comes before it. Sixteen bytes at a time: a line's fields run
// to some dozens of bytes.
const char *nextSpecial(const char *p, const char *end, bool &high)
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
        const unsigned mask = unsigned(_mm_movemask_epi8(hits));
        const unsigned highs = unsigned(_mm_movemask_epi8(bytes));
        if (mask != 0) {
            const unsigned before = (mask & -mask) - 1;
            high = high || (highs & before) != 0;
            return p + __builtin_ctz(mask);
        }
        high = high || highs != 0;
        p += 16;
    }
#endif
    for (; p != end && !isSpecial(*p); ++p)
        high = high || quint8(*p) >= 0x80;
    return p;
}

bool isAscii(QByteArrayView bytes)
{
    return std::all_of(bytes.begin(), bytes.end(), [](char c) { return quint8(c) < 0x80; });
}

// How the fields of one line are decoded. A line is ASCII, UTF-8 or
// Windows-1252 as a whole, so its fields are decoded alike; ASCII fields are
// the same text in all three.
class TLineDecoder
{
public:
    explicit TLineDecoder(QByteArrayView line)
    {
        QStringDecoder utf8(QStringDecoder::Utf8, QStringConverter::Flag::Stateless);
        const QString decoded = utf8.decode(line);
        m_utf8 = !utf8.hasError();
    }
    TLineDecoder() = default;

    QString operator()(QByteArrayView field) const
    {
        if (isAscii(field))
            return QString::fromLatin1(field);
        QString text;
        if (!m_utf8) {
            text = DecodeWindows1252(field);
        } else if (field.startsWith("\xEF\xBB\xBF")) {
            // fromUtf8 would drop it, but a byte-order mark inside the file
            // is a character like any other.
            QStringDecoder utf8(QStringDecoder::Utf8,
                                QStringConverter::Flag::Stateless |
                                    QStringConverter::Flag::ConvertInitialBom);
            text = utf8.decode(field);
        } else {
            text = QString::fromUtf8(field);
        }
        return text.normalized(QString::NormalizationForm_C);
    }

private:
    bool m_utf8 = true;
};

qint32 statusOf(QByteArrayView field, const TLineDecoder &decode)
{
    if (field.size() == 1 && field[0] >= '0' && field[0] <= '9')
        return field[0] - '0';
    bool ok = false;
    const int value = decode(field).toInt(&ok);
    return ok ? value : TaskStatus::Blue;
}

} // namespace

// The pools that let the tasks of one file share their texts, kept from one
// piece of the file to the next.
struct TTaskFileReader::TShared
{
    // The same texts again and again: dates (in the window's form, with
    // their days) and the other shared fields, each decoded once. Shared
    // only when ASCII, which reads the same whatever the line's encoding.
    TTextPool datePool;
    TTextPool textPool;
    // The titles, a million different ones in a large file.
    TTextArena texts;
    const TStoredDateConverter dates;
    const TDateDaysParser parse;
};

TTaskFileReader::TTaskFileReader() : m_shared(std::make_unique<TShared>()) {}

TTaskFileReader::~TTaskFileReader() = default;

bool TTaskFileReader::startsWithByteOrderMark(QByteArrayView bytes)
{
    return bytes.startsWith("\xEF\xBB\xBF") || bytes.startsWith("\xFF\xFE") ||
           bytes.startsWith("\xFE\xFF");
}

qsizetype TTaskFileReader::wholeLines(QByteArrayView bytes)
{
    const qsizetype lf = bytes.lastIndexOf('\n');
    if (lf >= 0)
        return lf + 1;
    // A CR ends a line too, but one at the very end may be the first half
    // of a CR LF.
    const qsizetype cr = bytes.chopped(bytes.isEmpty() ? 0 : 1).lastIndexOf('\r');
    return cr + 1;
}

void TTaskFileReader::appendTasks(QByteArrayView bytes, TTaskList &list)
{
    // A byte-order mark (UTF-8 or UTF-16) speaks for the whole file.
    if (startsWithByteOrderMark(bytes)) {
        const QString text = DecodeForeignText(bytes);
        const TStoredDateConverter dates;
        ForEachTextLine(text, [&](QStringView line) {
            TTaskItem item = TaskItemFromLine(line);
            if (!IsTaskItemValid(item))
                return;
            for (const TTaskField &field : TaskFields) {
                if (field.kind == TTaskFieldKind::Date)
                    field.text.set(item, dates.toLocal(field.text.of(item)));
            }
            list.append(std::move(item));
        });
        return;
    }
    appendLines(bytes, list);
}

void TTaskFileReader::appendLines(QByteArrayView bytes, TTaskList &list)
{
    readLines(bytes, list, [] { return NextTaskID(); });
}

void TTaskFileReader::appendLines(QByteArrayView bytes, TTaskList &list, qint64 firstID)
{
    readLines(bytes, list, [&firstID] { return firstID++; });
}

qsizetype TTaskFileReader::lineCount(QByteArrayView bytes)
{
    // A line end is an LF, or a CR that no LF follows: a CR LF is one end.
    // Sixteen bytes at a time where the machine has SSE2, as this runs over
    // the whole of a large file before its pieces are read.
    const char *const data = bytes.data();
    const qsizetype n = bytes.size();
    const auto endsAt = [&](qsizetype i) {
        return data[i] == '\n' || (data[i] == '\r' && (i + 1 == n || data[i + 1] != '\n'));
    };
    qsizetype ends = 0;
    qsizetype i = 0;
#if defined(__SSE2__)
    const __m128i lf = _mm_set1_epi8('\n');
    const __m128i cr = _mm_set1_epi8('\r');
    for (; i + 17 <= n; i += 16) {
        const __m128i here = _mm_loadu_si128(reinterpret_cast<const __m128i *>(data + i));
        const __m128i next = _mm_loadu_si128(reinterpret_cast<const __m128i *>(data + i + 1));
        const __m128i isLf = _mm_cmpeq_epi8(here, lf);
        const __m128i crAlone =
            _mm_andnot_si128(_mm_cmpeq_epi8(next, lf), _mm_cmpeq_epi8(here, cr));
        // The set bits of the 16-bit mask, counted without a library call.
        unsigned bits = unsigned(_mm_movemask_epi8(_mm_or_si128(isLf, crAlone)));
        bits = bits - ((bits >> 1) & 0x5555u);
        bits = (bits & 0x3333u) + ((bits >> 2) & 0x3333u);
        bits = (bits + (bits >> 4)) & 0x0F0Fu;
        ends += qsizetype((bits + (bits >> 8)) & 0x1Fu);
    }
#endif
    for (; i < n; ++i)
        ends += endsAt(i) ? 1 : 0;
    const bool openLast = n > 0 && data[n - 1] != '\n' && data[n - 1] != '\r';
    return ends + (openLast ? 1 : 0);
}

template <typename NextID>
void TTaskFileReader::readLines(QByteArrayView bytes, TTaskList &list, NextID nextID)
{
    TTextPool &datePool = m_shared->datePool;
    TTextPool &textPool = m_shared->textPool;
    TTextArena &texts = m_shared->texts;
    const TStoredDateConverter &dates = m_shared->dates;
    const TDateDaysParser &parse = m_shared->parse;
    const auto asciiDate = [&dates](QByteArrayView b) {
        return dates.toLocal(QString::fromLatin1(b));
    };
    const auto ascii = [](QByteArrayView b) { return QString::fromLatin1(b); };

    const char *p = bytes.begin();
    const char *const end = bytes.end();
    while (p != end) {
        // The fields of the table; a further one is ignored.
        QByteArrayView fields[TaskFieldCount];
        qsizetype found = 0;
        bool high = false;
        const char *fieldStart = p;
        const char *special = nextSpecial(p, end, high);
        while (special != end && *special == '\t') {
            if (found < TaskFieldCount)
                fields[found++] = QByteArrayView(fieldStart, special);
            fieldStart = special + 1;
            special = nextSpecial(fieldStart, end, high);
        }
        if (found < TaskFieldCount)
            fields[found++] = QByteArrayView(fieldStart, special);

        TTaskItem item;
        item.InternalID = nextID();
        // A field of some bytes always decodes to some text, so a task has
        // its required fields when their bytes are there.
        bool complete = true;
        for (qsizetype k = 0; k < TaskFieldCount; ++k)
            complete = complete && (!TaskFields[size_t(k)].required || !fields[k].isEmpty());
        if (complete) {
            const TLineDecoder decode =
                high ? TLineDecoder(QByteArrayView(p, special)) : TLineDecoder();
            // The days of the two dates the list keeps; known only when every
            // date text came through the pool.
            std::optional<qint64> dueDay;
            std::optional<qint64> startDay;
            bool daysKnown = true;
            for (qsizetype k = 0; k < found; ++k) {
                const TTaskField &field = TaskFields[size_t(k)];
                const QByteArrayView bytes = fields[k];
                if (field.kind == TTaskFieldKind::Status) {
                    item.ImageIndex = statusOf(bytes, decode);
                } else if (bytes.isEmpty()) {
                    continue;
                } else if (!field.shared || !isAscii(bytes)) {
                    if (field.kind == TTaskFieldKind::Date) {
                        field.text.set(item, dates.toLocal(decode(bytes)));
                        daysKnown = false;
                    } else if (!high || isAscii(bytes)) {
                        field.text.set(item, texts.internLatin1(bytes));
                    } else {
                        field.text.set(item, texts.intern(decode(bytes)));
                    }
                } else if (field.kind == TTaskFieldKind::Date) {
                    const TTextPool::TText &shared = datePool.intern(bytes, asciiDate);
                    field.text.set(item, shared.text);
                    (field.text == &TTaskItem::DueDate ? dueDay : startDay) =
                        TTextPool::dayOf(shared, parse);
                } else {
                    field.text.set(item, textPool.intern(bytes, ascii).text);
                }
            }
            if (daysKnown)
                list.appendParsed(std::move(item), parse, dueDay, startDay);
            else
                list.append(std::move(item));
        }

        if (special == end)
            break;
        p = special + 1;
        if (*special == '\r' && p != end && *p == '\n')
            ++p;
    }
}

} // namespace kelvra
