#include "mainwindow.h"

#include "app/loghelper.h"
#include "lang/langhelper.h"

namespace kelvra {

TForm1::TForm1(QWidget *parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("Kelvra..."));
    resize(392, 512);
    if (CurrentLanguageId().startsWith(QStringLiteral("it")))
        LoadItalianMessages();
    else
        LoadEnglishMessages();
    StartLogging();
}

} // namespace kelvra
