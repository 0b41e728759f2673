#include "core/model/taskfields.h"

#include "core/model/taskmodel.h"

#include <algorithm>

namespace kelvra {

using namespace Qt::StringLiterals;

const std::array<TTaskField, 5> TaskFields = {{
    {TTaskFieldKind::Status, {}, false, false, false, 3, {"Status"_L1, "Stato"_L1, {}}},
    {TTaskFieldKind::Text, &TTaskItem::Title, true, true, false, 0, {"Title"_L1, "Titolo"_L1, {}}},
    {TTaskFieldKind::Date,
     &TTaskItem::DueDate,
     true,
     true,
     true,
     1,
     {"Due date"_L1, "Scadenza"_L1, "Due"_L1}},
    {TTaskFieldKind::Date,
     &TTaskItem::StartDate,
     false,
     true,
     true,
     2,
     {"Start date"_L1, "Inizio"_L1, "Start"_L1}},
    {TTaskFieldKind::Text,
     &TTaskItem::Recurring,
     false,
     true,
     true,
     4,
     {"Recurrence"_L1, "Ricorrenza"_L1, {}}},
}};

QString TTaskText::of(const TTaskItem &task) const
{
    Q_ASSERT(*this);
    return m_own ? (task.*m_own).toString() : (task.*m_shared).text();
}

bool TTaskText::isEmptyIn(const TTaskItem &task) const
{
    Q_ASSERT(*this);
    return m_own ? (task.*m_own).isEmpty() : (task.*m_shared).isEmpty();
}

void TTaskText::set(TTaskItem &task, QString text) const
{
    Q_ASSERT(*this);
    if (m_own)
        task.*m_own = std::move(text);
    else
        task.*m_shared = std::move(text);
}

void TTaskText::set(TTaskItem &task, const TSharedText &text) const
{
    Q_ASSERT(*this);
    if (m_own)
        task.*m_own = text.text();
    else
        task.*m_shared = text;
}

void TTaskText::set(TTaskItem &task, TCompactText text) const
{
    Q_ASSERT(*this);
    if (m_own)
        task.*m_own = std::move(text);
    else
        task.*m_shared = text.toString();
}

const TTaskField &TaskFieldOf(TTaskText text)
{
    const auto found = std::find_if(TaskFields.begin(), TaskFields.end(),
                                    [text](const TTaskField &field) { return field.text == text; });
    Q_ASSERT(found != TaskFields.end());
    return *found;
}

QString TaskFieldText(const TTaskItem &task, const TTaskField &field)
{
    return field.text ? field.text.of(task) : QString::number(task.ImageIndex);
}

void SetTaskFieldText(TTaskItem &task, const TTaskField &field, QString text)
{
    if (field.text) {
        field.text.set(task, std::move(text));
        return;
    }
    bool ok = false;
    const int status = QStringView(text).toInt(&ok);
    task.ImageIndex = ok ? status : TaskStatus::Blue;
}

bool HasRequiredFields(const TTaskItem &task)
{
    return std::all_of(TaskFields.begin(), TaskFields.end(), [&task](const TTaskField &field) {
        return !field.required || !field.text || !field.text.isEmptyIn(task);
    });
}

} // namespace kelvra
