#include "core/export/taskcsv.h"

#include "core/dates/datehelper.h"
#include "core/lang/language.h"
#include "core/model/taskfields.h"

#include <QStringList>
#include <algorithm>
#include <array>

namespace kelvra {

namespace {

// The fields in the order of their columns.
const std::array<const TTaskField *, TaskFieldCount> &CsvFields()
{
    static const auto fields = [] {
        std::array<const TTaskField *, TaskFieldCount> ordered{};
        for (const TTaskField &field : TaskFields)
            ordered[size_t(field.csvColumn)] = &field;
        return ordered;
    }();
    return fields;
}

bool IsCsvName(const TTaskField &field, const QString &name)
{
    return std::any_of(field.csvNames.begin(), field.csvNames.end(), [&name](QLatin1StringView n) {
        return !n.isEmpty() && name.compare(n, Qt::CaseInsensitive) == 0;
    });
}

QString Quoted(const QString &field)
{
    static const QString special = QStringLiteral(",;\"\r\n");
    bool quote = false;
    for (const QChar c : field)
        quote = quote || special.contains(c);
    if (!quote)
        return field;
    QString text = field;
    text.replace(u'"', QStringLiteral("\"\""));
    return u'"' + text + u'"';
}

QString IsoText(const QString &dateText)
{
    QDate date;
    return TryParseDate(dateText, date) ? date.toString(Qt::ISODate) : dateText;
}

// One record of the file: its fields and the line it starts on.
struct Record
{
    QStringList fields;
    int line = 0;
    bool unclosed = false;
};

// Splits the text into records; a quoted field may span lines.
QList<Record> Records(const QString &text, QChar separator)
{
    QList<Record> records;
    Record record;
    QString field;
    bool quoted = false;
    bool any = false; // the record has begun
    int line = 1;
    record.line = 1;
    const auto endRecord = [&] {
        record.fields << field;
        if (any || record.fields.size() > 1 || !field.isEmpty())
            records << record;
        record = Record{};
        field.clear();
        any = false;
    };
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (quoted) {
            if (c == u'"' && i + 1 < text.size() && text.at(i + 1) == u'"') {
                field += u'"';
                ++i;
            } else if (c == u'"') {
                quoted = false;
            } else {
                if (c == u'\n')
                    ++line;
                field += c;
            }
            continue;
        }
        if (c == u'"' && field.isEmpty()) {
            quoted = true;
            any = true;
        } else if (c == separator) {
            record.fields << field;
            field.clear();
            any = true;
        } else if (c == u'\r' || c == u'\n') {
            if (c == u'\r' && i + 1 < text.size() && text.at(i + 1) == u'\n')
                ++i;
            endRecord();
            ++line;
            record.line = line;
        } else {
            field += c;
            any = true;
        }
    }
    if (quoted)
        record.unclosed = true;
    if (any || !field.isEmpty() || record.unclosed)
        endRecord();
    return records;
}

// The separator of the header line: the one of comma and semicolon that
// occurs there outside quotes, comma when neither or both do.
QChar Separator(const QString &text)
{
    bool quoted = false;
    int commas = 0;
    int semicolons = 0;
    for (const QChar c : text) {
        if (c == u'"')
            quoted = !quoted;
        else if (!quoted && (c == u'\n' || c == u'\r'))
            break;
        else if (!quoted && c == u',')
            ++commas;
        else if (!quoted && c == u';')
            ++semicolons;
    }
    return semicolons > 0 && commas == 0 ? QChar(u';') : QChar(u',');
}

bool ReadDate(const QString &text, QDate &date)
{
    const QString trimmed = text.trimmed();
    date = QDate::fromString(trimmed, Qt::ISODate);
    if (date.isValid())
        return true;
    date = QDate::fromString(trimmed, QStringLiteral("dd/MM/yyyy"));
    if (date.isValid())
        return true;
    return TryParseDate(trimmed, date);
}

} // namespace

