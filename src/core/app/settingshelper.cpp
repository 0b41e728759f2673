#include "core/app/settingshelper.h"

#include "core/app/filehelper.h"
#include "core/app/inihelper.h"
#include "core/app/loghelper.h"
#include "core/app/secretstore.h"
#include "core/lang/langhelper.h"

#include <QFileInfo>
#include <variant>

namespace kelvra {

namespace {

const QString Section = QStringLiteral("Settings");

using Field = std::variant<bool TSettings::*, int TSettings::*, QString TSettings::*>;

struct SettingKey
{
    const char *name;
    Field field;
    int defaultValue = 0; // for integers; Booleans default to false, strings to empty
    bool secret = false;  // stored protected
};

// The keys in the order a new file lists them (Timeout comes before
// FTPAutoLoad, unlike the record). A new key is one more row here.
const SettingKey Keys[] = {
    {"ShowNotStarted", &TSettings::ShowNotStarted},
    {"ShowNotCompleted", &TSettings::ShowNotCompleted},
    {"FTPServer", &TSettings::FTPServer},
    {"FTPDir", &TSettings::FTPDir},
    {"FTPUser", &TSettings::FTPUser},
    {"FTPPassword", &TSettings::FTPPassword, 0, true},
    {"Timeout", &TSettings::Timeout, 1500},
    {"FTPAutoLoad", &TSettings::FTPAutoLoad},
    {"CalendarSync", &TSettings::CalendarSync},
    {"DontShowTutorial", &TSettings::DontShowTutorial},
    {"CalendarURL", &TSettings::CalendarURL},
    {"CalendarUser", &TSettings::CalendarUser},
    {"CalendarPassword", &TSettings::CalendarPassword, 0, true},
    {"RemindDays", &TSettings::RemindDays, 3},
};

// Keys that came after TermRule, written after it.
const SettingKey LaterKeys[] = {
    {"WebDavURL", &TSettings::WebDavURL},
    {"WebDavUser", &TSettings::WebDavUser},
    {"WebDavPassword", &TSettings::WebDavPassword, 0, true},
};

// A value in protected form is never a plain password: one this device's key
// does not open (it was stored on another device sharing the file, or the key
// changed) leaves the device without a password until the user types it
// again. Only an untagged value, as older versions wrote, is plain text; it is
// protected by the next save.
QString revealSecret(const QString &key, const QString &stored, QStringList &notices)
{
    if (stored.isEmpty())
        return stored;
    if (IsProtectedForm(stored)) {
        if (const std::optional<QString> plain = UnprotectForThisDevice(stored))
            return *plain;
        WriteLog(QStringLiteral("INIHelper: ") + key +
                     QStringLiteral(" is protected with a key this device does not have; it is "
                                    "kept for the devices that have it"),
                 TLogLevel::WARNING);
        notices << msgPasswordNotOnThisDevice.arg(key);
        return {};
    }
    WriteLog(QStringLiteral("INIHelper: ") + key +
                 QStringLiteral(" is not protected; it is taken as plain text and will be "
                                "stored protected at the next save"),
             TLogLevel::WARNING);
    return stored;
}

// Puts one key of the record into `ini`. A secret that cannot be protected
// keeps the line the file has, so that a broken key costs neither the
// other options nor the password stored so far.
void putKey(IniFile &ini, const TSettings &settings, const SettingKey &key)
{
    const QString name = QString::fromLatin1(key.name);
    if (const auto *flag = std::get_if<bool TSettings::*>(&key.field)) {
        ini.writeBool(Section, name, settings.*(*flag));
    } else if (const auto *number = std::get_if<int TSettings::*>(&key.field)) {
        ini.writeInteger(Section, name, settings.*(*number));
    } else if (const auto *text = std::get_if<QString TSettings::*>(&key.field)) {
        QString value = settings.*(*text);
        if (key.secret) {
            const QString stored = ini.readString(Section, name, QString());
            QString error;
            if (!ProtectForThisDevice(value, stored, &value, &error)) {
                WriteLog(QStringLiteral("INIHelper: ") + name +
                             QStringLiteral(" is kept as it was: ") + error,
                         TLogLevel::WARNING);
                return;
            }
        }
        ini.writeString(Section, name, value);
    }
}

// Puts every key of the record into `ini`.
void putKeys(IniFile &ini, const TSettings &settings)
{
    for (const SettingKey &key : Keys)
        putKey(ini, settings, key);
    // After the keys above, so that a file written by an older version only
    // gains a line at the end of its section.
    ini.writeString(Section, QStringLiteral("TermRule"), TermRuleName(settings.TermRule));
    ini.writeString(Section, QStringLiteral("NetTransport"),
                    NetTransportName(settings.NetTransport));
    for (const SettingKey &key : LaterKeys)
        putKey(ini, settings, key);
}

void takeKey(const IniFile &ini, TSettings &settings, const SettingKey &key)
{
    const QString name = QString::fromLatin1(key.name);
    if (const auto *flag = std::get_if<bool TSettings::*>(&key.field)) {
        settings.*(*flag) = ini.readBool(Section, name, false);
    } else if (const auto *number = std::get_if<int TSettings::*>(&key.field)) {
        settings.*(*number) = ini.readInteger(Section, name, key.defaultValue);
    } else if (const auto *text = std::get_if<QString TSettings::*>(&key.field)) {
        const QString value = ini.readString(Section, name, QString());
        settings.*(*text) = key.secret ? revealSecret(name, value, settings.Notices) : value;
    }
}

void takeKeys(const IniFile &ini, TSettings &settings)
{
    for (const SettingKey &key : Keys)
        takeKey(ini, settings, key);
    settings.TermRule =
        ParseTermRuleName(ini.readString(Section, QStringLiteral("TermRule"), QString()))
            .value_or(TTermRuleKind::Legal);
    settings.NetTransport =
        ParseNetTransportName(ini.readString(Section, QStringLiteral("NetTransport"), QString()))
            .value_or(TNetTransport::Ftp);
    for (const SettingKey &key : LaterKeys)
        takeKey(ini, settings, key);
}

} // namespace

TSettings ReadSettingsFile()
{
    const QString path = SettingsFilePath();
    if (!QFileInfo::exists(path)) {
        // Every first start meets this: the defaults apply and the first save
        // creates the file, so it is news, not a fault.
        WriteLog(QStringLiteral("No settings file yet, the defaults apply: ") + path,
                 TLogLevel::INFO);
        return {};
    }
    IniFile ini;
    QString error;
    if (!ini.load(path, &error)) {
        WriteLog(msgSettingsLoadError + error, TLogLevel::ERROR);
        return {};
    }
    TSettings settings;
    for (const QString &problem : CheckSecretKeyFile()) {
        WriteLog(QStringLiteral("INIHelper: ") + problem, TLogLevel::WARNING);
        settings.Notices << msgSecretKeyProblem.arg(problem);
    }
    takeKeys(ini, settings);
    settings.IsValid = true;
    WriteLog(msgSettingsLoaded + path, TLogLevel::INFO);
    return settings;
}

bool WriteSettingsFile(const TSettings &settings)
{
    const QString path = SettingsFilePath();
    // The existing file is read first so that the keys and sections this
    // program does not write survive; a file that exists but cannot be read
    // is left alone rather than replaced by one without them.
    IniFile ini;
    QString error;
    const bool loaded = ini.load(path, &error);
    if (loaded)
        putKeys(ini, settings);
    if (!loaded || !ini.save(path, &error)) {
        WriteLog(msgSettingsSaveError + error, TLogLevel::ERROR);
        return false;
    }
    WriteLog(msgSettingsSaved + path, TLogLevel::INFO);
    return true;
}

bool ReadDontShowTutorial()
{
    // The tutorial asks before the first save has created the file; saying
    // again that it is missing would only repeat the start's own line.
    if (!QFileInfo::exists(SettingsFilePath()))
        return false;
    return ReadSettingsFile().DontShowTutorial;
}

void WriteDontShowTutorial(bool value)
{
    TSettings settings = QFileInfo::exists(SettingsFilePath()) ? ReadSettingsFile() : TSettings{};
    settings.DontShowTutorial = value;
    WriteSettingsFile(settings);
}

} // namespace kelvra
