#pragma once

#include <QString>
#include <cstdint>
#include <optional>

namespace kelvra {

// How the task file travels to the server the devices share, as the options
// page chooses.
enum class TNetTransport : std::uint8_t { Ftp, WebDav };

// The name kelvra.ini keeps: "ftp" or "webdav".
QString NetTransportName(TNetTransport transport);
// The transport a name stands for; nothing for a name this version does not
// know.
std::optional<TNetTransport> ParseNetTransportName(const QString &name);

} // namespace kelvra