QByteArray TasksToCsv(const QList<TTaskItem> &tasks)
{
    QStringList header;
    for (const TTaskField *field : CsvFields())
        header << QString(field->csvNames.front());
    QString text = header.join(u',') + QStringLiteral("\r\n");
    for (const TTaskItem &task : tasks) {
        QStringList fields;
        for (const TTaskField *field : CsvFields()) {
            switch (field->kind) {
            case TTaskFieldKind::Status:
                fields << QString::number(task.ImageIndex);
                break;
            case TTaskFieldKind::Date:
                fields << Quoted(IsoText(field->text.of(task)));
                break;
            case TTaskFieldKind::Text:
                fields << Quoted(field->text.of(task));
                break;
            }
        }
        text += fields.join(u',') + QStringLiteral("\r\n");
    }
    return text.toUtf8();
}

TCsvImport TasksFromCsv(const QByteArray &bytes, const TLanguage &language)
{
    const auto tr = [&language](const char *design) { return language.text(design); };
    TCsvImport result;
    QString text = QString::fromUtf8(bytes);
    if (text.startsWith(QChar(0xFEFF))) // spreadsheets often lead with a byte-order mark
        text.remove(0, 1);
    const QList<Record> records = Records(text, Separator(text));
    if (records.isEmpty()) {
        result.error = tr("Il file è vuoto.");
        return result;
    }

    // The column of each field (by the field's place in TaskFields), or -1.
    std::array<int, TaskFieldCount> index;
    index.fill(-1);
    const QStringList &header = records.constFirst().fields;
    for (size_t k = 0; k < TaskFields.size(); ++k) {
        for (int i = 0; i < header.size(); ++i) {
            if (IsCsvName(TaskFields[k], header.at(i).trimmed()))
                index[k] = i;
        }
    }
    for (size_t k = 0; k < TaskFields.size(); ++k) {
        if (TaskFields[k].required && index[k] < 0) {
            result.error =
                tr("La prima riga deve nominare le colonne, almeno \"Title\" e \"Due date\" "
                   "(o \"Titolo\" e \"Scadenza\").");
            return result;
        }
    }

    for (qsizetype r = 1; r < records.size(); ++r) {
        const Record &record = records.at(r);
        const auto skip = [&result, &record, &tr](const QString &why) {
            result.skipped << tr("Riga %1: %2").arg(record.line).arg(why);
        };
        if (record.unclosed) {
            skip(tr("virgolette non chiuse"));
            continue;
        }
        // What the row says of a field that cannot be read.
        const auto unreadable = [&tr](const TTaskField &field, const QString &text) {
            if (field.text == &TTaskItem::Title)
                return tr("manca il titolo");
            if (field.text == &TTaskItem::DueDate)
                return tr("la scadenza \"%1\" non è una data").arg(text);
            if (field.text == &TTaskItem::StartDate)
                return tr("l'inizio \"%1\" non è una data").arg(text);
            return tr("lo stato \"%1\" non è un numero da 0 a 5").arg(text);
        };
        TTaskItem task;
        QString problem;
        for (const TTaskField *field : CsvFields()) {
            const int i = index[size_t(field - TaskFields.data())];
            const QString text =
                i >= 0 && i < record.fields.size() ? record.fields.at(i) : QString();
            const bool blank = text.trimmed().isEmpty();
            if (field->kind == TTaskFieldKind::Status) {
                // A blank status is a new task.
                bool ok = blank;
                const qint32 status = blank ? TaskStatus::Blue : text.trimmed().toInt(&ok);
                if (!ok || status < TaskStatus::Completed || status > TaskStatus::Recurring) {
                    problem = unreadable(*field, text.trimmed());
                    break;
                }
                task.ImageIndex = status;
            } else if (field->kind == TTaskFieldKind::Date) {
                QDate date;
                if ((field->required || !blank) && !ReadDate(text, date)) {
                    problem = unreadable(*field, text);
                    break;
                }
                if (date.isValid())
                    field->text.set(task, DateText(TDateTime::fromDate(date)));
            } else if (field->required && blank) {
                problem = unreadable(*field, text);
                break;
            } else {
                // A title keeps its spaces as typed; other texts are trimmed.
                field->text.set(task, field->text == &TTaskItem::Title ? text : text.trimmed());
            }
        }
        if (!problem.isEmpty()) {
            skip(problem);
            continue;
        }
        task.InternalID = NextTaskID();
        result.tasks << task;
    }
    return result;
}

} // namespace kelvra
