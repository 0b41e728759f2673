#pragma once

#include "core/app/loghelper.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>

namespace kelvra {

// wizard.csv holds one procedure template per line: the template's name, then
// pairs of a step label and its signed day offset, all separated by ";".

// The seven templates written when no wizard file exists and none can be
// downloaded: plain ASCII (so also UTF-8 without a byte-order mark), CR LF
// between the lines and no line break after the last.
QByteArray BuiltInWizardContent();

// Splits a template line into its fields. Every ";" separates, except inside
// a quoted field: a field that begins with a double quote runs to the next
// lone double quote, a doubled double quote stands for one, and it may hold
// ";". Text after the closing quote, up to the next ";", belongs to the same
// field. Spaces are kept. An empty line has no field; a ";" at the end adds
// an empty last field.
QStringList SplitWizardLine(const QString &line);

// Downloads the template file from `url` and stores the bytes, unexamined,
// as the wizard file. True when stored. Never replaces an existing file.
bool DownloadWizardFile(const QString &url, TLogLevel failureLevel = TLogLevel::ERROR);
bool DownloadWizardFile(); // from the deployment's template address

// Makes sure the wizard file exists: an existing file is never refreshed or
// replaced; a missing one is downloaded or, when that fails, written from the
// built-in templates. A file that cannot be written is logged at ERROR.
void EnsureWizardFile(const QString &url);
void EnsureWizardFile(); // from the deployment's template address

// The storage step at start: puts the wizard file in place, reads its lines
// for the template chooser, then writes out the manual when it is missing.
// Returns one chooser entry per line of the wizard file, in file order, or
// nothing when the file cannot be read (logged at ERROR; the chooser then
// keeps the entries it has). A failure to write the manual is not caught.
std::optional<QStringList> PrepareStorageFiles(const QString &wizardUrl);
std::optional<QStringList> PrepareStorageFiles(); // from the deployment's template address

} // namespace kelvra
