// The window's language switch.
#include "accessibletexts.h"
#include "captions.h"
#include "lang/langhelper.h"
#include "mainwindow.h"
#include "popupeditor.h"
#include "qttranslations.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QEvent>
#include <QListView>
#include <QPlainTextEdit>
#include <QToolButton>

namespace kelvra {

void TForm1::cmbLangChange()
{
    const bool english = cmbLang->currentText() == QStringLiteral("en");

    Memo1->clear();
    QString help = english ? EnglishHelpText() : FHelpText;
    Memo1->appendPlainText(help.replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    Memo1->moveCursor(QTextCursor::Start);

    // Back to the design captions first, then the chosen language's pairs on
    // top; Italian has none.
    if (FCaptionTranslatorInstalled) {
        QCoreApplication::removeTranslator(FCaptionTranslator);
        FCaptionTranslatorInstalled = false;
    }
    RetranslateDesignCaptions(this);
    if (english) {
        FCaptionTranslatorInstalled = QCoreApplication::installTranslator(FCaptionTranslator);
        RetranslateDesignCaptions(this);
    }

    // Qt's own texts too: the buttons of message boxes and dialogs.
    if (!FQtTranslations)
        FQtTranslations = new TQtTranslations(this);
    FQtTranslations->Apply(english ? QStringLiteral("en") : QStringLiteral("it"));

    if (english)
        LoadEnglishMessages();
    else
        LoadItalianMessages();
    Popup1->SetRecurrenceUnitItems(english ? EnglishRecurrenceUnits() : ItalianRecurrenceUnits());

    ApplyCodeCaptions();
    ApplyAccessibleTexts(this, english);
    // The rows speak their status by name, in the new language.
    ListView1->viewport()->update();
    emit languageChanged(english ? QStringLiteral("en") : QStringLiteral("it"));
}

void TForm1::ApplyCodeCaptions()
{
    chkCalendarSync->setText(msgSyncCalendar);
    btnCheckUpdate->setText(msgUpdates);
}

void TForm1::changeEvent(QEvent *event)
{
    // Another translator coming or going reaches the captions the same way.
    if (event->type() == QEvent::LanguageChange)
        RetranslateDesignCaptions(this);
    QMainWindow::changeEvent(event);
}

} // namespace kelvra
