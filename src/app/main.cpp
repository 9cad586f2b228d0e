#include "app/command_line.h"
#include "app/startup.h"
#include "version.h"
#include "widgets/pictures.h"

#include <QApplication>

#include <cstdio>
#include <optional>

namespace {

// Prints what --version and --help ask for; nothing for a command line that starts the program.
std::optional<int> answerWithoutStarting(const CommandLine &commandLine)
{
    switch (commandLine.action) {
    case CommandLine::Action::ShowVersion:
        std::puts(qPrintable(ProgramVersionText()));
        return 0;
    case CommandLine::Action::ShowHelp:
        std::puts(qPrintable(UsageText()));
        return 0;
    case CommandLine::Action::Start:
        break;
    }
    return std::nullopt;
}

QStringList argumentsBeforeQt(int argc, char *argv[])
{
    QStringList arguments;
    for (int index = 1; index < argc; ++index)
        arguments << QString::fromLocal8Bit(argv[index]);
    return arguments;
}

} // namespace

int main(int argc, char *argv[])
{
    // --version and --help need no display, so they are answered before Qt looks for one.
    if (const std::optional<int> exitCode = answerWithoutStarting(ParseCommandLine(argumentsBeforeQt(argc, argv))))
        return *exitCode;

    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Quillary"));
    QApplication::setOrganizationName(QStringLiteral("Quillary"));
    QGuiApplication::setDesktopFileName(QStringLiteral("org.quillary.Quillary"));
    QApplication::setWindowIcon(pictureIcon(QStringLiteral("Quillary")));

    // Qt has now taken its own options (-platform, -style, ...) out of the arguments.
    const CommandLine commandLine = ParseCommandLine(QCoreApplication::arguments().mid(1));
    if (const std::optional<int> exitCode = answerWithoutStarting(commandLine))
        return *exitCode;
    if (!commandLine.problem.isEmpty())
        std::fprintf(stderr, "quillary: %s; %s\n", qPrintable(commandLine.problem), qPrintable(UsageText()));
    RunStartup(commandLine.listFile);
    return QApplication::exec();
}
