#include "app/command_line.h"

#include <QFileInfo>

namespace {

// A list file never starts with '-' (write ./-name for one that does); an empty name is no file.
bool looksLikeOption(const QString &argument)
{
    return argument.isEmpty() || argument.startsWith(QLatin1Char('-'));
}

} // namespace

CommandLine ParseCommandLine(const QStringList &arguments)
{
    CommandLine commandLine;
    if (arguments.isEmpty())
        return commandLine;
    if (arguments.size() > 1) {
        commandLine.problem = QStringLiteral("too many arguments");
        return commandLine;
    }
    const QString &argument = arguments.constFirst();
    if (argument == QLatin1String("--version"))
        commandLine.action = CommandLine::Action::ShowVersion;
    else if (argument == QLatin1String("--help") || argument == QLatin1String("-h"))
        commandLine.action = CommandLine::Action::ShowHelp;
    else if (looksLikeOption(argument))
        commandLine.problem = QStringLiteral("unknown option '") + argument + QLatin1Char('\'');
    else
        commandLine.listFile = QFileInfo(argument).absoluteFilePath();
    return commandLine;
}

QString UsageText()
{
    return QStringLiteral("Usage: quillary [LIST.qly | --version | --help]");
}
