#pragma once

#include "core/model/taskmodel.h"
#include "core/model/undoredohelper.h"
#include "testsupport.h"

#include <QByteArray>
#include <QDirIterator>
#include <QLocale>
#include <QString>
#include <QStringList>

namespace kelvra::test {

// One device sharing a task list through a server: a home of its own (HOME
// and the XDG folders, so its own task file, settings and sync base), its
// locale and its list.
struct TestDevice
{
    explicit TestDevice(QString localeName) : locale(std::move(localeName)) {}

    void use() const
    {
        home.activate();
        QLocale::setDefault(QLocale(locale));
    }

    QString locale;
    TempHome home;
    kelvra::TTaskList list;
    kelvra::TTaskListHistory history;
};

inline qsizetype IndexOfTitle(const kelvra::TTaskList &list, const QString &title)
{
    for (qsizetype i = 0; i < list.count(); ++i) {
        if (list.ref(i).Title == title)
            return i;
    }
    return -1;
}

// Every file under the folder whose bytes hold the text.
inline QStringList FilesHolding(const QString &folder, const QByteArray &text)
{
    QStringList found;
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        if (ReadAll(path).contains(text))
            found << path;
    }
    return found;
}

} // namespace kelvra::test
