#pragma once

#include <QString>
#include <optional>

namespace kelvra {

// Secrets kept in kelvra.ini (the FTP and calendar passwords) are stored protected with a
// per-user key, so the settings file alone, or a copy of the synced documents
// folder, does not give them away. The key is 32 random bytes in
// $XDG_DATA_HOME/kelvra/secret.key, readable by the user only, created on the
// first protect.

// Where the key lives (also when it does not exist yet); empty when there is
// no data folder.
QString SecretKeyFilePath();

// Encrypts `plain` with the key (a fresh random nonce each time) and encodes it
// as a text that no INI rule alters: "enc1:" + base64(nonce + ciphertext). An
// empty secret is stored as an empty text. False with a reason when the key
// cannot be created or read; the reason never contains the secret.
bool ProtectSecret(const QString &plain, QString *stored, QString *error);

// The secret a stored text holds, or nothing when the text is not one this
// user's key opens (no tag, bad encoding, another key, altered bytes). Never
// creates the key.
std::optional<QString> UnprotectSecret(const QString &stored);

// A settings file shared by several devices (a synced folder) holds one
// protected value per device key, separated by commas: "enc1:…,enc1:…". A
// single value is the form older versions wrote and read.

// True when the stored text is in protected form, opened here or not: such a
// text is never a plain password.
bool IsProtectedForm(const QString &stored);

// The secret this device's key opens among the stored values, or nothing.
std::optional<QString> UnprotectForThisDevice(const QString &stored);

// The stored text after this device sets its secret to `plain`: this key's
// value replaced by a fresh one (dropped when `plain` is empty), the values of
// other keys kept, newest first, at most MaxDeviceSecrets of them. False with
// a reason when the key cannot be created or read.
inline constexpr int MaxDeviceSecrets = 8;
bool ProtectForThisDevice(const QString &plain, const QString &stored, QString *result,
                          QString *error);

// Checks the key file, when there is one: a damaged or unreadable key gives a
// sentence for the user; a key file other users could read, or its folder,
// is set back to owner-only (0600, 0700) and reported. Empty when all is well.
QStringList CheckSecretKeyFile();

} // namespace kelvra
