/*
 * Loads one Qt translation file at a time into a single translator and installs or removes it on
 * the application. Two states are tracked apart, the name loaded and whether it is installed, so
 * that returning to a language already loaded needs no second read.
 */
#include "ui/lang/qttranslations.h"

#include "core/app/loghelper.h"

#include <QCoreApplication>
#include <QLibraryInfo>

namespace kelvra {

TQtTranslations::TQtTranslations(QObject *parent) : QObject(parent) {}

TQtTranslations::~TQtTranslations()
{
    Remove();
}

QString TQtTranslations::Folder()
{
    return QLibraryInfo::path(QLibraryInfo::TranslationsPath);
}

void TQtTranslations::Remove()
{
    if (m_installed)
        QCoreApplication::removeTranslator(&m_qtbase);
    m_installed = false;
}

bool TQtTranslations::Apply(const QString &name)
{
    if (name.isEmpty()) {
        Remove();
        return true;
    }
    if (m_loaded != name) {
        Remove();
        // Forgotten before the load: after a failure no name counts as loaded, so asking for the
        // former one reads its file again.
        m_loaded.clear();
        if (!m_qtbase.load(name, Folder())) {
            WriteLog(QStringLiteral("Main: Qt's translations not found: ") + Folder() +
                         QLatin1Char('/') + name + QStringLiteral(".qm"),
                     TLogLevel::WARNING);
            return false;
        }
        m_loaded = name;
    }
    if (!m_installed)
        m_installed = QCoreApplication::installTranslator(&m_qtbase);
    return m_installed;
}

} // namespace kelvra
