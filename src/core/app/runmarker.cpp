#include "core/app/runmarker.h"

#include "core/app/atomicfile.h"
#include "core/app/clock.h"
#include "core/app/loghelper.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace kelvra {

TRunMarker::TRunMarker(QString path) : m_path(std::move(path))
{
    if (m_path.isEmpty()) {
        const QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
        if (!data.isEmpty())
            m_path = data + QStringLiteral("/kelvra/running");
    }
}

bool TRunMarker::begin()
{
    if (m_path.isEmpty() || m_begun)
        return false;
    m_begun = true;
    QFile previous(m_path);
    const bool unclean = previous.exists();
    if (unclean) {
        QString about;
        if (previous.open(QIODevice::ReadOnly))
            about = QString::fromUtf8(previous.read(200)).simplified();
        WriteLog(QStringLiteral("The previous run did not end normally (") +
                     (about.isEmpty() ? QStringLiteral("no details") : about) +
                     QStringLiteral("): the task file holds the list as it was last saved"),
                 TLogLevel::WARNING);
    }
    QDir().mkpath(QFileInfo(m_path).absolutePath());
    const QByteArray text = "process " + QByteArray::number(QCoreApplication::applicationPid()) +
                            ", started " + Now().toString(Qt::ISODate).toUtf8() + '\n';
    QString error;
    if (!ReplaceFileAtomically(m_path, text, &error))
        WriteLog(QStringLiteral("Cannot note the run under way: ") + error, TLogLevel::WARNING);
    return unclean;
}

void TRunMarker::end()
{
    if (!m_begun)
        return;
    m_begun = false;
    QFile::remove(m_path);
}

} // namespace kelvra
