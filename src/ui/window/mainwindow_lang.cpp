// The window's language switch.
#include "core/lang/langhelper.h"
#include "core/lang/language.h"
#include "ui/editor/taskeditor.h"
#include "ui/info/infopage.h"
#include "ui/lang/accessibletexts.h"
#include "ui/lang/captions.h"
#include "ui/lang/qttranslations.h"
#include "ui/options/optionspage.h"
#include "ui/window/mainwindow.h"

#include <QCoreApplication>
#include <QEvent>
#include <QListView>
#include <QToolButton>

namespace kelvra {

void TForm1::cmbLangChange()
{
    const TLanguage &language = WindowLanguage();
    const bool design = &language == Languages().front();

    // The design language's help is the one the memo held at creation.
    FInfoPage->ShowHelpText(design ? FHelpText : language.helpText());

    // Back to the design captions first, then the chosen language's pairs on
    // top; the design language has none.
    if (FCaptionTranslatorInstalled) {
        QCoreApplication::removeTranslator(FCaptionTranslator);
        FCaptionTranslatorInstalled = false;
    }
    RetranslateDesignCaptions(this);
    FCaptionTranslator->Load(language);
    if (!FCaptionTranslator->isEmpty()) {
        FCaptionTranslatorInstalled = QCoreApplication::installTranslator(FCaptionTranslator);
        RetranslateDesignCaptions(this);
    }

    // Qt's own texts too: the buttons of message boxes and dialogs.
    if (!FQtTranslations)
        FQtTranslations = new TQtTranslations(this);
    FQtTranslations->Apply(QString::fromLatin1(language.qtTranslation));

    LoadMessages(language);
    FEditor->SetRecurrenceUnitItems(language.recurrenceUnitNames());

    ApplyCodeCaptions();
    ApplyAccessibleTexts(this, language);
    // The rows speak their status by name, in the new language.
    FPage.ListView1->viewport()->update();
    emit languageChanged(QString::fromLatin1(language.code));
}

const TLanguage &TForm1::WindowLanguage() const
{
    return LanguageByCode(FOptionsPage->LanguageCode());
}

void TForm1::ApplyCodeCaptions()
{
    FOptionsPage->ApplyCodeCaptions();
    FInfoPage->ApplyCodeCaptions();
}

void TForm1::changeEvent(QEvent *event)
{
    // Another translator coming or going reaches the captions the same way.
    if (event->type() == QEvent::LanguageChange)
        RetranslateDesignCaptions(this);
    QMainWindow::changeEvent(event);
}

} // namespace kelvra
