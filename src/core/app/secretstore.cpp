#include "core/app/secretstore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QStringList>

#include <array>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sodium.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kelvra {

namespace {

const QString Tag = QStringLiteral("enc1:");

// Holds the key and wipes it when it goes out of scope.
struct Key
{
    std::array<unsigned char, crypto_secretbox_KEYBYTES> bytes{};
    Key() = default;
    Key(const Key &) = delete;
    Key &operator=(const Key &) = delete;
    ~Key() { sodium_memzero(bytes.data(), bytes.size()); }
};

bool sodiumReady()
{
    // Once per process: libsodium's set-up is the process's, like curl's.
    static const bool ready = sodium_init() >= 0;
    return ready;
}

QString errnoText()
{
    return QString::fromLocal8Bit(std::strerror(errno));
}

enum class KeyState { Read, Missing, Failed };

KeyState readKey(const QString &path, Key &key, QString *error)
{
    QFile file(path);
    if (!file.exists())
        return KeyState::Missing;
    if (!file.open(QIODevice::ReadOnly)) {
        *error = path + QStringLiteral(": ") + file.errorString();
        return KeyState::Failed;
    }
    QByteArray bytes = file.read(qint64(key.bytes.size()) + 1);
    const bool whole = bytes.size() == qsizetype(key.bytes.size());
    if (whole)
        std::memcpy(key.bytes.data(), bytes.constData(), key.bytes.size());
    else
        *error = path + QStringLiteral(": damaged key file (%1 bytes, expected %2)")
                            .arg(bytes.size())
                            .arg(key.bytes.size());
    sodium_memzero(bytes.data(), size_t(bytes.size()));
    return whole ? KeyState::Read : KeyState::Failed;
}

// Writes a fresh key to a private temporary file (mode 0600 from the start)
// and links it into place, so the key file is never seen half written and a
// key another process created meanwhile is kept, not replaced.
bool createKey(const QString &path, QString *error)
{
    const QString folder = QFileInfo(path).absolutePath();
    if (!QDir().mkpath(folder)) {
        *error = folder + QStringLiteral(": cannot create the folder");
        return false;
    }
    // Only the owner has any business in the folder of the key.
    ::chmod(QFile::encodeName(folder).constData(), 0700);
    QByteArray temp = QFile::encodeName(path + QStringLiteral(".XXXXXX"));
    const int fd = ::mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0) {
        *error = path + QStringLiteral(": ") + errnoText();
        return false;
    }
    Key key;
    randombytes_buf(key.bytes.data(), key.bytes.size());
    bool ok = ::write(fd, key.bytes.data(), key.bytes.size()) == ssize_t(key.bytes.size()) &&
              ::fsync(fd) == 0;
    if (!ok)
        *error = path + QStringLiteral(": ") + errnoText();
    ::close(fd);
    if (ok && ::link(temp.constData(), QFile::encodeName(path).constData()) != 0 &&
        errno != EEXIST) {
        *error = path + QStringLiteral(": ") + errnoText();
        ok = false;
    }
    ::unlink(temp.constData());
    return ok;
}

} // namespace

QString SecretKeyFilePath()
{
    const QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    return data.isEmpty() ? QString() : data + QStringLiteral("/kelvra/secret.key");
}

bool ProtectSecret(const QString &plain, QString *stored, QString *error)
{
    if (plain.isEmpty()) {
        stored->clear();
        return true;
    }
    if (!sodiumReady()) {
        *error = QStringLiteral("libsodium could not be initialised");
        return false;
    }
    const QString path = SecretKeyFilePath();
    if (path.isEmpty()) {
        *error = QStringLiteral("no data folder for the key file");
        return false;
    }
    Key key;
    KeyState state = readKey(path, key, error);
    if (state == KeyState::Missing && createKey(path, error))
        state = readKey(path, key, error);
    if (state != KeyState::Read) {
        if (state == KeyState::Missing && error->isEmpty())
            *error = path + QStringLiteral(": the key file was not created");
        return false;
    }

    QByteArray message = plain.toUtf8();
    QByteArray box(qsizetype(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES) +
                       message.size(),
                   Qt::Uninitialized);
    auto *nonce = reinterpret_cast<unsigned char *>(box.data());
    randombytes_buf(nonce, crypto_secretbox_NONCEBYTES);
    crypto_secretbox_easy(nonce + crypto_secretbox_NONCEBYTES,
                          reinterpret_cast<const unsigned char *>(message.constData()),
                          quint64(message.size()), nonce, key.bytes.data());
    sodium_memzero(message.data(), size_t(message.size()));
    *stored = Tag + QString::fromLatin1(box.toBase64());
    return true;
}

