#pragma once

#include <QByteArrayView>
#include <QLatin1StringView>
#include <QString>
#include <QStringView>
#include <compare>
#include <utility>

namespace kelvra {

// A text kept as small as it can be, for the title every task has: one
// pointer in the task, and the characters one byte each when they all are
// Latin-1 (as nearly every title is), two otherwise. A million titles of a
// few dozen characters are then half the size they are as QStrings, and
// the task's record is 16 bytes smaller.
//
// The characters live in the slabs (TSlabs), several texts to a slab, and a
// copy shares them. Immutable: assigning makes a new text. A text is kept
// Latin-1 whenever it can be, so two equal texts always have the same form.
// Compares, orders and reads as the QString of its characters would.
class TCompactText
{
public:
    TCompactText() = default;
    TCompactText(QStringView text);
    TCompactText(const QString &text) : TCompactText(QStringView(text)) {}
    TCompactText(const char16_t *text) : TCompactText(QStringView(text)) {}
    // The bytes read as Latin-1 characters.
    static TCompactText fromLatin1(QByteArrayView bytes);

    TCompactText(const TCompactText &other) noexcept;
    TCompactText(TCompactText &&other) noexcept : m_d(std::exchange(other.m_d, nullptr)) {}
    TCompactText &operator=(const TCompactText &other) noexcept
    {
        TCompactText copy(other);
        std::swap(m_d, copy.m_d);
        return *this;
    }
    TCompactText &operator=(TCompactText &&other) noexcept
    {
        std::swap(m_d, other.m_d);
        return *this;
    }
    ~TCompactText();

    bool isEmpty() const { return m_d == nullptr; }
    qsizetype size() const { return m_d ? qsizetype(m_d->size) : 0; }
    // Whether the characters are one byte each (latin1()) or UTF-16 units
    // (utf16()).
    bool isLatin1() const { return !m_d || !m_d->wide; }
    const char *latin1() const { return m_d ? reinterpret_cast<const char *>(m_d + 1) : ""; }
    const char16_t *utf16() const { return reinterpret_cast<const char16_t *>(m_d + 1); }
    // Where the characters lie, to ask the memory for them ahead.
    const void *data() const { return m_d; }
    // The UTF-16 unit at k.
    char16_t at(qsizetype k) const
    {
        return isLatin1() ? char16_t(static_cast<unsigned char>(latin1()[k])) : utf16()[k];
    }

    // Calls f with the characters as a QLatin1StringView or a QStringView.
    template <typename F> decltype(auto) visit(F &&f) const
    {
        if (isLatin1())
            return f(QLatin1StringView(latin1(), size()));
        return f(QStringView(utf16(), size()));
    }
    QString toString() const;
    operator QString() const { return toString(); }

    // Ordinal by UTF-16 code unit, a proper beginning first, as
    // QStringView::compare with Qt::CaseSensitive.
    int compare(const TCompactText &other) const;

    friend bool operator==(const TCompactText &a, const TCompactText &b);
    friend std::strong_ordering operator<=>(const TCompactText &a, const TCompactText &b)
    {
        return a.compare(b) <=> 0;
    }
    friend bool operator==(const TCompactText &a, QStringView b);
    friend bool operator==(const TCompactText &a, const QString &b) { return a == QStringView(b); }

private:
    struct THeader
    {
        quint32 size : 31;
        quint32 wide : 1;
    };
    template <typename Unit> static TCompactText make(const Unit *units, qsizetype n, bool wide);

    const THeader *m_d = nullptr;
};

} // namespace kelvra
