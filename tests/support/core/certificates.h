#pragma once

#include <QString>
#include <QStringList>

namespace kelvra::test {

// Runs openssl with `arguments` in `folder`; false (with a warning giving its
// output) when it fails.
bool RunOpenssl(const QString &folder, const QStringList &arguments);

// Makes "server.key" and "server.pem" in `folder`: a certificate for
// 127.0.0.1 that no authority vouches for.
bool MakeSelfSignedCertificate(const QString &folder);

// Makes a test authority ("ca.pem", "ca.key") and "server.key" and
// "server.pem" in `folder`: a certificate it signed for `subjectAltName`
// ("IP:127.0.0.1", "DNS:nas.example").
bool MakeAuthorityAndCertificate(const QString &folder, const QString &subjectAltName);

} // namespace kelvra::test
