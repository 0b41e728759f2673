#pragma once

#include <QByteArray>
#include <QString>

namespace kelvra {

// Certificates the user chose to trust although no authority vouches for
// them (a NAS, an office server), one per server, kept by their SHA-256
// fingerprint in kelvra.ini, section "TrustedCertificates". `server` names
// the service and its address ("ftp://host:port", "https://host:port").

// The fingerprint trusted for the server, or empty.
QByteArray TrustedCertificate(const QString &server);
// Stores the fingerprint for the server; false (logged) when kelvra.ini
// cannot be written.
bool TrustCertificate(const QString &server, const QByteArray &sha256);

// The fingerprint as people compare it: hexadecimal pairs joined by ":".
QString FingerprintText(const QByteArray &sha256);

} // namespace kelvra
