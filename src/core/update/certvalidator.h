#pragma once

#include <QFlags>
#include <QList>
#include <QSslCertificate>
#include <QSslError>
#include <QString>
#include <QUrl>
#include <cstdint>

class QNetworkReply;

namespace kelvra {

// Why a server certificate failed validation, as a set of flags. The values
// and names are those the log shows.
enum class TSecureFailureReason : std::uint32_t {
    CertRevFailed = 1,
    InvalidCert = 2,
    CertRevoked = 4,
    InvalidCA = 8,
    CertCNInvalid = 16, // the certificate does not name the host
    CertDateInvalid = 32,
    CertWrongUsage = 64,
    SecurityChannelError = 128,
    CertNotAccepted = 256,
};
Q_DECLARE_FLAGS(TSecureFailureReasons, TSecureFailureReason)
Q_DECLARE_OPERATORS_FOR_FLAGS(TSecureFailureReasons)

// The flags for the errors Qt reported on a certificate.
TSecureFailureReasons SecureFailureReasonsFromSslErrors(const QList<QSslError> &errors);

// The names of the set flags in table order, joined by ","; "none" for none.
QString SecureFailureReasonsText(TSecureFailureReasons reasons);

// The certificate's own name: its first common name, trimmed.
QString CertificateName(const QSslCertificate &certificate);
// Its subject as "CN=…, O=…", in Qt's order of attributes; a comma inside a
// value is escaped as "\,".
QString CertificateSubjectText(const QSslCertificate &certificate);

// Whether the certificate was issued for exactly `domain`: its name or one of
// its subject's common names equals it, regardless of case. A name that only
// begins with the domain does not count.
bool CertificateNamesDomain(const QSslCertificate &certificate, const QString &domain);
// The same for the deployment's parent domain of the version host.
bool CertificateNamesParentDomain(const QSslCertificate &certificate);

// Decides on a certificate that failed Qt's validation for a request to the
// version endpoint. The one failure it tolerates: the version host serving a
// valid certificate issued for its parent domain. Everything else ends the
// request.
class TVornCertificateValidator
{
public:
    // Reads the version host and the parent domain from the deployment.
    explicit TVornCertificateValidator(const QString &AExpectedUrl);

    // `verifiedHost` is the name the certificate was checked against,
    // `errors` what Qt found wrong with `certificate`. Sets AAccepted when
    // the certificate is to be taken after all; logs the decision.
    void ValidateServerCertificate(const QString &verifiedHost, const QList<QSslError> &errors,
                                   const QSslCertificate &certificate, bool &AAccepted) const;

    // Makes `reply` consult the validator on every certificate failure and
    // ignore the errors only when it accepts.
    void attach(QNetworkReply *reply) const;

    QString expectedHost() const { return FExpectedHost; }

private:
    QString FExpectedHost;
    QString FVersionHost;
    QString FParentDomain;
};

} // namespace kelvra
