#pragma once

#include <QObject>
#include <QtGlobal>

namespace kelvra::test {

// A control of the window (or any of its parts) by its form name. The
// window keeps its controls to itself; tests reach them as a user would
// see them named. A name that is not there stops the test run at once,
// naming it, rather than crashing on a null further on.
template <typename T> T *Control(const QObject &owner, const char *name)
{
    T *control = owner.findChild<T *>(QString::fromLatin1(name));
    if (!control)
        qFatal("no control named %s of that type", name);
    return control;
}

} // namespace kelvra::test
