#include "ui/export/scheduledocument.h"

#include "core/dates/datehelper.h"
#include "core/lang/language.h"

#include <QBuffer>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>
#include <QTextDocument>
#include <algorithm>
#include <optional>

namespace kelvra {

namespace {

struct TDatedTask
{
    std::optional<QDate> due;
    const TTaskItem *task;
};

QString StatusName(qint32 status, const TLanguage &language)
{
    static const char *const names[] = {"completato", "blu",   "giallo",
                                        "arancione",  "rosso", "verde, ricorrente"};
    if (status < 0 || status > 5)
        return QString::number(status);
    return language.text(names[status]);
}

// The colours of the status squares, as the list shows them.
const char *StatusColor(qint32 status)
{
    static const char *const colors[] = {"#9e9e9e", "#2f6fdb", "#e6c200",
                                         "#f28c28", "#d93025", "#2e9e44"};
    return status >= 0 && status <= 5 ? colors[status] : "#ffffff";
}

QString Html(const QString &text)
{
    QString html = text.toHtmlEscaped();
    html.replace(QStringLiteral("\r\n"), QStringLiteral("<br>"));
    html.replace(u'\n', QStringLiteral("<br>"));
    html.replace(u'\r', QStringLiteral("<br>"));
    return html;
}

QString Row(const TTaskItem &task, const TLanguage &language)
{
    return QStringLiteral("<tr><td nowrap>%1</td><td>%2</td><td nowrap><span "
                          "style=\"color:%3\">&#9632;</span> "
                          "%4</td><td nowrap>%5</td></tr>")
        .arg(Html(task.DueDate), Html(task.Title), QLatin1String(StatusColor(task.ImageIndex)),
             StatusName(task.ImageIndex, language), Html(task.StartDate));
}

QString TableStart(const TLanguage &language)
{
    return QStringLiteral("<table width=\"100%\" cellspacing=\"0\" cellpadding=\"3\" "
                          "border=\"1\"><tr><th width=\"18%\">%1</th><th>%2</th>"
                          "<th width=\"20%\">%3</th><th width=\"18%\">%4</th></tr>")
        .arg(language.text("Scadenza"), language.text("Titolo"), language.text("Stato"),
             language.text("Inizio"));
}

} // namespace

QString ScheduleHtml(const QList<TTaskItem> &tasks, const TScheduleHeader &header)
{
    const TLanguage &language = *header.language;
    std::vector<TDatedTask> dated;
    dated.reserve(size_t(tasks.size()));
    for (const TTaskItem &task : tasks) {
        QDate due;
        dated.push_back(
            {TryParseDate(task.DueDate, due) ? std::optional(due) : std::nullopt, &task});
    }
    // Undated last; equal dates keep the list's order.
    std::stable_sort(dated.begin(), dated.end(), [](const TDatedTask &a, const TDatedTask &b) {
        if (a.due.has_value() != b.due.has_value())
            return a.due.has_value();
        return a.due.has_value() && *a.due < *b.due;
    });

    QString html = QStringLiteral("<html><body style=\"font-size:10pt\">");
    html += QStringLiteral("<h1>Scadenziario</h1><p>%1 %2<br>%3 %4</p>")
                .arg(language.text("Data:"), DateText(header.date), language.text("Filtri:"),
                     header.filters.isEmpty() ? language.text("nessuno") : Html(header.filters));
    if (dated.empty())
        html += language.text("<p>Nessuna attività.</p>");

    std::optional<QDate> weekStart;
    bool undatedHeading = false;
    bool tableOpen = false;
    for (const TDatedTask &entry : dated) {
        QString heading;
        if (entry.due) {
            const QDate monday = entry.due->addDays(1 - entry.due->dayOfWeek());
            if (!weekStart || *weekStart != monday) {
                weekStart = monday;
                heading = QStringLiteral("%1 %2 (%3 – %4)")
                              .arg(language.text("Settimana"))
                              .arg(entry.due->weekNumber())
                              .arg(DateText(monday), DateText(monday.addDays(6)));
            }
        } else if (!undatedHeading) {
            undatedHeading = true;
            heading = language.text("Senza data leggibile");
        }
        if (!heading.isEmpty()) {
            if (tableOpen)
                html += QStringLiteral("</table>");
            html +=
                QStringLiteral("<h3>") + heading + QStringLiteral("</h3>") + TableStart(language);
            tableOpen = true;
        }
        html += Row(*entry.task, language);
    }
    if (tableOpen)
        html += QStringLiteral("</table>");
    html += QStringLiteral("</body></html>");
    return html;
}

void PaintSchedule(const QString &html, QPagedPaintDevice *device)
{
    QTextDocument document;
    document.setHtml(html);
    document.print(device);
}

QByteArray SchedulePdf(const QString &html)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&buffer);
        writer.setTitle(QStringLiteral("Scadenziario"));
        writer.setCreator(QStringLiteral("Kelvra"));
        writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                         QMarginsF(15, 15, 15, 15), QPageLayout::Millimeter));
        PaintSchedule(html, &writer);
    }
    return buffer.data();
}

} // namespace kelvra
