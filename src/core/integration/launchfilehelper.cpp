#include "core/integration/launchfilehelper.h"

#include "core/app/loghelper.h"
#include "core/integration/urlhelper.h"
#include "core/lang/langhelper.h"

#include <QFileInfo>
#include <QMimeDatabase>
#include <QProcess>

namespace kelvra {

namespace {
// xdg-mime is a short shell script; anything slower is stuck.
constexpr int kQueryTimeoutMs = 3000;
} // namespace

bool HasDefaultApplication(const QString &path)
{
    const QString type = QMimeDatabase().mimeTypeForFile(path).name();
    QProcess query;
    query.setStandardErrorFile(QProcess::nullDevice());
    query.start(QStringLiteral("xdg-mime"),
                {QStringLiteral("query"), QStringLiteral("default"), type});
    if (!query.waitForStarted(kQueryTimeoutMs))
        return true;
    if (!query.waitForFinished(kQueryTimeoutMs)) {
        query.kill();
        query.waitForFinished(kQueryTimeoutMs);
        return true;
    }
    if (query.exitStatus() != QProcess::NormalExit || query.exitCode() != 0)
        return true;
    return !query.readAllStandardOutput().trimmed().isEmpty();
}

void LaunchFile(const QString &path)
{
    // The desktop's opener returns as soon as it has started, so a missing
    // file or type without an application is found out here, where the
    // failure can still be logged.
    const QFileInfo file(path);
    if (!file.isFile() || !HasDefaultApplication(file.absoluteFilePath()) ||
        !OpenWithDesktop(QUrl::fromLocalFile(file.absoluteFilePath())))
        WriteLog(msgUnableToOpenFile, TLogLevel::INFO);
}

} // namespace kelvra
