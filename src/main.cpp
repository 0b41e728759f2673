#include "app/singleinstancehelper.h"
#include "application.h"
#include "mainwindow.h"

int main(int argc, char *argv[])
{
    // A second copy leaves before it opens anything: no window, no log line.
    if (!kelvra::AcquireSingleInstance())
        return 0;

    kelvra::TKelvraApplication app(argc, argv);
    kelvra::TForm1 window;
    window.show();
    return kelvra::TKelvraApplication::exec();
}
