#include "core/sync/curlftp.h"

#include <curl/curl.h>
#include <openssl/evp.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <mutex>

namespace kelvra {

namespace {

using Clock = std::chrono::steady_clock;

// How often the transfer loop wakes up to check the idle time-out when no
// socket has anything to say.
constexpr int PollIntervalMs = 50;

struct TTransfer
{
    CURL *easy = nullptr;
    const TCurlFtpJob *job = nullptr;
    TCurlFtpOutcome *outcome = nullptr;
    qsizetype sent = 0;
    struct curl_slist *commands = nullptr;
    Clock::time_point lastActivity = Clock::now();
    bool awaitingLoginReply = false;

    void touch() { lastActivity = Clock::now(); }
};

// True when the control connection runs over TLS at this moment.
bool controlUsesTls(CURL *easy)
{
    curl_tlssessioninfo *info = nullptr;
    return curl_easy_getinfo(easy, CURLINFO_TLS_SSL_PTR, &info) == CURLE_OK && info &&
           info->backend != CURLSSLBACKEND_NONE && info->internals;
}

// libcurl reports every command, reply, data block and TLS record here, on
// both connections: that is the progress the idle time-out watches. The
// texts themselves are not kept, since they include the PASS command.
int trace(CURL *easy, curl_infotype type, char *data, size_t size, void *user)
{
    auto *transfer = static_cast<TTransfer *>(user);
    transfer->touch();
    if (type == CURLINFO_HEADER_OUT && size >= 5 && std::memcmp(data, "USER ", 5) == 0) {
        transfer->outcome->loginSent = true;
        transfer->outcome->loginEncrypted = controlUsesTls(easy);
    }
    if (type == CURLINFO_HEADER_OUT && size >= 5 && std::memcmp(data, "PASS ", 5) == 0)
        transfer->awaitingLoginReply = true;
    else if (type == CURLINFO_HEADER_IN)
        transfer->awaitingLoginReply = false;
    return 0;
}

// Checks the server's certificate in place of OpenSSL's own check. Its
// fingerprint is kept either way, so a refused certificate can be shown to
// the user. A certificate the user chose to trust is taken when it is exactly
// that one and refused otherwise; without one, the usual checks decide.
int verifyCertificate(X509_STORE_CTX *store, void *user)
{
    auto *transfer = static_cast<TTransfer *>(user);
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    X509 *leaf = X509_STORE_CTX_get0_cert(store);
    if (leaf && X509_digest(leaf, EVP_sha256(), digest, &length) == 1)
        transfer->outcome->fingerprint =
            QByteArray(reinterpret_cast<const char *>(digest), int(length));
    const QByteArray &trusted = transfer->job->trustedFingerprint;
    if (trusted.isEmpty())
        return X509_verify_cert(store);
    if (!transfer->outcome->fingerprint.isEmpty() && transfer->outcome->fingerprint == trusted)
        return 1;
    transfer->outcome->fingerprintMismatch = true;
    X509_STORE_CTX_set_error(store, X509_V_ERR_CERT_REJECTED);
    return 0;
}

CURLcode setUpTls(CURL *, void *context, void *user)
{
    SSL_CTX_set_cert_verify_callback(static_cast<SSL_CTX *>(context), verifyCertificate, user);
    return CURLE_OK;
}

size_t receive(char *data, size_t size, size_t count, void *user)
{
    auto *transfer = static_cast<TTransfer *>(user);
    const size_t bytes = size * count;
    transfer->outcome->data.append(data, qsizetype(bytes));
    transfer->touch();
    return bytes;
}

size_t send(char *buffer, size_t size, size_t count, void *user)
{
    auto *transfer = static_cast<TTransfer *>(user);
    const QByteArray &outgoing = transfer->job->outgoing;
    const size_t bytes = std::min(size * count, size_t(outgoing.size() - transfer->sent));
    std::memcpy(buffer, outgoing.constData() + transfer->sent, bytes);
    transfer->sent += qsizetype(bytes);
    transfer->touch();
    return bytes;
}

void configure(CURL *easy, TTransfer &transfer, char *errorBuffer)
{
    const TCurlFtpJob &job = *transfer.job;
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, errorBuffer);
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_URL, job.url.constData());
    struct curl_slist *commands = nullptr;
    for (const QByteArray &command : job.commands)
        commands = curl_slist_append(commands, command.constData());
    transfer.commands = commands;
    if (commands) {
        curl_easy_setopt(easy, CURLOPT_QUOTE, commands);
        curl_easy_setopt(easy, CURLOPT_NOBODY, 1L);
    }
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "ftp");
    curl_easy_setopt(easy, CURLOPT_PROXY, ""); // no proxy, not even from the environment
    // Never inside the URL, so neither can turn up in a URL that is logged.
    curl_easy_setopt(easy, CURLOPT_USERNAME, job.user.constData());
    curl_easy_setopt(easy, CURLOPT_PASSWORD, job.password.constData());
    // One CWD with the directory text as the user wrote it, then the file.
    curl_easy_setopt(easy, CURLOPT_FTP_FILEMETHOD, long(CURLFTPMETHOD_SINGLECWD));
    // A fresh connection for every operation, closed at its end.
    curl_easy_setopt(easy, CURLOPT_FRESH_CONNECT, 1L);
    curl_easy_setopt(easy, CURLOPT_FORBID_REUSE, 1L);

    // Ask for TLS (AUTH TLS) and check the certificate and the host name; a
    // server that does not offer TLS at all gets plain FTP. A failed
    // handshake or check ends the operation: libcurl does not go on in plain.
    curl_easy_setopt(easy, CURLOPT_USE_SSL, long(CURLUSESSL_TRY));
    curl_easy_setopt(easy, CURLOPT_FTPSSLAUTH, long(CURLFTPAUTH_TLS));
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!job.caFile.isEmpty())
        curl_easy_setopt(easy, CURLOPT_CAINFO, job.caFile.constData());
    curl_easy_setopt(easy, CURLOPT_SSL_CTX_FUNCTION, setUpTls);
    curl_easy_setopt(easy, CURLOPT_SSL_CTX_DATA, &transfer);
    // A certificate trusted by its fingerprint is the server's own: the
    // name it was issued for (often a NAS's default) does not matter then.
    if (!job.trustedFingerprint.isEmpty())
        curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 0L);

    // The idle time-out of the transfer loop covers connecting and every
    // wait; this only bounds libcurl's own wait for a reply, which must let
    // a slow refusal of the login through.
    // Servers delay a refused login by a few seconds on purpose, and that
    // delay must read as a refusal, not as a server that stopped answering.
    const TFtpTimeouts &timeouts = job.timeouts;
    curl_easy_setopt(easy, CURLOPT_SERVER_RESPONSE_TIMEOUT,
                     long(std::max(timeouts.idleMs, timeouts.loginReplyMs) + 999) / 1000);
    // A server that takes or sends a trickle keeps the idle time-out above
    // from firing; below about 1 KiB a second for this long the transfer is
    // given up, while a large file on a slow line still gets through.
    curl_easy_setopt(easy, CURLOPT_LOW_SPEED_LIMIT, 1024L);
    curl_easy_setopt(
        easy, CURLOPT_LOW_SPEED_TIME,
        long(std::max(5 * timeouts.idleMs, timeouts.loginReplyMs + timeouts.idleMs) + 999) / 1000);

    curl_easy_setopt(easy, CURLOPT_VERBOSE, 1L);
    curl_easy_setopt(easy, CURLOPT_DEBUGFUNCTION, trace);
    curl_easy_setopt(easy, CURLOPT_DEBUGDATA, &transfer);
    if (job.upload) {
        curl_easy_setopt(easy, CURLOPT_UPLOAD, 1L);
        curl_easy_setopt(easy, CURLOPT_READFUNCTION, send);
        curl_easy_setopt(easy, CURLOPT_READDATA, &transfer);
        curl_easy_setopt(easy, CURLOPT_INFILESIZE_LARGE, curl_off_t(job.outgoing.size()));
    } else {
        curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, receive);
        curl_easy_setopt(easy, CURLOPT_WRITEDATA, &transfer);
    }
}

} // namespace

