#include "core/dates/termcalculator.h"

#include <QDate>
#include <algorithm>
#include <cstring>
#include <vector>

namespace kelvra {

namespace {

// Longer lines cannot be a date and an offset; they are read to their end
// and answered with one error line.
constexpr size_t kMaxLine = 128;
// Terms beyond a few thousand years cannot give a four-digit year anyway.
constexpr long kMaxOffset = 10'000'000;

bool isBlank(char c)
{
    return c == ' ' || c == '\t';
}

bool readDigits(const char *&p, const char *end, int count, int &value)
{
    value = 0;
    for (int i = 0; i < count; ++i, ++p) {
        if (p == end || *p < '0' || *p > '9')
            return false;
        value = value * 10 + (*p - '0');
    }
    return true;
}

struct TTermRequest
{
    QDate base;
    int days = 0;
    bool exempt = false;
};

bool parseLine(const char *p, const char *end, TTermRequest &request)
{
    if (end != p && end[-1] == '\r')
        --end;
    while (p != end && isBlank(*p))
        ++p;
    int year = 0, month = 0, day = 0;
    if (!readDigits(p, end, 4, year) || p == end || *p++ != '-' || !readDigits(p, end, 2, month) ||
        p == end || *p++ != '-' || !readDigits(p, end, 2, day))
        return false;
    if (year < 1 || !QDate::isValid(year, month, day))
        return false;
    request.base = QDate(year, month, day);
    if (p == end || !isBlank(*p))
        return false;
    while (p != end && isBlank(*p))
        ++p;
    bool negative = false;
    if (p != end && (*p == '-' || *p == '+'))
        negative = *p++ == '-';
    if (p == end || *p < '0' || *p > '9')
        return false;
    long n = 0;
    while (p != end && *p >= '0' && *p <= '9') {
        n = n * 10 + (*p++ - '0');
        if (n > kMaxOffset)
            return false;
    }
    request.days = int(negative ? -n : n);
    const char *word = p;
    while (p != end && isBlank(*p))
        ++p;
    request.exempt = false;
    if (p != end) {
        if (p == word || size_t(end - p) < 6 || std::memcmp(p, "exempt", 6) != 0)
            return false;
        p += 6;
        request.exempt = true;
    }
    while (p != end && isBlank(*p))
        ++p;
    return p == end;
}

void appendNumber(std::vector<char> &out, int value, int width)
{
    char digits[12];
    int n = 0;
    do {
        digits[n++] = char('0' + value % 10);
        value /= 10;
    } while (value > 0);
    for (int k = n; k < width; ++k)
        out.push_back('0');
    while (n > 0)
        out.push_back(digits[--n]);
}

class TCalculator
{
public:
    TCalculator(std::FILE *out, const TTermRule &rule) : m_out(out), m_rule(rule)
    {
        m_buffer.reserve(kFlushAt + 64);
    }

    void answer(const char *begin, const char *end, bool overlong)
    {
        ++m_line;
        TTermRequest request;
        if (overlong || !parseLine(begin, end, request)) {
            error("cannot read \"YYYY-MM-DD OFFSET [exempt]\"");
            return;
        }
        const QDate due = m_rule.compute(request.days, request.base, request.exempt).due;
        if (!due.isValid() || due.year() < 1 || due.year() > 9999) {
            error("the result falls outside the years 1 to 9999");
            return;
        }
        appendNumber(m_buffer, due.year(), 4);
        m_buffer.push_back('-');
        appendNumber(m_buffer, due.month(), 2);
        m_buffer.push_back('-');
        appendNumber(m_buffer, due.day(), 2);
        m_buffer.push_back('\n');
        if (m_buffer.size() >= kFlushAt)
            flush();
    }

    bool flush()
    {
        if (!m_buffer.empty() &&
            std::fwrite(m_buffer.data(), 1, m_buffer.size(), m_out) != m_buffer.size())
            m_writeFailed = true;
        m_buffer.clear();
        return !m_writeFailed;
    }