std::optional<QString> UnprotectSecret(const QString &stored)
{
    if (!stored.startsWith(Tag) || !sodiumReady())
        return std::nullopt;
    const auto result = QByteArray::fromBase64Encoding(stored.mid(Tag.size()).toLatin1(),
                                                       QByteArray::AbortOnBase64DecodingErrors);
    constexpr qsizetype overhead = crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES;
    if (!result || result.decoded.size() < overhead)
        return std::nullopt;
    const QByteArray &decoded = result.decoded;

    Key key;
    QString error;
    if (readKey(SecretKeyFilePath(), key, &error) != KeyState::Read)
        return std::nullopt;
    const auto *nonce = reinterpret_cast<const unsigned char *>(decoded.constData());
    QByteArray message(decoded.size() - overhead, Qt::Uninitialized);
    if (crypto_secretbox_open_easy(
            reinterpret_cast<unsigned char *>(message.data()), nonce + crypto_secretbox_NONCEBYTES,
            quint64(decoded.size()) - crypto_secretbox_NONCEBYTES, nonce, key.bytes.data()) != 0)
        return std::nullopt;
    const QString plain = QString::fromUtf8(message);
    sodium_memzero(message.data(), size_t(message.size()));
    return plain;
}

bool IsProtectedForm(const QString &stored)
{
    return stored.startsWith(Tag);
}

std::optional<QString> UnprotectForThisDevice(const QString &stored)
{
    if (!IsProtectedForm(stored))
        return std::nullopt;
    for (const QString &value : stored.split(u',')) {
        if (std::optional<QString> plain = UnprotectSecret(value))
            return plain;
    }
    return std::nullopt;
}

bool ProtectForThisDevice(const QString &plain, const QString &stored, QString *result,
                          QString *error)
{
    QStringList values;
    if (!plain.isEmpty()) {
        QString mine;
        if (!ProtectSecret(plain, &mine, error))
            return false;
        values << mine;
    }
    if (IsProtectedForm(stored)) {
        for (const QString &value : stored.split(u',')) {
            if (value.startsWith(Tag) && values.size() < MaxDeviceSecrets &&
                !UnprotectSecret(value))
                values << value;
        }
    }
    *result = values.join(u',');
    return true;
}

QStringList CheckSecretKeyFile()
{
    QStringList problems;
    const QString path = SecretKeyFilePath();
    const QFileInfo info(path);
    if (path.isEmpty() || !info.exists())
        return problems;
    Key key;
    QString error;
    if (!info.isFile())
        problems << path + QStringLiteral(": not a key file");
    else if (readKey(path, key, &error) != KeyState::Read)
        problems << error + QStringLiteral("; passwords cannot be saved until it is deleted or "
                                           "replaced (the other settings are saved)");
    const auto ownerOnly = [&problems](const QString &file, mode_t mode) {
        struct stat status
        {
        };
        const QByteArray name = QFile::encodeName(file);
        if (::stat(name.constData(), &status) != 0 || (status.st_mode & 077) == 0)
            return;
        const bool fixed = ::chmod(name.constData(), mode) == 0;
        problems << file +
                        QStringLiteral(" could be read by other users (mode %1); ")
                            .arg(status.st_mode & 0777, 3, 8, QLatin1Char('0')) +
                        (fixed ? QStringLiteral("it is now private to you")
                               : QStringLiteral("making it private failed: ") + errnoText());
    };
    if (info.isFile())
        ownerOnly(path, 0600);
    ownerOnly(info.absolutePath(), 0700);
    return problems;
}

} // namespace kelvra
