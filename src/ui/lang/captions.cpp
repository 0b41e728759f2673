/*
 * Keeps the design caption of each registered control, tab or combo item beside the text it shows,
 * and rebuilds the shown text from it. The setters store the caption as a dynamic property or an
 * item role; RetranslateDesignCaptions reads it back and asks Qt for a translation, which
 * TCaptionTranslator answers from its table. The translator must be loaded and installed before
 * the retranslation runs, or the captions come out in the former language.
 */
#include "ui/lang/captions.h"

#include "core/lang/language.h"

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

} // namespace

TCaptionTranslator::TCaptionTranslator(QObject *parent) : QTranslator(parent) {}

void TCaptionTranslator::Load(const TLanguage &language)
{
    // Emptied first, so no pair of the former language lingers where the new one has none.
    m_pairs.clear();
    for (const TTextPair &pair : language.captions)
        m_pairs.insert(QString::fromUtf8(pair.design), QString::fromUtf8(pair.text));
}

QString TCaptionTranslator::translate(const char *, const char *sourceText, const char *, int) const
{
    // A null result tells Qt to keep the source text.
    return m_pairs.value(QString::fromUtf8(sourceText));
}

void SetDesignCaption(QWidget *control, const QString &caption)
{
    // The property is set on a widget of any class, but only buttons and labels get their text
    // from it.
    control->setProperty(DesignCaptionProperty, caption);
    if (auto *button = qobject_cast<QAbstractButton *>(control))
        button->setText(caption);
    else if (auto *label = qobject_cast<QLabel *>(control))
        label->setText(caption);
}

void SetDesignTabCaption(QTabWidget *tabs, int index, const QString &caption)
{
    // The caption is kept on the page widget, not on the tab control, so it stays with its page if
    // tabs move; `index` must be an existing page.
    tabs->widget(index)->setProperty(DesignCaptionProperty, caption);
    tabs->setTabText(index, caption);
}

void AddDesignItem(QComboBox *combo, const QString &caption)
{
    combo->addItem(caption);
    // The new item is the last one: in a combo that was empty, count() is 1 and the caption goes
    // to item 0.
    combo->setItemData(combo->count() - 1, caption, DesignItemRole);
}

void RetranslateDesignCaptions(QWidget *root)
{
    // The search covers descendants at every depth but not `root` itself.
    const QList<QWidget *> widgets = root->findChildren<QWidget *>();
    for (QWidget *widget : widgets) {
        const QVariant design = widget->property(DesignCaptionProperty);
        // A control that never went through SetDesignCaption has no such property and keeps its
        // text.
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

} // namespace kelvra
