#include "app/command_line.h"
#include "app/shell_join.h"
#include "app/startup.h"
#include "version.h"
#include "widgets/pictures.h"

#include <QApplication>

#include <cstdio>
#include <optional>

namespace {

void nameTheApplication()
{
    QCoreApplication::setApplicationName(QStringLiteral("Quillary"));
    QCoreApplication::setOrganizationName(QStringLiteral("Quillary"));
}

void printProblem(const QString &problem)
{
    std::fprintf(stderr, "quillary: %s; %s\n", qPrintable(problem), qPrintable(UsageText()));
}

// Answers what needs no window: --version, --help and a join from the shell (which needs no
// display: it runs on a core application); nothing for a command line that starts the program.
std::optional<int> answerWithoutStarting(const CommandLine &commandLine, int &argc, char *argv[])
{
    switch (commandLine.action) {
    case CommandLine::Action::ShowVersion:
        std::puts(qPrintable(ProgramVersionText()));
        return 0;
    case CommandLine::Action::ShowHelp:
        std::puts(qPrintable(HelpText()));
        return 0;
    case CommandLine::Action::Join: {
        if (!commandLine.problem.isEmpty()) {
            printProblem(commandLine.problem);
            return ShellJoinExit::BadCommandLine;
        }
        QCoreApplication application(argc, argv);
        nameTheApplication();
        return RunShellJoin(commandLine.join);
    }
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
    // What needs no display is answered before Qt looks for one.
    if (const std::optional<int> exitCode = answerWithoutStarting(ParseCommandLine(argumentsBeforeQt(argc, argv)), argc, argv))
        return *exitCode;

    QApplication application(argc, argv);
    nameTheApplication();
    QGuiApplication::setDesktopFileName(QStringLiteral("org.quillary.Quillary"));
    QApplication::setWindowIcon(pictureIcon(QStringLiteral("Quillary")));

    // Qt has now taken its own options (-platform, -style, ...) out of the arguments.
    const CommandLine commandLine = ParseCommandLine(QCoreApplication::arguments().mid(1));
    if (const std::optional<int> exitCode = answerWithoutStarting(commandLine, argc, argv))
        return *exitCode;
    if (!commandLine.problem.isEmpty())
        printProblem(commandLine.problem);
    RunStartup({commandLine.listFile, commandLine.files});
    return QApplication::exec();
}
