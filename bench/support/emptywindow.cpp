// The toolkit's own start, the baseline of the program's start benchmark: an
// empty main window shown, then the 100 ms wait the program's start sequence
// makes too; then it writes "ready" to the file named by its argument and
// quits.
#include <QApplication>
#include <QFile>
#include <QMainWindow>
#include <QTimer>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    if (argc < 2)
        return 2;
    const QString readyFile = QFile::decodeName(argv[1]);
    QMainWindow window;
    window.resize(420, 720);
    window.show();
    QTimer::singleShot(0, &window, [readyFile] {
        QTimer::singleShot(100, [readyFile] {
            QFile ready(readyFile);
            if (ready.open(QIODevice::WriteOnly))
                ready.write("ready\n");
            ready.close();
            QCoreApplication::quit();
        });
    });
    return QApplication::exec();
}
