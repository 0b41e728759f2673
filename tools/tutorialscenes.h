#pragma once

#include <QImage>
#include <QList>
#include <QPoint>
#include <QString>
#include <QStringList>

// One tutorial picture: a shot of the window on the left with numbered marks
// on the parts it explains, and the title and numbered notes on the right.
struct TutorialScene
{
    QImage shot;         // the window, at its own size
    QList<QPoint> marks; // in the shot's coordinates, numbered from 1
    QString title;
    QStringList notes; // note i explains mark i + 1
    int page = 0;      // 0 .. 3
};

QImage RenderScene(const TutorialScene &scene);

// The last page: several devices around one server, with the same notes.
QImage RenderSharingScene(const QImage &windowShot, const QString &title, const QStringList &notes,
                          int page);
