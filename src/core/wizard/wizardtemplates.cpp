/*
 * Supplies the procedure templates: puts the wizard file in place, reads its lines and splits a
 * line into fields. PrepareStorageFiles drives the start-up path, in which EnsureWizardFile
 * prefers an existing file, then a download, then the built-in text. SplitWizardLine stands apart
 * from that and works on a single line without touching the disk.
 */
#include "core/wizard/wizardtemplates.h"

#include "core/app/atomicfile.h"
#include "core/app/deployment.h"
#include "core/app/filehelper.h"
#include "core/app/loghelper.h"
#include "core/app/textfilereader.h"
#include "core/lang/langhelper.h"
#include "core/wizard/nethelper.h"

#include <QFileInfo>

namespace kelvra {

// One template per source line, so each reads as it does in the file.
// clang-format off
QByteArray BuiltInWizardContent()
{
    // The sign of a first offset matters to PlanWizardTemplate: -70 makes the steps of its line
    // count from the base date, so the closing 0 is that date's own step, while 30;30;20 forms a
    // chain in which each later step counts from the one before.
    return QByteArrayLiteral(
        "Comparsa (ante Cartabia e appello Cartabia);Comparsa;-20\r\n"
        "Memorie 183 c.p.c. (ante Cartabia);I memoria 183;30;II memoria 183;30;III memoria 183;20\r\n"
        "Comparsa e memorie 171-ter c.p.c.;Comparsa;-70;I memoria;-40;II memoria;-20;III memoria;-10;Udienza;0\r\n"
        "Conclusionali 190 (ante Cartabia);Conclusionale;60;Replica;20\r\n"
        "Conclusionali 189 e 352 (Cartabia);Note p.c.;-60;Conclusionale;-30;Replica;-15;Udienza p.c.;0\r\n"
        "Note conclusive 281 sexies;Note conclusive;-10\r\n"
        "Memorie tributario;Documenti;-21;Memoria ill.;-11;Replica;-6");
}
// clang-format on

QStringList SplitWizardLine(const QString &line)
{
    QStringList fields;
    if (line.isEmpty())
        return fields;
    const qsizetype size = line.size();
    qsizetype i = 0;
    for (;;) {
        QString field;
        // A quote is special only as the first character of a field. For "a;b"c;5 the loop
        // collects a;b, the code below adds c, and the fields are a;bc and 5. An unclosed quote
        // takes the rest of the line.
        if (i < size && line.at(i) == u'"') {
            for (++i; i < size; ++i) {
                if (line.at(i) != u'"') {
                    field += line.at(i);
                } else if (i + 1 < size && line.at(i + 1) == u'"') {
                    field += u'"';
                    ++i;
                } else {
                    ++i; // the closing quote
                    break;
                }
            }
        }
        const qsizetype separator = line.indexOf(u';', i);
        const qsizetype end = separator < 0 ? size : separator;
        field += QStringView(line).sliced(i, end - i);
        fields.append(field);
        if (separator < 0)
            return fields;
        // After a final ";" this equals the line's size, and one more pass appends the empty last
        // field.
        i = separator + 1;
    }
}

bool DownloadWizardFile(const QString &url, TLogLevel failureLevel)
{
    const std::optional<QByteArray> bytes = DownloadToMemory(url, failureLevel);
    if (!bytes)
        return false;
    // failureLevel covers the download only; failing to store the bytes is logged as an error
    // whatever the caller chose.
    QString error;
    if (CreateFileAtomically(WizardFilePath(), *bytes, &error))
        return true;
    WriteLog(QStringLiteral("Cannot store the downloaded wizard file: ") + error, TLogLevel::ERROR);
    return false;
}

bool DownloadWizardFile()
{
    return DownloadWizardFile(Deployment().wizardUrl);
}

void EnsureWizardFile(const QString &url)
{
    // The built-in templates stand in for a download that fails (often just
    // no network at a first start), so the failure is a warning, not an error.
    if (QFileInfo::exists(WizardFilePath()) || DownloadWizardFile(url, TLogLevel::WARNING))
        return;
    QString error;
    if (CreateFileAtomically(WizardFilePath(), BuiltInWizardContent(), &error))
        WriteLog(QStringLiteral("Wizard templates: the built-in ones are used"), TLogLevel::INFO);
    else
        WriteLog(QStringLiteral("Cannot write the built-in wizard file: ") + error,
                 TLogLevel::ERROR);
}

void EnsureWizardFile()
{
    EnsureWizardFile(Deployment().wizardUrl);
}

std::optional<QStringList> PrepareStorageFiles(const QString &wizardUrl)
{
    // Must come before the read, which on a first start would otherwise find no file.
    EnsureWizardFile(wizardUrl);
    const QString path = WizardFilePath();
    std::optional<QStringList> lines = ReadTextFileLines(path);
    if (!lines)
        WriteLog(msgWizardLoadError + path, TLogLevel::ERROR);
    // Runs even when the lines could not be read, and last, so the wizard file is already in place
    // if writing the manual fails.
    ExtractManual();
    return lines;
}

std::optional<QStringList> PrepareStorageFiles()
{
    return PrepareStorageFiles(Deployment().wizardUrl);
}

} // namespace kelvra
