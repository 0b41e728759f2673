#pragma once

#include <QString>

namespace kelvra {

// The folder "kelvra" in the user's documents folder, created (with any
// missing parent) on every call. A missing documents folder gives "kelvra"
// relative to the current directory; a folder that cannot be created gives an
// empty path.
QString StorageFolder();

QString SettingsFilePath(); // kelvra.ini
QString TaskFilePath();     // tasks.tsv
QString WizardFilePath();   // wizard.csv
QString ManualFilePath();   // kelvra.pdf

// The file `name` inside the storage folder ("/" + name when the folder is
// empty, as for the four paths above).
QString StorageFilePath(const QString &name);

// Writes the embedded manual to kelvra.pdf when that file does not exist; an
// existing file is never touched. Throws std::runtime_error when the manual
// cannot be written, which ends the start sequence at that step.
void ExtractManual();

} // namespace kelvra
