#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

namespace kelvra {

// The content this device last loaded from or saved to one remote task file:
// the common ancestor that tells this device's changes from the others'. It
// lives in the user's data folder ($XDG_DATA_HOME/kelvra/sync), never in the
// storage folder, which a synced Documents folder would carry to the other
// devices, and under a name no backup pattern matches.
class TSyncBase
{
public:
    // `location` names the remote file (TRemoteTaskFile::location()).
    explicit TSyncBase(const QString &location);

    // The path of the base file; empty when there is no data folder.
    QString path() const { return m_path; }
    // The base, or nothing before the first sync with this remote file.
    std::optional<QByteArray> read() const;
    // Replaces the base whole; false with the reason when it cannot.
    bool write(const QByteArray &bytes, QString *error) const;

private:
    QString m_path;
};

} // namespace kelvra
