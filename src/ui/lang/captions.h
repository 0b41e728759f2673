#pragma once

#include <QHash>
#include <QString>
#include <QTranslator>

class QComboBox;
class QTabWidget;
class QWidget;

namespace kelvra {

struct TLanguage;

// The captions of the window in one language, looked up by the exact design
// caption (case and blanks matter). Captions without a pair stay as designed.
class TCaptionTranslator : public QTranslator
{
    Q_OBJECT
public:
    explicit TCaptionTranslator(QObject *parent = nullptr);

    // Holds `language`'s pairs from now on; none for the design language.
    void Load(const TLanguage &language);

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

} // namespace kelvra