    bool hadErrors() const { return m_errors; }
    bool writeFailed() const { return m_writeFailed; }

private:
    static constexpr size_t kFlushAt = 1 << 20;

    void error(const char *reason)
    {
        m_errors = true;
        const char *prefix = "error: line ";
        m_buffer.insert(m_buffer.end(), prefix, prefix + std::strlen(prefix));
        std::vector<char> number;
        // Line numbers can pass the range of int in a huge grid.
        unsigned long long line = m_line;
        do {
            number.push_back(char('0' + line % 10));
            line /= 10;
        } while (line > 0);
        m_buffer.insert(m_buffer.end(), number.rbegin(), number.rend());
        m_buffer.push_back(':');
        m_buffer.push_back(' ');
        m_buffer.insert(m_buffer.end(), reason, reason + std::strlen(reason));
        m_buffer.push_back('\n');
    }

    std::FILE *m_out;
    const TTermRule &m_rule;
    std::vector<char> m_buffer;
    unsigned long long m_line = 0;
    bool m_errors = false;
    bool m_writeFailed = false;
};

} // namespace

int RunTermCalculator(std::FILE *in, std::FILE *out, const TTermRule &rule)
{
    TCalculator calculator(out, rule);
    std::vector<char> block(1 << 20);
    // The start of a line that runs past the end of a block.
    std::vector<char> carry;
    carry.reserve(kMaxLine);
    bool overlong = false;
    size_t got = 0;
    while ((got = std::fread(block.data(), 1, block.size(), in)) > 0) {
        const char *p = block.data();
        const char *const end = p + got;
        while (p != end) {
            const char *newline = static_cast<const char *>(std::memchr(p, '\n', size_t(end - p)));
            const char *lineEnd = newline ? newline : end;
            if (carry.empty() && !overlong && newline) {
                calculator.answer(p, lineEnd, false);
            } else {
                const size_t room = kMaxLine - carry.size();
                const size_t take = std::min(room, size_t(lineEnd - p));
                carry.insert(carry.end(), p, p + take);
                overlong = overlong || take < size_t(lineEnd - p);
                if (newline) {
                    calculator.answer(carry.data(), carry.data() + carry.size(), overlong);
                    carry.clear();
                    overlong = false;
                }
            }
            p = newline ? newline + 1 : end;
        }
        if (calculator.writeFailed())
            break;
    }
    // A last line without a line break is still a line.
    if (!carry.empty() || overlong)
        calculator.answer(carry.data(), carry.data() + carry.size(), overlong);
    const bool written = calculator.flush() && std::fflush(out) == 0;
    if (!written || std::ferror(in)) {
        std::fputs(written ? "kelvra --terms: cannot read standard input\n"
                           : "kelvra --terms: cannot write standard output\n",
                   stderr);
        return 1;
    }
    return calculator.hadErrors() ? 2 : 0;
}

std::optional<int> RunTermsCommand(int argc, char *argv[])
{
    bool terms = false;
    for (int i = 1; i < argc; ++i)
        terms = terms || std::strcmp(argv[i], "--terms") == 0;
    if (!terms)
        return std::nullopt;

    TTermRuleKind kind = TTermRuleKind::Legal;
    const char *const ruleOption = "--term-rule=";
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--terms") == 0)
            continue;
        std::optional<TTermRuleKind> chosen;
        if (std::strncmp(argv[i], ruleOption, std::strlen(ruleOption)) == 0)
            chosen = ParseTermRuleName(QString::fromLocal8Bit(argv[i] + std::strlen(ruleOption)));
        if (!chosen) {
            std::fprintf(stderr,
                         "kelvra --terms: unknown option \"%s\"\n"
                         "usage: kelvra --terms [--term-rule=legal|simple] < lines\n",
                         argv[i]);
            return 2;
        }
        kind = *chosen;
    }
    return RunTermCalculator(stdin, stdout, TermRuleFor(kind));
}

} // namespace kelvra
