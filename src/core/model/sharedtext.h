#pragma once

#include <QAtomicInt>
#include <QString>
#include <QStringView>
#include <utility>

namespace kelvra {

// A text that many tasks hold the same (a due date, a start date, a
// recurrence) in one pointer: a copy shares the text by reference count.
// A task record keeps three of these, and 8 bytes each instead of a QString's
// 24 make a million records 48 MB smaller. An empty text holds nothing.
//
// Reads as a `const QString &`, so it passes wherever a text is asked for;
// assigning a QString makes a new shared text of it. Immutable, so copies
// may go to other threads as QStrings may.
class TSharedText
{
public:
    TSharedText() = default;
    TSharedText(const QString &text) : m_d(text.isEmpty() ? nullptr : new TData{{1}, text}) {}
    TSharedText(QString &&text) : m_d(text.isEmpty() ? nullptr : new TData{{1}, std::move(text)}) {}
    TSharedText(const TSharedText &other) noexcept : m_d(other.m_d)
    {
        if (m_d)
            m_d->ref.ref();
    }
    TSharedText(TSharedText &&other) noexcept : m_d(std::exchange(other.m_d, nullptr)) {}
    TSharedText &operator=(const TSharedText &other) noexcept
    {
        TSharedText copy(other);
        std::swap(m_d, copy.m_d);
        return *this;
    }
    TSharedText &operator=(TSharedText &&other) noexcept
    {
        std::swap(m_d, other.m_d);
        return *this;
    }
    ~TSharedText()
    {
        if (m_d && !m_d->ref.deref())
            delete m_d;
    }

    const QString &text() const { return m_d ? m_d->text : empty(); }
    operator const QString &() const { return text(); }
    operator QStringView() const { return text(); }

    bool isEmpty() const { return m_d == nullptr; }
    qsizetype size() const { return text().size(); }

    // Two tasks that share a text have equal texts without a look at them.
    friend bool operator==(const TSharedText &a, const TSharedText &b)
    {
        return a.m_d == b.m_d || a.text() == b.text();
    }
    friend bool operator==(const TSharedText &a, const QString &b) { return a.text() == b; }

private:
    struct TData
    {
        QAtomicInt ref;
        QString text; // never empty
    };
    static const QString &empty()
    {
        static const QString none;
        return none;
    }

    TData *m_d = nullptr;
};

} // namespace kelvra
