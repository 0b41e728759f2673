#include "core/sync/taskmerge.h"

#include "core/model/taskfile.h"

#include <QHash>
#include <QSet>
#include <algorithm>
#include <vector>

namespace kelvra {

namespace {

// The record of each task as the task file stores it, in list order.
QList<QByteArray> storedLines(const TTaskList &list)
{
    const QByteArray bytes = TaskFileBytes(list);
    QList<QByteArray> lines;
    lines.reserve(list.count());
    qsizetype start = 0;
    while (start < bytes.size()) {
        const qsizetype end = bytes.indexOf("\r\n", start);
        lines.append(bytes.mid(start, end - start));
        start = end + 2;
    }
    return lines;
}

QHash<QByteArray, int> countsOf(const QList<QByteArray> &lines)
{
    QHash<QByteArray, int> counts;
    for (const QByteArray &line : lines)
        ++counts[line];
    return counts;
}

QByteArray titleOf(const QByteArray &line)
{
    const qsizetype first = line.indexOf('\t');
    const qsizetype second = line.indexOf('\t', first + 1);
    return line.mid(first + 1, second - first - 1);
}

// How many copies of a record the merge keeps, from the copies in the base
// and on each side. A side that left the count as the base had it takes the
// other side's count; when both changed it, additions on both are all kept
// and deletions on both happen once.
int keptCount(int base, int local, int remote)
{
    if (local == remote || local == base)
        return remote;
    if (remote == base)
        return local;
    if (local > base && remote > base)
        return std::max(local, remote);
    if (local < base && remote < base)
        return std::min(local, remote);
    return std::max(0, local + remote - base);
}

// The fields after the title: dates and recurrence.
QByteArray datesOf(const QByteArray &line)
{
    const qsizetype first = line.indexOf('\t');
    return line.mid(line.indexOf('\t', first + 1) + 1);
}

// Takes from `added` one record that `same` says is the edit of `removed`.
bool takeEdit(QList<QByteArray> &added, const QByteArray &removed,
              QByteArray (*same)(const QByteArray &))
{
    for (qsizetype i = 0; i < added.size(); ++i) {
        if (same(added[i]) == same(removed)) {
            added.removeAt(i);
            return true;
        }
    }
    return false;
}

// How many tasks a side added, deleted or edited since the base. An edit is
// a record gone and one there that keeps its title or its dates; each counts
// once.
int changesSince(const QHash<QByteArray, int> &base, const QHash<QByteArray, int> &side)
{
    QList<QByteArray> added;
    QList<QByteArray> removed;
    QSet<QByteArray> lines;
    for (auto it = base.cbegin(); it != base.cend(); ++it)
        lines.insert(it.key());
    for (auto it = side.cbegin(); it != side.cend(); ++it)
        lines.insert(it.key());
    for (const QByteArray &line : std::as_const(lines)) {
        const int difference = side.value(line) - base.value(line);
        for (int k = 0; k < difference; ++k)
            added.append(line);
        for (int k = 0; k < -difference; ++k)
            removed.append(line);
    }
    int changes = int(added.size());
    QList<QByteArray> unpaired;
    for (const QByteArray &line : std::as_const(removed)) {
        if (!takeEdit(added, line, titleOf))
            unpaired.append(line);
    }
    for (const QByteArray &line : std::as_const(unpaired)) {
        if (!takeEdit(added, line, datesOf))
            ++changes;
    }
    return changes;
}

// The records a side added since the base, by title.
QHash<QByteArray, QSet<QByteArray>> additionsByTitle(const QHash<QByteArray, int> &side,
                                                     const QHash<QByteArray, int> &base)
{
    QHash<QByteArray, QSet<QByteArray>> additions;
    for (auto it = side.cbegin(); it != side.cend(); ++it) {
        if (it.value() > base.value(it.key()))
            additions[titleOf(it.key())].insert(it.key());
    }
    return additions;
}

} // namespace

TTaskMerge MergeTaskLists(const TTaskList &base, const TTaskList &local, const TTaskList &remote)
{
    const QList<QByteArray> localLines = storedLines(local);
    const QList<QByteArray> remoteLines = storedLines(remote);
    const QHash<QByteArray, int> b = countsOf(storedLines(base));
    const QHash<QByteArray, int> l = countsOf(localLines);
    const QHash<QByteArray, int> r = countsOf(remoteLines);

    QHash<QByteArray, int> target;
    for (const auto *side : {&b, &l, &r}) {
        for (auto it = side->cbegin(); it != side->cend(); ++it) {
            if (!target.contains(it.key()))
                target.insert(it.key(),
                              keptCount(b.value(it.key()), l.value(it.key()), r.value(it.key())));
        }
    }

    // The local copies of each record, to stand in for the same remote one.
    QHash<QByteArray, QList<qsizetype>> localByLine;
    for (qsizetype i = 0; i < localLines.size(); ++i)
        localByLine[localLines[i]].append(i);

    TTaskMerge result;
    std::vector<bool> usedLocal(size_t(localLines.size()), false);
    QHash<QByteArray, int> emitted;
    for (qsizetype i = 0; i < remoteLines.size(); ++i) {
        const QByteArray &line = remoteLines[i];
        if (emitted[line] >= target.value(line))
            continue;
        QList<qsizetype> &same = localByLine[line];
        if (same.isEmpty()) {
            result.tasks.append(remote.at(i));
            result.changesLocal = true;
        } else {
            usedLocal[size_t(same.constFirst())] = true;
            result.tasks.append(local.at(same.takeFirst()));
        }
        ++emitted[line];
    }
    for (qsizetype i = 0; i < localLines.size(); ++i) {
        const QByteArray &line = localLines[i];
        if (usedLocal[size_t(i)] || emitted[line] >= target.value(line))
            continue;
        result.tasks.append(local.at(i));
        usedLocal[size_t(i)] = true;
        ++emitted[line];
    }

    if (std::count(usedLocal.cbegin(), usedLocal.cend(), true) != local.count())
        result.changesLocal = true;

    result.merged = changesSince(b, l);
    result.bothChanged = l != b && r != b;

    // A base record both sides took away, with a new version on either side
    // that the other side does not share, was changed in two ways.
    const auto localAdditions = additionsByTitle(l, b);
    const auto remoteAdditions = additionsByTitle(r, b);
    for (auto it = b.cbegin(); it != b.cend(); ++it) {
        if (l.value(it.key()) >= it.value() || r.value(it.key()) >= it.value())
            continue;
        const QByteArray title = titleOf(it.key());
        if (localAdditions.value(title) != remoteAdditions.value(title)) {
            ++result.conflicts;
            result.conflictTitles << QString::fromLatin1(title);
        }
    }
    return result;
}

} // namespace kelvra
