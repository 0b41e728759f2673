#pragma once

#include <QString>

namespace kelvra {

// Tells a run that ended normally from one that did not (a crash, a kill, a
// power cut): a small file stands while the program runs and goes at a
// normal end, so finding it at start means the previous run was cut short.
// It lives beside secret.key, outside the Documents folder, so that another
// device sharing that folder never takes this device's run for its own.
class TRunMarker
{
public:
    // The marker at `path`; an empty path: the user's data folder.
    explicit TRunMarker(QString path = {});

    // Notes that a run is under way. When the previous run left its marker,
    // logs at WARNING that it did not end normally and returns true.
    bool begin();
    // The run ends normally: the marker goes.
    void end();

    QString path() const { return m_path; }

private:
    QString m_path;
    bool m_begun = false;
};

} // namespace kelvra
