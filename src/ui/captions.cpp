#include "captions.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QTabWidget>

namespace kelvra {

namespace {

const char *const DesignCaptionProperty = "kelvraDesignCaption";
constexpr int DesignItemRole = Qt::UserRole + 0x4B; // beside any role the item's owner uses

// All design captions are translated in one context, since the pairs match
// by caption alone.
QString Translated(const QString &caption)
{
    return QCoreApplication::translate("TForm1", caption.toUtf8().constData());
}

QString JoinLines(std::initializer_list<const char *> lines, const QString &separator)
{
    QStringList list;
    for (const char *line : lines)
        list << QString::fromUtf8(line);
    return list.join(separator);
}

} // namespace

TCaptionTranslator::TCaptionTranslator(QObject *parent) : QTranslator(parent)
{
    static const char *const pairs[][2] = {
        {"Scadenze", "Tasks"},
        {"Seleziona e clicca", "Select and click"},
        {"Attività", "Tasks"},
        {"Scadenza", "Due date"},
        {"Inizio", "Start date"},
        {"Opzioni", "Options"},
        {"lingua", "language"},
        {"Stato", "Status"},
        {"Evento", "Task"},
        {"Ricorre", "Recurs"},
        {"salva", "save"},
        {"cancella completi", "canc completed"},
        {"nasc completi", "hide completed"},
        {"esci", "exit"},
        {"mostra  non iniziati", "show not started"},
        {"mostra completati", "show completed"},
        {"timeout in millisecondi", "timeout in milliseconds"},
        {"Source", "Options"},
        {"computo dei termini", "term computation"},
        {"legale (sospensione feriale)", "legal (summer suspension)"},
        {"semplice (agosto +31 giorni)", "simple (August +31 days)"},
        {"sincronizzazione", "sync"},
    };
    for (const auto &pair : pairs)
        m_pairs.insert(QString::fromUtf8(pair[0]), QString::fromUtf8(pair[1]));
}

QString TCaptionTranslator::translate(const char *, const char *sourceText, const char *, int) const
{
    // A null result tells Qt to keep the source text.
    return m_pairs.value(QString::fromUtf8(sourceText));
}

void SetDesignCaption(QWidget *control, const QString &caption)
{
    control->setProperty(DesignCaptionProperty, caption);
    if (auto *button = qobject_cast<QAbstractButton *>(control))
        button->setText(caption);
    else if (auto *label = qobject_cast<QLabel *>(control))
        label->setText(caption);
}

void SetDesignTabCaption(QTabWidget *tabs, int index, const QString &caption)
{
    tabs->widget(index)->setProperty(DesignCaptionProperty, caption);
    tabs->setTabText(index, caption);
}

void AddDesignItem(QComboBox *combo, const QString &caption)
{
    combo->addItem(caption);
    combo->setItemData(combo->count() - 1, caption, DesignItemRole);
}

void RetranslateDesignCaptions(QWidget *root)
{
    const QList<QWidget *> widgets = root->findChildren<QWidget *>();
    for (QWidget *widget : widgets) {
        const QVariant design = widget->property(DesignCaptionProperty);
        if (design.isValid()) {
            const QString caption = Translated(design.toString());
            if (auto *button = qobject_cast<QAbstractButton *>(widget))
                button->setText(caption);
            else if (auto *label = qobject_cast<QLabel *>(widget))
                label->setText(caption);
        }
        if (auto *tabs = qobject_cast<QTabWidget *>(widget)) {
            for (int i = 0; i < tabs->count(); ++i) {
                const QVariant tab = tabs->widget(i)->property(DesignCaptionProperty);
                if (tab.isValid())
                    tabs->setTabText(i, Translated(tab.toString()));
            }
        }
        if (auto *combo = qobject_cast<QComboBox *>(widget)) {
            for (int i = 0; i < combo->count(); ++i) {
                const QVariant item = combo->itemData(i, DesignItemRole);
                if (item.isValid())
                    combo->setItemText(i, Translated(item.toString()));
            }
        }
    }
}

QString WindowLanguageCode(const QString &languageId)
{
    return languageId.startsWith(QStringLiteral("it")) ? QStringLiteral("it")
                                                       : QStringLiteral("en");
}

QString ItalianHelpText()
{
    return JoinLines({"## HELP",
                      "* Net load/save:",
                      "Carica/Salva i dati da/su un server FTP in modo da ",
                      "sincronizzare sul cloud o usare l'app su più dispositivi",
                      "",
                      "##  Per Desktop:",
                      " - CTRL+S net save; CTRL+L net load",
                      " - CTRL+Z o il bottone a freccia sulla 1° tab: annulla",
                      " - CTRL+1/2/3: cambia la TAB corrente;",
                      " - ENTER cambia il colore/stato",
                      " - Doppio click sul titolo, click su ... o F2 modifica l'evento",
                      " - F3, F11 o CTRL&+ aggiungi una scadenza",
                      " - Click sulla scadenza o F9 cambia la scadenza",
                      " - Click sulla data di inizio o F10 cambia la data di inizio",
                      " - CANC o CTRL&- cancella una riga",
                      " - F5 refresh della lista",
                      " - F6 mostra/nascondi eventi non iniziati",
                      " - F7 mostra/nascondi eventi completati",
                      " - F8 posponi la riga selezionata",
                      " - F4 imposta/modifica evento ricorrente",
                      " - CTRL+Q chiude l'app",
                      " - ESC indietro",
                      "",
                      "## Per Android Mobile:",
                      " - Tocca il quadrato colorato per cambiarlo",
                      " - Tocca due volte il titolo, o tocca ..., per modificare l'evento",
                      " - Tocca per cambiare le date usando il date picker",
                      " - Tocca una riga e premi CANC per cancellarla"},
                     QStringLiteral("\n"));
}

QString EnglishHelpText()
{
    return JoinLines({"## HELP",
                      "## Net load/save:",
                      "Load/Save data from/to an FTP server so that the app",
                      "can be on sync on cloud or used on multiple devices.",
                      "",
                      "## For Desktop:",
                      " - CTRL+S net save; CTRL+L net load.",
                      " - CTRL+Z or the arrow on first tab: undo",
                      " - CTRL+1/2/3: change the current tab",
                      " - RETURN change the color/status",
                      " - Double click on the title, click on ... or F2 edit task",
                      " - F3, F11 or CTRL&+ add a task",
                      " - Click on the due date or F9 change the due date",
                      " - Click on the start date or F10 change the start date",
                      " - CANC or CTRL&- delete a line",
                      " - F5 refresh list",
                      " - F6 show/hide not started events",
                      " - F7 show/hide completed events",
                      " - F8 postpone selected row",
                      " - F4 set/edit recurring event",
                      " - CTRL+Q to close",
                      " - ESC go back",
                      "",
                      "## For Android Mobile:",
                      " - Tap the colored square to change it",
                      " - Double-tap the title, or tap ..., to change the event",
                      " - Tap to change dates using the date picker",
                      " - Tap a row and press DEL to delete it."},
                     QStringLiteral("\r\n"));
}

QStringList ItalianRecurrenceUnits()
{
    return {QStringLiteral("giorni"), QStringLiteral("settimane"), QStringLiteral("mesi"),
            QStringLiteral("anni")};
}

QStringList EnglishRecurrenceUnits()
{
    return {QStringLiteral("days"), QStringLiteral("weeks"), QStringLiteral("months"),
            QStringLiteral("years")};
}

} // namespace kelvra
