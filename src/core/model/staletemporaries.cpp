#include "core/model/staletemporaries.h"

#include "core/app/atomicfile.h"
#include "core/app/loghelper.h"
#include "core/model/backuphelper.h"

#include <QDir>
#include <QFile>

namespace kelvra {

QStringList RemoveStaleTemporaries(const QString &folder)
{
    static const QStringList kFiles = {QStringLiteral("tasks.tsv"), QStringLiteral("kelvra.ini"),
                                       QStringLiteral("wizard.csv"), QStringLiteral("kelvra.pdf"),
                                       QStringLiteral("kelvra.ics")};
    const auto isOurs = [](const QString &target) {
        return kFiles.contains(target) || IsBackupFileName(target);
    };
    QStringList removed;
    if (folder.isEmpty())
        return removed;
    const QStringList names = QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QString &name : names) {
        if (!IsOwnTemporaryName(name, isOurs))
            continue;
        const QString path = folder + u'/' + name;
        QFile file(path);
        if (file.remove()) {
            removed << name;
            WriteLog(QStringLiteral("Removed ") + path +
                         QStringLiteral(", left behind by a save that did not finish"),
                     TLogLevel::INFO);
        } else {
            WriteLog(QStringLiteral("Cannot remove ") + path +
                         QStringLiteral(", left behind by a save that did not finish: ") +
                         file.errorString(),
                     TLogLevel::WARNING);
        }
    }
    return removed;
}

} // namespace kelvra
