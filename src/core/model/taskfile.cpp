#include "core/model/taskfile.h"

#include "core/app/atomicfile.h"
#include "core/app/filehelper.h"
#include "core/app/loghelper.h"
#include "core/app/prompt.h"
#include "core/dates/datehelper.h"
#include "core/lang/langhelper.h"
#include "core/model/backuphelper.h"
#include "core/model/storeddatewriter.h"
#include "core/model/taskfilereader.h"
#include "core/model/textencoding.h"
#include "core/model/twoatatime.h"

#include <QFile>
#include <QFileInfo>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <utility>

namespace kelvra {

namespace {

// What a failed read of the task file throws, once logged.
std::runtime_error readFailure(const QString &path, const QFile &file)
{
    WriteLog(QStringLiteral("Error loading ") + path.right(30), TLogLevel::ERROR);
    return std::runtime_error("cannot read " + path.toStdString() + ": " +
                              file.errorString().toStdString());
}

// The bytes of a task file; logs and throws when it cannot be read.
QByteArray readTaskFileBytes(const QString &path)
{
    QFile file(path);
    QByteArray bytes;
    bool ok = file.open(QIODevice::ReadOnly);
    if (ok) {
        bytes = file.readAll();
        ok = file.error() == QFileDevice::NoError;
    }
    if (!ok)
        throw readFailure(path, file);
    return bytes;
}

} // namespace

TTaskList TaskListFromBytes(const QByteArray &bytes)
{
    TTaskList tasks;
    TTaskFileReader().appendTasks(bytes, tasks);
    return tasks;
}

namespace {

// The tasks of the file, read a piece at a time: a large file is never held
// whole beside the list it becomes. Logs and throws as readTaskFileBytes.
constexpr qint64 ReadPieceBytes = qint64(1) << 20;
// From this size on a file is read on two threads (see readTaskFile).
constexpr qint64 ParallelReadBytes = 4 * ReadPieceBytes;

TTaskList readTaskFile(const QString &path)
{
    QFile file(path);
    const auto failed = [&] { return readFailure(path, file); };
    if (!file.open(QIODevice::ReadOnly))
        throw failed();
    // No larger than what is left, so a small file takes no large buffer;
    // one byte more finds the end.
    const auto readPiece = [&file] {
        const qint64 left = file.size() - file.pos();
        return file.read(left > 0 ? std::min(left + 1, ReadPieceBytes) : ReadPieceBytes);
    };
    TTaskList tasks;
    TTaskFileReader reader;
    QByteArray pending = readPiece();
    if (file.error() != QFileDevice::NoError)
        throw failed();
    if (TTaskFileReader::startsWithByteOrderMark(pending)) {
        pending += file.readAll();
        if (file.error() != QFileDevice::NoError)
            throw failed();
        reader.appendTasks(pending, tasks);
        return tasks;
    }
    // The next run of whole lines; at the end the rest, then nothing.
    bool ended = false;
    const auto nextLines = [&]() -> std::optional<QByteArray> {
        while (!ended) {
            const QByteArray piece = readPiece();
            if (file.error() != QFileDevice::NoError)
                throw failed();
            if (piece.isEmpty())
                break;
            pending += piece;
            const qsizetype whole = TTaskFileReader::wholeLines(pending);
            if (whole == 0)
                continue;
            QByteArray lines = pending.first(whole);
            pending.remove(0, whole);
            return lines;
        }
        if (ended)
            return std::nullopt;
        ended = true;
        return std::exchange(pending, QByteArray());
    };
    // A large file is read two pieces at a time, the second on a thread of
    // its own, on a machine with a second core: a million tasks then load
    // in about half the time. Each piece's tasks take the identities its
    // lines would have had read in turn, so the result is the same.
    const bool twoAtATime = TTwoAtATime::secondCore() && file.size() >= ParallelReadBytes;
    // Made here, not on its thread: a reader works with the date form of the
    // thread that made it, which must be the one the tasks' days belong to.
    std::optional<TTaskFileReader> second;
    if (twoAtATime)
        second.emplace();
    for (std::optional<QByteArray> lines = nextLines(); lines; lines = nextLines()) {
        std::optional<QByteArray> more = twoAtATime ? nextLines() : std::nullopt;
        const qint64 firstID = NextTaskIDs(TTaskFileReader::lineCount(*lines));
        if (!more) {
            reader.appendLines(*lines, tasks, firstID);
            continue;
        }
        const qint64 moreID = NextTaskIDs(TTaskFileReader::lineCount(*more));
        TTaskList moreTasks;
        TTwoAtATime::run([&] { reader.appendLines(*lines, tasks, firstID); },
                         [&] { second->appendLines(*more, moreTasks, moreID); });
        tasks.append(std::move(moreTasks));
    }
    return tasks;
}

} // namespace

QStringList ReadTaskFileLines(const QString &path)
{
    const QString text = DecodeForeignText(readTaskFileBytes(path));
    QStringList lines;
    ForEachTextLine(text, [&lines](QStringView line) { lines.append(line.toString()); });
    return lines;
}

bool LoadTasksFromFile(const QString &path, TTaskList &list, TTaskListHistory &history)
{
    try {
        TTaskList loaded = readTaskFile(path);
        if (!list.isEmpty())
            TakeUndoSnapshot(list, history);
        list = std::move(loaded);
        return true;
    } catch (const std::exception &) {
        ShowMessage(QStringLiteral("Error loading from ") + path);
        WriteLog(QStringLiteral("Error loading from ") + path +
                     QStringLiteral(" - previous list kept"),
                 TLogLevel::ERROR);
        return false;
    }
}

bool LoadTasks(TTaskList &list, TTaskListHistory &history)
{
    const QString path = TaskFilePath();
    if (LoadTasksFromFile(path, list, history))
        return true;
    WriteLog(msgUnableToOpenFile + path, TLogLevel::ERROR);
    return false;
}

namespace {

// Appends the task's line of the task file, line end included.
void appendTaskLine(TAsciiWriter &writer, TStoredDateWriter &dates, const TTaskItem &item)
{
    ForEachLineField(item, [&](const TTaskField &field, auto text) {
        if (&field != &TaskFields.front())
            writer.put('\t');
        // Dates are written in the one form every device reads alike,
        // whatever its locale.
        if (field.kind == TTaskFieldKind::Date)
            dates.append(writer, field.text.of(item));
        else
            writer.append(text, TAsciiWriter::TLineBreaks::AsSpaces);
    });
    writer.put('\r');
    writer.put('\n');
}

// The lines of the task file handed to `sink` a piece of about a mebibyte at
// a time, so a large list is written out without the whole file in memory.
bool WriteTaskFilePieces(const TTaskList &list, const std::function<bool(QByteArrayView)> &sink)
{
    constexpr qsizetype PieceBytes = qsizetype(1) << 20;
    TAsciiWriter writer(PieceBytes + PieceBytes / 8);
    const auto dates = std::make_unique<TStoredDateWriter>();
    for (const TTaskItem &item : list) {
        appendTaskLine(writer, *dates, item);
        if (writer.written().size() >= PieceBytes) {
            if (!sink(writer.written()))
                return false;
            writer.rewind();
        }
    }
    return writer.written().isEmpty() || sink(writer.written());
}

} // namespace

QByteArray TaskFileBytes(const TTaskList &list)
{
    // The size from a sample of the tasks, with some room to spare: a pass over
    // every task only to count would cost as much as a good part of the writing.
    const qsizetype step = std::max<qsizetype>(1, list.count() / 256);
    qsizetype sampled = 0;
    qsizetype sampleSize = 0;
    for (qsizetype i = 0; i < list.count(); i += step, ++sampled) {
        const TTaskItem &item = list.ref(i);
        sampleSize += 8;
        for (const TTaskField &field : TaskFields)
            sampleSize += field.text ? field.text.of(item).size() : 0;
    }
    TAsciiWriter writer(sampled ? sampleSize * list.count() / sampled * 9 / 8 : 0);
    const auto dates = std::make_unique<TStoredDateWriter>();
    for (const TTaskItem &item : list)
        appendTaskLine(writer, *dates, item);
    return writer.take();
}

bool SaveTasksToFile(const QString &path, const TTaskList &list)
{
    // Without a storage folder there is nowhere to keep the backup, and the
    // task file's own path would point at the root folder.
    const QString backupFolder = StorageFolder();
    if (backupFolder.isEmpty())
        throw std::runtime_error("no storage folder");
    QString error;
    const auto write = [&list](QFile &file, QString &reason) {
        const bool written = WriteTaskFilePieces(list, [&file](QByteArrayView piece) {
            return file.write(piece.data(), piece.size()) == piece.size();
        });
        if (!written)
            reason = file.errorString();
        return written;
    };
    const bool saved = ReplaceFileWith(path, write, &error, [&] {
        if (QFileInfo::exists(path))
            KeepAsBackup(path, backupFolder);
    });
    if (!saved) {
        const QString text = msgErrorSavingFile + path;
        ShowMessage(text);
        WriteLog(text, TLogLevel::ERROR);
        WriteLog(error, TLogLevel::INFO);
    }
    return saved;
}

bool SaveTasks(const TTaskList &list)
{
    const QString path = TaskFilePath();
    try {
        return SaveTasksToFile(path, list);
    } catch (const std::exception &) {
        WriteLog(msgErrorSavingFile + path, TLogLevel::INFO);
        return false;
    }
}

} // namespace kelvra
