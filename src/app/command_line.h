#pragma once

#include "settings/editing_options.h"

#include <QString>
#include <QStringList>

// What `quillary --join` is asked to do.
struct ShellJoinRequest {
    QString listFile;
    QString outputPath;
    // The options given on the command line, each off unless given.
    EditingOptions options;
    // Takes every editing option from the user's Settings.ini instead.
    bool editingSettings = false;
    // Only errors reach standard error: no progress and no summary.
    bool quiet = false;
    // A TEXT list of word-processor documents is joined byte for byte instead of refused.
    bool asText = false;
    // A WORD join goes on without a document the word processor crashed or hung on.
    bool skipFailed = false;
};

// What the command line asks of the program.
struct CommandLine {
    enum class Action { Start, ShowVersion, ShowHelp, Join };
    Action action = Action::Start;
    // The list file to open in place of the New List dialog; empty for none.
    QString listFile;
    // The files a new list starts with, in the given order; empty for none.
    QStringList files;
    ShellJoinRequest join;
    // Set when the command line could not be understood: the program says so and ends, starting
    // nothing.
    QString problem;
};

// Reads the arguments that follow the program's name: none, one list file, files for a new
// list, --join with its options, --version or --help. "--" ends the options: what follows it is
// files, whatever their names; before it, an argument starting with '-' is an option, and one
// that is not ours is a problem. Relative paths are taken from the current folder.
CommandLine ParseCommandLine(const QStringList &arguments);

// A list file by its name (".qly") or by its first line, the list file header.
bool IsListFile(const QString &path);

QString UsageText();
// --help: the usage, every option of a join and the exit codes.
QString HelpText();
