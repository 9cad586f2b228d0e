#pragma once

#include <QString>
#include <QStringList>

// What the command line asks of the program.
struct CommandLine {
    enum class Action { Start, ShowVersion, ShowHelp };
    Action action = Action::Start;
    // The list file to open in place of the New List dialog; empty for none.
    QString listFile;
    // Set when the command line could not be understood: the program says so and starts
    // as without arguments.
    QString problem;
};

// Reads the arguments that follow the program's name: none, one list file, --version or --help.
// A relative list file is taken from the current folder.
CommandLine ParseCommandLine(const QStringList &arguments);

QString UsageText();
