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

} // namespace kelvra
