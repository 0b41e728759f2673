#include "core/app/filehelper.h"

#include "core/app/atomicfile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <mutex>
#include <stdexcept>

// The manual lives in a static library; its resource has to be registered
// by hand before the first read, and from the global namespace. Once per
// process, not per session: Qt's resource table is the process's.
static void initManualResource()
{
    static std::once_flag once;
    std::call_once(once, [] { Q_INIT_RESOURCE(kelvra_manual); });
}

namespace kelvra {

namespace {

const QString EmbeddedManual = QStringLiteral(":/manual/kelvra.pdf");

[[noreturn]] void failManual(const QString &path, const QString &why)
{
    throw std::runtime_error(
        (QStringLiteral("Cannot write the user manual ") + path + QStringLiteral(": ") + why)
            .toStdString());
}

} // namespace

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
    // Without a storage folder there is no sensible place for the file: the
    // root of the file system is not the user's, so callers get an empty path
    // and report their usual open failure.
    const QString folder = StorageFolder();
    if (folder.isEmpty())
        return {};
    return folder + u'/' + name;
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

void ExtractManual()
{
    initManualResource();
    const QString path = ManualFilePath();
    if (path.isEmpty())
        failManual(QStringLiteral("kelvra.pdf"),
                   QStringLiteral("the storage folder cannot be created"));
    if (QFileInfo(path).exists())
        return;

    QFile embedded(EmbeddedManual);
    if (!embedded.open(QIODevice::ReadOnly))
        failManual(path, QStringLiteral("the embedded copy is missing"));
    const QByteArray bytes = embedded.readAll();

    // Written beside the target and renamed into place only when complete,
    // so a full disk never leaves a truncated manual behind; a file that
    // appeared meanwhile is kept.
    QString error;
    if (!CreateFileAtomically(path, bytes, &error) && !QFileInfo(path).exists())
        failManual(path, error);
}

} // namespace kelvra
