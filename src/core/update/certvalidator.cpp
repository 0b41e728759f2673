#include "core/update/certvalidator.h"

#include "core/app/deployment.h"
#include "core/app/loghelper.h"

#include <QNetworkReply>
#include <QNetworkRequest>

namespace kelvra {

namespace {

TSecureFailureReason reasonFor(QSslError::SslError error)
{
    switch (error) {
    case QSslError::HostNameMismatch:
        return TSecureFailureReason::CertCNInvalid;
    case QSslError::CertificateExpired:
    case QSslError::CertificateNotYetValid:
        return TSecureFailureReason::CertDateInvalid;
    case QSslError::UnableToGetIssuerCertificate:
    case QSslError::UnableToGetLocalIssuerCertificate:
    case QSslError::UnableToVerifyFirstCertificate:
    case QSslError::SelfSignedCertificate:
    case QSslError::SelfSignedCertificateInChain:
    case QSslError::CertificateUntrusted:
    case QSslError::CertificateRejected:
        return TSecureFailureReason::InvalidCA;
    case QSslError::CertificateRevoked:
        return TSecureFailureReason::CertRevoked;
    case QSslError::InvalidPurpose:
        return TSecureFailureReason::CertWrongUsage;
    // The revocation status could not be established.
    case QSslError::OcspNoResponseFound:
    case QSslError::OcspMalformedRequest:
    case QSslError::OcspMalformedResponse:
    case QSslError::OcspInternalError:
    case QSslError::OcspTryLater:
    case QSslError::OcspSigRequred:
    case QSslError::OcspUnauthorized:
    case QSslError::OcspResponseCannotBeTrusted:
    case QSslError::OcspResponseCertIdUnknown:
    case QSslError::OcspResponseExpired:
    case QSslError::OcspStatusUnknown:
        return TSecureFailureReason::CertRevFailed;
    default:
        return TSecureFailureReason::InvalidCert;
    }
}

struct ReasonName
{
    TSecureFailureReason reason;
    const char *name;
};

constexpr ReasonName kReasonNames[] = {
    {TSecureFailureReason::CertRevFailed, "CertRevFailed"},
    {TSecureFailureReason::InvalidCert, "InvalidCert"},
    {TSecureFailureReason::CertRevoked, "CertRevoked"},
    {TSecureFailureReason::InvalidCA, "InvalidCA"},
    {TSecureFailureReason::CertCNInvalid, "CertCNInvalid"},
    {TSecureFailureReason::CertDateInvalid, "CertDateInvalid"},
    {TSecureFailureReason::CertWrongUsage, "CertWrongUsage"},
    {TSecureFailureReason::SecurityChannelError, "SecurityChannelError"},
    {TSecureFailureReason::CertNotAccepted, "CertNotAccepted"},
};

// The certificate the errors are about: the server's own, which is the one a
// host name mismatch names.
QSslCertificate failedCertificate(QNetworkReply *reply, const QList<QSslError> &errors)
{
    for (const QSslError &error : errors) {
        if (error.error() == QSslError::HostNameMismatch && !error.certificate().isNull())
            return error.certificate();
    }
    const QSslCertificate peer = reply->sslConfiguration().peerCertificate();
    if (!peer.isNull())
        return peer;
    for (const QSslError &error : errors) {
        if (!error.certificate().isNull())
            return error.certificate();
    }
    return QSslCertificate();
}

} // namespace

TSecureFailureReasons SecureFailureReasonsFromSslErrors(const QList<QSslError> &errors)
{
    TSecureFailureReasons reasons;
    for (const QSslError &error : errors) {
        if (error.error() != QSslError::NoError)
            reasons |= reasonFor(error.error());
    }
    return reasons;
}

QString SecureFailureReasonsText(TSecureFailureReasons reasons)
{
    QStringList names;
    for (const ReasonName &entry : kReasonNames) {
        if (reasons.testFlag(entry.reason))
            names << QString::fromLatin1(entry.name);
    }
    return names.isEmpty() ? QStringLiteral("none") : names.join(u',');
}

QString CertificateName(const QSslCertificate &certificate)
{
    const QStringList names = certificate.subjectInfo(QSslCertificate::CommonName);
    return names.isEmpty() ? QString() : names.constFirst().trimmed();
}

QString CertificateSubjectText(const QSslCertificate &certificate)
{
    QStringList parts;
    const QList<QByteArray> attributes = certificate.subjectInfoAttributes();
    for (const QByteArray &attribute : attributes) {
        const QStringList values = certificate.subjectInfo(attribute);
        for (QString value : values)
            parts << QString::fromLatin1(attribute) + u'=' +
                         value.replace(u',', QStringLiteral("\\,"));
    }
    return parts.join(QStringLiteral(", "));
}

bool CertificateNamesDomain(const QSslCertificate &certificate, const QString &domain)
{
    const QString wanted = domain.trimmed();
    if (wanted.isEmpty() || certificate.isNull())
        return false;
    if (CertificateName(certificate).compare(wanted, Qt::CaseInsensitive) == 0)
        return true;
    // Read from the parsed subject, not from its text, so that a comma inside
    // another attribute's value cannot pose as a common name.
    const QStringList commonNames = certificate.subjectInfo(QSslCertificate::CommonName);
    for (const QString &name : commonNames) {
        if (name.trimmed().compare(wanted, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

bool CertificateNamesParentDomain(const QSslCertificate &certificate)
{
    return CertificateNamesDomain(certificate, Deployment().versionParentDomain);
}

TVornCertificateValidator::TVornCertificateValidator(const QString &AExpectedUrl)
    : FExpectedHost(QUrl(AExpectedUrl).host())
{
    const DeploymentSettings deployment = Deployment();
    FVersionHost = deployment.versionHost;
    FParentDomain = deployment.versionParentDomain;
}

void TVornCertificateValidator::ValidateServerCertificate(const QString &verifiedHost,
                                                          const QList<QSslError> &errors,
                                                          const QSslCertificate &certificate,
                                                          bool &AAccepted) const
{
    if (AAccepted)
        return;
    const TSecureFailureReasons reasons = SecureFailureReasonsFromSslErrors(errors);
    // The host actually checked must be the version host too: after a
    // redirect the request may talk to another host.
    const bool versionHost = !FExpectedHost.isEmpty() &&
                             FExpectedHost.compare(FVersionHost, Qt::CaseInsensitive) == 0 &&
                             verifiedHost.compare(FExpectedHost, Qt::CaseInsensitive) == 0;
    if (versionHost && reasons == TSecureFailureReason::CertCNInvalid &&
        CertificateNamesDomain(certificate, FParentDomain)) {
        AAccepted = true;
        WriteLog(QStringLiteral("UpdateHelper: accepted ") + FVersionHost +
                     QStringLiteral(" certificate served for ") + FParentDomain,
                 TLogLevel::INFO);
        return;
    }
    WriteLog(QStringLiteral("UpdateHelper: certificate rejected for %1. Reasons: %2. CertName: "
                            "%3. Subject: %4")
                 .arg(FExpectedHost, SecureFailureReasonsText(reasons),
                      CertificateName(certificate), CertificateSubjectText(certificate)),
             TLogLevel::ERROR);
}

void TVornCertificateValidator::attach(QNetworkReply *reply) const
{
    // The validator must outlive the reply's request; the caller keeps both
    // within one call.
    QObject::connect(
        reply, &QNetworkReply::sslErrors, reply, [this, reply](const QList<QSslError> &errors) {
            const QString peerName = reply->request().peerVerifyName();
            const QString verifiedHost = peerName.isEmpty() ? reply->url().host() : peerName;
            bool accepted = false;
            ValidateServerCertificate(verifiedHost, errors, failedCertificate(reply, errors),
                                      accepted);
            if (accepted)
                reply->ignoreSslErrors(errors);
        });
}

} // namespace kelvra
