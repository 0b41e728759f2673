// A task file of any bytes: loading, saving and loading again loses no task,
// and the second save writes the same bytes as the first.
#include "core/app/filehelper.h"
#include "core/model/taskfile.h"
#include "fuzzsupport.h"

#include <QFile>

using namespace kelvra;
using namespace kelvra::fuzz;

namespace {

TTaskList load(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    Check(file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
              file.write(bytes) == bytes.size(),
          "the scratch file is written");
    file.close();
    TTaskList list;
    TTaskListHistory history;
    Check(LoadTasksFromFile(path, list, history), "a readable file loads");
    return list;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    UsePrivateHome();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const QString path = StorageFilePath(QStringLiteral("fuzz.tsv"));
    const TTaskList first = load(path, Bytes(data, size));
    const QByteArray saved = TaskFileBytes(first);
    const TTaskList second = load(path, saved);
    Check(second.count() == first.count(), "no task is lost by a save and a load");
    for (qsizetype i = 0; i < first.count(); ++i)
        Check(second.ref(i).ImageIndex == first.ref(i).ImageIndex, "each status is kept");
    Check(TaskFileBytes(second) == saved, "a saved file saves again the same");
    return 0;
}
