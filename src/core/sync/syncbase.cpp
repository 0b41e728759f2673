#include "core/sync/syncbase.h"

#include "core/app/atomicfile.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace kelvra {

TSyncBase::TSyncBase(const QString &location)
{
    const QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (data.isEmpty())
        return;
    // A digest, so the server and folder names need no escaping.
    const QByteArray key =
        QCryptographicHash::hash(location.toUtf8(), QCryptographicHash::Sha256).toHex().left(24);
    m_path = data + QStringLiteral("/kelvra/sync/base-") + QString::fromLatin1(key) +
             QStringLiteral(".dat");
}

std::optional<QByteArray> TSyncBase::read() const
{
    QFile file(m_path);
    if (m_path.isEmpty() || !file.open(QIODevice::ReadOnly))
        return std::nullopt;
    QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return std::nullopt;
    return bytes;
}

bool TSyncBase::write(const QByteArray &bytes, QString *error) const
{
    if (m_path.isEmpty()) {
        *error = QStringLiteral("there is no data folder for the sync base");
        return false;
    }
    const QString folder = QFileInfo(m_path).path();
    if (!QDir().mkpath(folder)) {
        *error = folder + QStringLiteral(": the folder cannot be created");
        return false;
    }
    return ReplaceFileAtomically(m_path, bytes, error);
}

} // namespace kelvra
