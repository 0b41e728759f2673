#include "export/taskcsv.h"

#include "dates/datehelper.h"
#include "lang/language.h"

#include <QStringList>

namespace kelvra {

namespace {

enum Column { Title, Due, Start, Status, Recurrence, ColumnCount };

// Header names per column, English first (the one written).
const QStringList &Names(int column)
{
    static const QStringList names[ColumnCount] = {
        {QStringLiteral("Title"), QStringLiteral("Titolo")},
        {QStringLiteral("Due date"), QStringLiteral("Scadenza"), QStringLiteral("Due")},
        {QStringLiteral("Start date"), QStringLiteral("Inizio"), QStringLiteral("Start")},
        {QStringLiteral("Status"), QStringLiteral("Stato")},
        {QStringLiteral("Recurrence"), QStringLiteral("Ricorrenza")},
    };
    return names[column];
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
    for (int column = 0; column < ColumnCount; ++column)
        header << Names(column).constFirst();
    QString text = header.join(u',') + QStringLiteral("\r\n");
    for (const TTaskItem &task : tasks) {
        const QStringList fields = {Quoted(task.Title), Quoted(IsoText(task.DueDate)),
                                    Quoted(IsoText(task.StartDate)),
                                    QString::number(task.ImageIndex), Quoted(task.Recurring)};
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

    int index[ColumnCount];
    for (int column = 0; column < ColumnCount; ++column) {
        index[column] = -1;
        const QStringList &header = records.constFirst().fields;
        for (int i = 0; i < header.size(); ++i) {
            if (Names(column).contains(header.at(i).trimmed(), Qt::CaseInsensitive))
                index[column] = i;
        }
    }
    if (index[Title] < 0 || index[Due] < 0) {
        result.error = tr("La prima riga deve nominare le colonne, almeno \"Title\" e \"Due date\" "
                          "(o \"Titolo\" e \"Scadenza\").");
        return result;
    }

    for (qsizetype r = 1; r < records.size(); ++r) {
        const Record &record = records.at(r);
        const auto field = [&record, &index](int column) {
            const int i = index[column];
            return i >= 0 && i < record.fields.size() ? record.fields.at(i) : QString();
        };
        const auto skip = [&result, &record, &tr](const QString &why) {
            result.skipped << tr("Riga %1: %2").arg(record.line).arg(why);
        };
        if (record.unclosed) {
            skip(tr("virgolette non chiuse"));
            continue;
        }
        const QString title = field(Title);
        if (title.trimmed().isEmpty()) {
            skip(tr("manca il titolo"));
            continue;
        }
        QDate due;
        if (!ReadDate(field(Due), due)) {
            skip(tr("la scadenza \"%1\" non è una data").arg(field(Due)));
            continue;
        }
        QDate start;
        if (!field(Start).trimmed().isEmpty() && !ReadDate(field(Start), start)) {
            skip(tr("l'inizio \"%1\" non è una data").arg(field(Start)));
            continue;
        }
        qint32 status = TaskStatus::Blue;
        if (const QString statusText = field(Status).trimmed(); !statusText.isEmpty()) {
            bool ok = false;
            status = statusText.toInt(&ok);
            if (!ok || status < TaskStatus::Completed || status > TaskStatus::Recurring) {
                skip(tr("lo stato \"%1\" non è un numero da 0 a 5").arg(statusText));
                continue;
            }
        }
        result.tasks << NewTaskItem(status, title, field(Recurrence).trimmed(),
                                    TDateTime::fromDate(due),
                                    start.isValid() ? TDateTime::fromDate(start) : NoDate);
    }
    return result;
}

} // namespace kelvra
