#include "appstyle.h"
#include "mainwindow.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Kelvra"));
    kelvra::ApplyKelvraStyle(app);
    kelvra::TForm1 window;
    window.show();
    return QApplication::exec();
}