void InitCurlOnce()
{
    // Once per process, not per session: libcurl's global state is the
    // process's and must be set up before any thread uses it.
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

TCurlFtpOutcome RunCurlFtp(const TCurlFtpJob &job)
{
    TCurlFtpOutcome outcome;
    CURL *easy = curl_easy_init();
    CURLM *multi = curl_multi_init();
    if (!easy || !multi) {
        curl_easy_cleanup(easy);
        curl_multi_cleanup(multi);
        outcome.code = CURLE_FAILED_INIT;
        return outcome;
    }
    char errorBuffer[CURL_ERROR_SIZE] = {};
    TTransfer transfer{easy, &job, &outcome};
    configure(easy, transfer, errorBuffer);

    // Driven step by step rather than with curl_easy_perform, so the time-out
    // can be "no progress for timeoutMs" instead of a cap on the whole
    // transfer: a large file on a slow line still arrives.
    curl_multi_add_handle(multi, easy);
    const auto idleLimit = std::chrono::milliseconds(job.timeouts.idleMs);
    transfer.touch();
    int running = 1;
    CURLMcode status = CURLM_OK;
    while (status == CURLM_OK) {
        status = curl_multi_perform(multi, &running);
        if (status != CURLM_OK || running == 0)
            break;
        const auto limit =
            transfer.awaitingLoginReply
                ? std::max(idleLimit, std::chrono::milliseconds(job.timeouts.loginReplyMs))
                : idleLimit;
        if (Clock::now() - transfer.lastActivity >= limit) {
            outcome.idleTimedOut = true;
            break;
        }
        status = curl_multi_poll(multi, nullptr, 0, PollIntervalMs, nullptr);
    }

    if (outcome.idleTimedOut) {
        outcome.code = CURLE_OPERATION_TIMEDOUT;
    } else if (status != CURLM_OK) {
        outcome.code = CURLE_FAILED_INIT;
        std::strncpy(errorBuffer, curl_multi_strerror(status), CURL_ERROR_SIZE - 1);
    } else {
        int left = 0;
        while (CURLMsg *message = curl_multi_info_read(multi, &left)) {
            if (message->msg == CURLMSG_DONE)
                outcome.code = message->data.result;
        }
    }
    outcome.errorText = QByteArray(errorBuffer);
    curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &outcome.replyCode);
    curl_off_t announced = -1;
    if (curl_easy_getinfo(easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &announced) == CURLE_OK)
        outcome.announcedSize = announced;
    // Removing a handle that is still transferring drops its connections
    // without waiting for the server.
    curl_multi_remove_handle(multi, easy);
    curl_easy_cleanup(easy);
    curl_multi_cleanup(multi);
    curl_slist_free_all(transfer.commands);
    return outcome;
}

} // namespace kelvra
