#pragma once

#include "model/taskmodel.h"

#include <QByteArrayView>
#include <QString>

namespace kelvra {

// Reads the tasks out of the bytes of a task file. Lines and fields are split
// on the bytes, before anything is decoded (tab, CR and LF are one byte each
// in every encoding a task file comes in), and each field is then decoded by
// itself into the text its task keeps: the file is never held a second time
// as one big text, and the same date or recurrence text is decoded once and
// shared by all the tasks that have it, its day parsed once as well.
//
// What comes out is what TaskItemFromLine gives for each line of the decoded
// file: UTF-8 when the whole file is valid UTF-8 (a leading byte-order mark
// dropped), else Windows-1252, as DecodeForeignText decides.
class TTaskFileReader
{
public:
    explicit TTaskFileReader(QByteArrayView bytes);

    // Appends the valid tasks to the list, in file order. Every line, valid
    // or not, takes a task identity, as TaskItemFromLine does.
    void appendTasks(TTaskList &list) const;

private:
    QString decode(QByteArrayView field) const;
    qint32 status(QByteArrayView field) const;

    QByteArrayView m_bytes;
    bool m_utf8 = true;
};

} // namespace kelvra
