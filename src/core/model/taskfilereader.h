#pragma once

#include "core/model/taskmodel.h"

#include <QByteArrayView>
#include <QString>
#include <QStringView>
#include <memory>

namespace kelvra {

// Reads the tasks out of the bytes of a task file. Lines and fields are split
// on the bytes, before anything is decoded (tab, CR and LF are one byte each
// in every encoding a task file comes in), and each field is then decoded by
// itself into the text its task keeps: the file is never held a second time
// as one big text, and the same date or recurrence text is decoded once and
// shared by all the tasks that have it, its day parsed once as well.
//
// What comes out is what TaskItemFromLine gives for each line of the file
// as DecodeForeignText decodes it, with the dates turned from the stored
// form into the window's (TStoredDateConverter): each line by itself plain
// ASCII, or UTF-8 when it is valid UTF-8, or Windows-1252, accents composed.
// A file that begins with a byte-order mark is decoded whole, as that mark
// says, and then read line by line.
// Calls f with every line of the text. A line ends at CR LF, LF or CR; the
// end of the text after a final line end starts no further line.
template <typename F> void ForEachTextLine(QStringView text, F &&f)
{
    const char16_t *const begin = text.utf16();
    const char16_t *const end = begin + text.size();
    const char16_t *lineStart = begin;
    for (const char16_t *p = begin; p != end; ++p) {
        if (*p != u'\n' && *p != u'\r')
            continue;
        f(QStringView(lineStart, p));
        if (*p == u'\r' && p + 1 != end && p[1] == u'\n')
            ++p;
        lineStart = p + 1;
    }
    if (lineStart != end)
        f(QStringView(lineStart, end));
}

class TTaskFileReader
{
public:
    TTaskFileReader();
    ~TTaskFileReader();
    TTaskFileReader(const TTaskFileReader &) = delete;
    TTaskFileReader &operator=(const TTaskFileReader &) = delete;

    // Appends the valid tasks of a whole file's bytes to the list, in file
    // order. Every line, valid or not, takes a task identity, as
    // TaskItemFromLine does.
    void appendTasks(QByteArrayView bytes, TTaskList &list);
    // The same for the file a piece at a time, as it is read: the pieces in
    // file order, each of whole lines (see wholeLines) but the last, and the
    // first without a byte-order mark (such a file goes to appendTasks
    // whole). The pieces' tasks share their texts as one file's do.
    void appendLines(QByteArrayView bytes, TTaskList &list);
    // The same with the identities given here: one line after another takes
    // firstID, firstID + 1 ... (lineCount of them), not the session's. So a
    // piece can be read on another thread while the pieces before it are.
    void appendLines(QByteArrayView bytes, TTaskList &list, qint64 firstID);
    // How many lines the bytes hold as appendLines reads them: each line end
    // ends one, and a last line without an end is one more.
    static qsizetype lineCount(QByteArrayView bytes);

    static bool startsWithByteOrderMark(QByteArrayView bytes);
    // How many of the bytes, from the start, make whole lines: up to the
    // last line end that is surely whole (a CR at the very end may be half
    // of a CR LF). 0 when there is none.
    static qsizetype wholeLines(QByteArrayView bytes);

private:
    template <typename NextID> void readLines(QByteArrayView bytes, TTaskList &list, NextID nextID);

    struct TShared;
    std::unique_ptr<TShared> m_shared;
};

} // namespace kelvra
