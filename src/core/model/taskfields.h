#pragma once

#include <QLatin1StringView>
#include <QString>
#include <QStringView>
#include <array>

namespace kelvra {

struct TTaskItem;
class TCompactText;
class TSharedText;

// What kind of value a task field holds, which decides how it is written,
// read, compared and copied.
enum class TTaskFieldKind : quint8 {
    Status, // a number 0..5 (TaskStatus), ImageIndex
    Text,   // free text
    Date,   // a date text in the window's short form, or empty
};

// Where a task keeps a field's text: a compact one of its own (the title) or
// one that many tasks share (TSharedText). Empty for the status, a number.
class TTaskText
{
public:
    constexpr TTaskText() = default;
    constexpr TTaskText(TCompactText TTaskItem::*own) : m_own(own) {}
    constexpr TTaskText(TSharedText TTaskItem::*shared) : m_shared(shared) {}

    explicit constexpr operator bool() const { return m_own || m_shared; }
    QString of(const TTaskItem &task) const;
    // Calls f with the characters where the task keeps them, as a
    // QLatin1StringView or a QStringView (defined with TTaskItem).
    template <typename F> decltype(auto) visit(const TTaskItem &task, F &&f) const;
    bool isEmptyIn(const TTaskItem &task) const;
    void set(TTaskItem &task, QString text) const;
    // The same with a text to share, as a reader gives the tasks of one file.
    void set(TTaskItem &task, const TSharedText &text) const;
    // The same with a compact text, as a reader gives a title.
    void set(TTaskItem &task, TCompactText text) const;

    friend constexpr bool operator==(const TTaskText &, const TTaskText &) = default;

private:
    TCompactText TTaskItem::*m_own = nullptr;
    TSharedText TTaskItem::*m_shared = nullptr;
};

// One field of a task: everything the file, the exports, the search and the
// sort need to know about it. Adding a field to a task is adding its member
// to TTaskItem and its entry to TaskFields; the code that writes, reads,
// exports, searches and sorts tasks walks this table.
struct TTaskField
{
    TTaskFieldKind kind;
    // The member holding the text; empty for the status, which is a number.
    TTaskText text;
    // A task without it is no task: such a line is not read, such a row not
    // imported.
    bool required;
    // The search box looks for its text in this field.
    bool searched;
    // A few texts shared by many tasks (dates, recurrences): a reader decodes
    // each distinct one once and lets the tasks share it.
    bool shared;
    // Its column in a CSV export, and the header names that find it on import
    // (English first, the one written).
    int csvColumn;
    std::array<QLatin1StringView, 3> csvNames;
};

// The fields in the order of the task file's line: status, title, due date,
// start date, recurrence. The file format depends on this order.
extern const std::array<TTaskField, 5> TaskFields;

inline constexpr qsizetype TaskFieldCount = 5;

// The field holding the given member.
const TTaskField &TaskFieldOf(TTaskText text);

// The text of a field as a task holds it; the status as its number.
QString TaskFieldText(const TTaskItem &task, const TTaskField &field);

// Stores `text` in a text or date field, or the status it reads as (Blue when
// it is no number) in the status field.
void SetTaskFieldText(TTaskItem &task, const TTaskField &field, QString text);

// Whether the task has every required field.
bool HasRequiredFields(const TTaskItem &task);

} // namespace kelvra
