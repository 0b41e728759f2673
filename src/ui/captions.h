#pragma once

#include <QHash>
#include <QString>
#include <QStringList>
#include <QTranslator>

class QComboBox;
class QTabWidget;
class QWidget;

namespace kelvra {

// The English captions of the window, looked up by the exact Italian design
// caption (case and blanks matter). Captions without a pair stay Italian.
class TCaptionTranslator : public QTranslator
{
    Q_OBJECT
public:
    explicit TCaptionTranslator(QObject *parent = nullptr);

    QString translate(const char *context, const char *sourceText,
                      const char *disambiguation = nullptr, int n = -1) const override;
    bool isEmpty() const override { return m_pairs.isEmpty(); }

    const QHash<QString, QString> &Pairs() const { return m_pairs; }

private:
    QHash<QString, QString> m_pairs;
};

// Every control whose caption the language switch may change keeps its
// design caption, so any number of switches can start again from it.
// Buttons, check boxes and labels:
void SetDesignCaption(QWidget *control, const QString &caption);
// A page of a tab control (its tab text):
void SetDesignTabCaption(QTabWidget *tabs, int index, const QString &caption);
// A combo box item:
void AddDesignItem(QComboBox *combo, const QString &caption);

// Shows every design caption under `root` through the installed
// translators: translated where a pair exists, as designed otherwise.
void RetranslateDesignCaptions(QWidget *root);

// The window's language for a platform language identifier: "it" when it
// begins with "it" (case matters: "IT" does not count), else "en".
QString WindowLanguageCode(const QString &languageId);

// The help text of the Info page as the form defines it (Italian), lines
// joined by "\n".
QString ItalianHelpText();
// The English help text: 28 lines joined by CR LF.
QString EnglishHelpText();

// The recurrence units in list order: days, weeks, months, years.
QStringList ItalianRecurrenceUnits();
QStringList EnglishRecurrenceUnits();

} // namespace kelvra
