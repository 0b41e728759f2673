#include "core/app/commandline.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <cstdio>

namespace kelvra {

namespace {

void Print(FILE *stream, const QString &text)
{
    const QByteArray bytes = text.toLocal8Bit();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stream);
    std::fflush(stream);
}

} // namespace

TCommandLine ParseCommandLine(int argc, char *argv[])
{
    // Qt keeps the argument count by reference; a copy keeps the caller's
    // count as it was for the application object that follows.
    int count = argc;
    QCoreApplication core(count, argv);
    QCoreApplication::setApplicationName(QStringLiteral("kelvra"));
    QCoreApplication::setApplicationVersion(QStringLiteral(KELVRA_VERSION));

    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Kelvra: tasks and deadlines for legal professionals."));
    const QCommandLineOption help = parser.addHelpOption();
    const QCommandLineOption version = parser.addVersionOption();
    const QCommandLineOption remind(
        QStringLiteral("remind"),
        QStringLiteral("Present the notification of the tasks due today and in the next working "
                       "days, then exit. Reads the task file only; opens no window."));
    parser.addOption(remind);
    // Handled before this parser runs (see RunTermsCommand); listed here so
    // that --help tells of them.
    parser.addOption(QCommandLineOption(
        QStringLiteral("terms"),
        QStringLiteral("Read lines \"YYYY-MM-DD OFFSET [exempt]\" on standard input and write "
                       "the deadline of each as \"YYYY-MM-DD\", then exit.")));
    parser.addOption(QCommandLineOption(QStringLiteral("term-rule"),
                                        QStringLiteral("The rule of terms for --terms: legal "
                                                       "(the default) or simple."),
                                        QStringLiteral("rule")));

    const QString program = QStringLiteral("kelvra");
    if (!parser.parse(QCoreApplication::arguments())) {
        Print(stderr, program + QStringLiteral(": ") + parser.errorText() +
                          QStringLiteral("\nTry 'kelvra --help' for more information.\n"));
        return {TRunMode::Exit, 2};
    }
    if (!parser.positionalArguments().isEmpty()) {
        Print(stderr, program + QStringLiteral(": unexpected argument '") +
                          parser.positionalArguments().constFirst() +
                          QStringLiteral("'\nTry 'kelvra --help' for more information.\n"));
        return {TRunMode::Exit, 2};
    }
    if (parser.isSet(help)) {
        Print(stdout, parser.helpText());
        return {TRunMode::Exit, 0};
    }
    if (parser.isSet(version)) {
        Print(stdout, program + u' ' + QCoreApplication::applicationVersion() + u'\n');
        return {TRunMode::Exit, 0};
    }
    if (parser.isSet(remind))
        return {TRunMode::Remind, 0};
    return {};
}

} // namespace kelvra
