#include "core/app/windowplacement.h"

#include "core/app/filehelper.h"
#include "core/app/inihelper.h"
#include "core/app/loghelper.h"

#include <QFileInfo>

namespace kelvra {

namespace {

const QString Section = QStringLiteral("Window");

} // namespace

std::optional<TWindowPlacement> ReadWindowPlacement()
{
    const QString path = SettingsFilePath();
    if (!QFileInfo::exists(path))
        return std::nullopt;
    IniFile ini;
    QString error;
    if (!ini.load(path, &error)) {
        WriteLog(QStringLiteral("Main: window placement not read: ") + error, TLogLevel::WARNING);
        return std::nullopt;
    }
    TWindowPlacement placement;
    placement.Left = ini.readInteger(Section, QStringLiteral("Left"), 0);
    placement.Top = ini.readInteger(Section, QStringLiteral("Top"), 0);
    placement.Width = ini.readInteger(Section, QStringLiteral("Width"), 0);
    placement.Height = ini.readInteger(Section, QStringLiteral("Height"), 0);
    placement.Maximized = ini.readBool(Section, QStringLiteral("Maximized"), false);
    if (placement.Width <= 0 || placement.Height <= 0)
        return std::nullopt;
    return placement;
}

bool WriteWindowPlacement(const TWindowPlacement &placement)
{
    const QString path = SettingsFilePath();
    // Read first, so every other key and section survives; a file that
    // exists but cannot be read is left alone.
    IniFile ini;
    QString error;
    if (ini.load(path, &error)) {
        ini.writeInteger(Section, QStringLiteral("Left"), placement.Left);
        ini.writeInteger(Section, QStringLiteral("Top"), placement.Top);
        ini.writeInteger(Section, QStringLiteral("Width"), placement.Width);
        ini.writeInteger(Section, QStringLiteral("Height"), placement.Height);
        ini.writeBool(Section, QStringLiteral("Maximized"), placement.Maximized);
        if (ini.save(path, &error))
            return true;
    }
    WriteLog(QStringLiteral("Main: window placement not saved: ") + error, TLogLevel::ERROR);
    return false;
}

} // namespace kelvra
