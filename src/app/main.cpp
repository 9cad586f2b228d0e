#include "app/command_line.h"
#include "app/shell_join.h"
#include "app/startup.h"
#include "platform/office/libreoffice_writer.h"
#include "version.h"
#include "widgets/pictures.h"

#include <QApplication>

#include <csignal>
#include <cstdio>

namespace {

void nameTheApplication()
{
    QCoreApplication::setApplicationName(QStringLiteral("Quillary"));
    QCoreApplication::setOrganizationName(QStringLiteral("Quillary"));
}

QStringList argumentsAfterTheName(int argc, char *argv[])
{
    QStringList arguments;
    for (int index = 1; index < argc; ++index)
        arguments << QString::fromLocal8Bit(argv[index]);
    return arguments;
}

// What Qt is given of the command line: the program's name and nothing else. Qt reads options of
// its own from its arguments (-display, -platformpluginpath, -style, ...), so a file named so
// must never reach it.
class ProgramNameOnly {
public:
    explicit ProgramNameOnly(char *name) : m_argv{name ? name : m_fallback, nullptr} {}
    int &argc() { return m_argc; }
    char **argv() { return m_argv; }

private:
    char m_fallback[9] = "quillary";
    int m_argc = 1;
    char *m_argv[2];
};

int runWindow(const CommandLine &commandLine, ProgramNameOnly &qtArguments)
{
    QApplication application(qtArguments.argc(), qtArguments.argv());
    nameTheApplication();
    QGuiApplication::setDesktopFileName(QStringLiteral("org.quillary.Quillary"));
    QApplication::setWindowIcon(pictureIcon(QStringLiteral("Quillary")));
    // Lives as long as the windows that may still ask for it on their way out.
    static QtPlatform platform(&LibreOfficeWriter::newSession);
    Platform::install(&platform);
    RunStartup({commandLine.listFile, commandLine.files});
    return QApplication::exec();
}

} // namespace

int main(int argc, char *argv[])
{
    // A file size limit (ulimit -f) then fails the write with EFBIG, which the writer reports
    // naming its file, instead of ending the program without a word.
    std::signal(SIGXFSZ, SIG_IGN);

    // The whole command line is read before any Qt application exists.
    const CommandLine commandLine = ParseCommandLine(argumentsAfterTheName(argc, argv));
    if (!commandLine.problem.isEmpty()) {
        std::fprintf(stderr, "quillary: %s; %s\n", qPrintable(commandLine.problem), qPrintable(UsageText()));
        return ShellJoinExit::BadCommandLine;
    }
    ProgramNameOnly qtArguments(argc > 0 ? argv[0] : nullptr);
    switch (commandLine.action) {
    case CommandLine::Action::ShowVersion:
        std::puts(qPrintable(ProgramVersionText()));
        return 0;
    case CommandLine::Action::ShowHelp:
        std::puts(qPrintable(HelpText()));
        return 0;
    case CommandLine::Action::Join: {
        // A join needs no display: a core application, which never looks for one.
        QCoreApplication application(qtArguments.argc(), qtArguments.argv());
        nameTheApplication();
        return RunShellJoin(commandLine.join, &LibreOfficeWriter::newSession);
    }
    case CommandLine::Action::Start:
        break;
    }
    return runWindow(commandLine, qtArguments);
}
