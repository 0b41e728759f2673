#pragma once

// Shared by the fuzz targets: the session the code under test runs in, a
// private home folder, so that the files the code under test writes (the
// log, the storage folder) land in a scratch place, and a check that stops
// the run with a message when a property fails.
#include "core/app/session.h"

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>

namespace kelvra::fuzz {

// libFuzzer owns main(), so the run's session is made as the target loads
// and kept to its end, as main() keeps the program's.
struct TFuzzSession
{
    TSession session;
    TSessionScope scope{session};
};
inline TFuzzSession RunSession;

inline void UsePrivateHome()
{
    static QTemporaryDir home;
    qputenv("HOME", QFile::encodeName(home.path()));
    qputenv("XDG_DATA_HOME", QFile::encodeName(home.path() + QStringLiteral("/.local/share")));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.path() + QStringLiteral("/.config")));
}

// Aborts, so that libFuzzer keeps the input, when `ok` is false.
inline void Check(bool ok, const char *what)
{
    if (ok)
        return;
    std::fprintf(stderr, "property failed: %s\n", what);
    std::abort();
}

inline QByteArray Bytes(const uint8_t *data, size_t size)
{
    return QByteArray(reinterpret_cast<const char *>(data), qsizetype(size));
}

} // namespace kelvra::fuzz
