/*
 * Performs one size-limited GET and reduces its outcome to a body or nothing, logging the reason
 * for a failure.
 */
#include "core/wizard/nethelper.h"

#include "core/net/httpclient.h"

namespace kelvra {

std::optional<QByteArray> DownloadToMemory(const QString &url, TLogLevel failureLevel)
{
    THttpRequest request;
    // Strict parsing rejects a malformed address instead of repairing it.
    request.url = QUrl(url, QUrl::StrictMode);
    request.bodyLimit = WizardBodyLimit;
    request.pace = THttpPace::SmallAnswer;
    request.followRedirects = true;
    THttpClient client;
    const THttpResponse answer = client.send(request);
    if (answer.ok())
        return answer.body;
    // Without a transport failure, the status is what made the answer unusable.
    const QString reason =
        answer.failure != THttpFailure::None
            ? answer.failureText
            : QStringLiteral("the server answered with status %1").arg(answer.statusText());
    WriteLog(QStringLiteral("HTTP download error: ") + reason, failureLevel);
    return std::nullopt;
}

} // namespace kelvra
