#include "app/filehelper.h"

#include <QDir>
#include <QStandardPaths>

namespace kelvra {

QString StorageFolder()
{
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    const QString folder =
        documents.isEmpty() ? QStringLiteral("kelvra") : documents + QStringLiteral("/kelvra");
    if (!QDir().mkpath(folder))
        return {};
    return folder;
}

QString StorageFilePath(const QString &name)
{
    return StorageFolder() + u'/' + name;
}

QString SettingsFilePath()
{
    return StorageFilePath(QStringLiteral("kelvra.ini"));
}
QString TaskFilePath()
{
    return StorageFilePath(QStringLiteral("tasks.tsv"));
}
QString WizardFilePath()
{
    return StorageFilePath(QStringLiteral("wizard.csv"));
}
QString ManualFilePath()
{
    return StorageFilePath(QStringLiteral("kelvra.pdf"));
}

} // namespace kelvra
