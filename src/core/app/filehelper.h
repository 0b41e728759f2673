#pragma once

#include <QString>

namespace kelvra {

// The folder "kelvra" in the user's documents folder, created (with any
// missing parent) on every call, so one deleted while the program runs comes
// back. A missing documents folder gives "kelvra" relative to the current
// directory; a folder that cannot be created gives an empty path.
QString StorageFolder();

QString SettingsFilePath(); // kelvra.ini
QString TaskFilePath();     // tasks.tsv
QString WizardFilePath();   // wizard.csv
QString ManualFilePath();   // kelvra.pdf

// The file `name` inside the storage folder, as for the four paths above; an
// empty path when the storage folder cannot be created.
QString StorageFilePath(const QString &name);

// Writes the embedded manual to kelvra.pdf when that file does not exist; an
// existing file is never touched, even when it differs. The bytes go through a
// temporary file in the same folder, so a failed write leaves no partial file.
// Throws std::runtime_error when the manual cannot be written, which ends the
// start sequence at that step.
void ExtractManual();

} // namespace kelvra
