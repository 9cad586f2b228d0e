/*
 * Turns the program's arguments into a CommandLine, reporting any problem as text in its problem
 * field instead of failing. ParseCommandLine splits the arguments at the first "--". When no
 * option before that split is --join or --join=…, readStart handles a lone --version or --help and
 * otherwise hands every argument to readFiles. When one is, JoinArguments reads the options, and
 * any argument after "--" is an error. Reading stops at the first problem found. IsListFile tells
 * list files by their suffix or by their opening bytes; UsageText and HelpText supply the text to
 * print.
 */
#include "app/command_line.h"

#include "persistence/list_file_format.h"
#include "platform/whole_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <optional>
#include <utility>

namespace {

// Before "--", an argument that starts with '-' is an option; an empty one names no file.
bool looksLikeOption(const QString &argument)
{
    // An empty argument also counts, so in --join mode "" is reported as an unknown option.
    return argument.isEmpty() || argument.startsWith(QLatin1Char('-'));
}

// A relative path is made whole before Qt sees it: Qt takes ":name" for a path into the
// program's own resources.
QString absolute(const QString &path)
{
    // With the current directory /work, ":notes.txt" becomes "/work/:notes.txt", which no longer
    // reads as a resource path.
    return QFileInfo(path.startsWith(QLatin1Char('/')) ? path : QDir::currentPath() + QLatin1Char('/') + path)
        .absoluteFilePath();
}

// A line count as the shell gives it: a whole number, no sign.
bool isCount(const QString &text)
{
    bool ok = false;
    // toUInt fails on a minus sign, on non-digits, on an empty text and on a value beyond unsigned
    // int's range, but it accepts a leading "+", which is refused separately.
    text.toUInt(&ok);
    return ok && !text.startsWith(QLatin1Char('+'));
}

// The editing option an on-or-off flag of --join sets, or none.
bool EditingOptions::*editingFlag(const QString &argument)
{
    // Static, so the table of pointers to members is built once. The loop below matches names
    // exactly; "--bookmarks=yes" reaches it as "--bookmarks", and setFlag then refuses the
    // attached value.
    static const std::pair<const char *, bool EditingOptions::*> flags[] = {
        {"--skip-first-file", &EditingOptions::skipFirstFile},
        {"--final-line-break", &EditingOptions::ensureFinalLineBreak},
        {"--remove-byte-order-marks", &EditingOptions::removeByteOrderMarks},
        {"--page-break", &EditingOptions::pageBreakBetweenFiles},
        {"--keep-page-layout", &EditingOptions::keepPageLayout},
        {"--bookmarks", &EditingOptions::bookmarkEachDocument},
        {"--contents", &EditingOptions::contentsPage},
        {"--odd-pages", &EditingOptions::oddPageStart},
        {"--restart-numbering", &EditingOptions::restartNumbering},
    };
    for (const auto &[name, option] : flags)
        if (argument == QLatin1String(name))
            return option;
    return nullptr;
}

// Reads the arguments of --join, one option at a time; the first problem ends the reading.
class JoinArguments {
public:
    // Holds a reference to the list, so the list must outlive the reader. ParseCommandLine meets
    // this by calling read() on a temporary in the same expression.
    explicit JoinArguments(const QStringList &arguments) : m_arguments(arguments) {}

    CommandLine read()
    {
        CommandLine commandLine;
        commandLine.action = CommandLine::Action::Join;
        ShellJoinRequest &request = commandLine.join;
        // Set by any option that edits the output, and never cleared.
        bool anOption = false;
        while (m_problem.isEmpty() && m_next < m_arguments.size()) {
            const QString argument = takeName();
            // A repeated --join or --output overwrites the earlier value.
            if (argument == QLatin1String("--join"))
                request.listFile = pathValue(argument);
            else if (argument == QLatin1String("--output"))
                request.outputPath = pathValue(argument);
            else if (argument == QLatin1String("--strip-first"))
                anOption = setCount(request.options.stripFirstLines, request.options.stripFirstLinesValue, argument);
            else if (argument == QLatin1String("--strip-last"))
                anOption = setCount(request.options.stripLastLines, request.options.stripLastLinesValue, argument);
            else if (argument == QLatin1String("--insert"))
                anOption = setInsert(request.options, argument);
            else if (bool EditingOptions::*flag = editingFlag(argument))
                anOption = setFlag(request.options.*flag, argument);
            else if (argument == QLatin1String("--editing-settings"))
                setFlag(request.editingSettings, argument);
            else if (argument == QLatin1String("--quiet") || argument == QLatin1String("-q"))
                setFlag(request.quiet, argument);
            else if (argument == QLatin1String("--as-text"))
                setFlag(request.asText, argument);
            else if (argument == QLatin1String("--skip-failed"))
                setFlag(request.skipFailed, argument);
            else
                m_problem = looksLikeOption(argument) ? QStringLiteral("unknown option '%1'").arg(argument)
                                                      : QStringLiteral("unexpected argument '%1'").arg(argument);
            // Checked after every argument, so the clash is caught in either order: "--strip-first
            // 2 --editing-settings" fails at the second option, and "--editing-settings
            // --strip-first 2" fails at the third argument.
            if (anOption && request.editingSettings && m_problem.isEmpty())
                m_problem = QStringLiteral("--editing-settings takes every editing option from the settings; "
                                           "give no other");
        }
        // The --join option is always present in this mode, and pathValue refuses an empty value
        // for it, so only --output can still be missing here.
        if (m_problem.isEmpty() && request.outputPath.isEmpty())
            m_problem = QStringLiteral("--output is missing");
        commandLine.problem = m_problem;
        return commandLine;
    }

private:
    // The option's name; a value written as --option=value waits for the value's turn.
    QString takeName()
    {
        const QString &argument = m_arguments.at(m_next++);
        const qsizetype equals = argument.indexOf(QLatin1Char('='));
        // Only "--name=value" is split. "-q=1" stays whole and is reported as an unknown option.
        // An argument without "=" drops any value still pending.
        if (!argument.startsWith(QLatin1String("--")) || equals < 0) {
            m_attached.reset();
            return argument;
        }
        // The attached value may be empty: "--output=" yields "", which pathValue refuses as
        // naming no file.
        m_attached = argument.mid(equals + 1);
        return argument.left(equals);
    }

    // The option's value, or nothing after noting the problem.
    std::optional<QString> value(const QString &option)
    {
        if (m_attached) {
            const QString attached = *m_attached;
            // An attached value is used once, then cleared.
            m_attached.reset();
            return attached;
        }
        if (m_next >= m_arguments.size()) {
            m_problem = QStringLiteral("%1 needs a value").arg(option);
            return std::nullopt;
        }
        // The next argument is taken as the value whatever it looks like: in "--output --quiet",
        // "--quiet" becomes the output path.
        return m_arguments.at(m_next++);
    }

    QString pathValue(const QString &option)
    {
        const std::optional<QString> path = value(option);
        if (!path)
            return {};
        if (path->isEmpty()) {
            m_problem = QStringLiteral("%1 needs a file").arg(option);
            return {};
        }
        // Made absolute here, so the join later works on whole paths.
        return absolute(*path);
    }

    bool setCount(bool &on, QString &count, const QString &option)
    {
        const std::optional<QString> text = value(option);
        if (text && !isCount(*text))
            m_problem = QStringLiteral("%1 takes a whole number of lines, not '%2'").arg(option, *text);
        // The option is marked on, and its text stored, even when a problem was just noted; the
        // loop then stops and the problem is returned.
        on = true;
        count = text.value_or(QString());
        return true;
    }

    bool setInsert(EditingOptions &options, const QString &option)
    {
        options.insertBetweenFiles = true;
        // The path is made absolute; a missing or empty value notes a problem and leaves an empty
        // path.
        options.insertBetweenFilesValue = pathValue(option);
        return true;
    }

    bool setFlag(bool &flag, const QString &option)
    {
        // Only an attached value is refused; a following separate argument is read as the next
        // option.
        if (m_attached)
            m_problem = QStringLiteral("%1 takes no value").arg(option);
        flag = true;
        return true;
    }

    const QStringList &m_arguments;
    // The index of the next argument still unread.
    qsizetype m_next = 0;
    // The value split off by "--name=value", waiting for value() to take it.
    std::optional<QString> m_attached;
    QString m_problem;
};

// Arguments that are all files: one list file, or files for a new list.
CommandLine readFiles(const QStringList &arguments)
{
    CommandLine commandLine;
    // Any empty argument is refused before anything else is looked at.
    if (arguments.contains(QString())) {
        commandLine.problem = QStringLiteral("an empty argument names no file");
        return commandLine;
    }
    // A single list file is opened as a list. IsListFile is given the path as written, so a
    // relative path is looked up from the current directory.
    if (arguments.size() == 1 && IsListFile(arguments.constFirst())) {
        commandLine.listFile = absolute(arguments.constFirst());
        return commandLine;
    }
    // A list file among other files is refused: "a.txt b.qly" reports b.qly.
    if (const auto list = std::find_if(arguments.cbegin(), arguments.cend(), IsListFile); list != arguments.cend()) {
        commandLine.problem = QStringLiteral("a list file opens alone: '%1'").arg(*list);
        return commandLine;
    }
    // Every other argument becomes a file of the new list, made absolute and kept in the given
    // order.
    for (const QString &argument : arguments)
        commandLine.files << absolute(argument);
    return commandLine;
}

bool isJoinOption(const QString &argument)
{
    // The "--join=LIST" form counts too, so either form selects join mode.
    return argument == QLatin1String("--join") || argument.startsWith(QLatin1String("--join="));
}

// A start: --version or --help alone, else files; options are read only before "--".
CommandLine readStart(const QStringList &options, const QStringList &files)
{
    CommandLine commandLine;
    // Counts as alone only when it is the one option and nothing follows "--": "--version -- x" is
    // not a version request, and the loop below then reports that --version takes no other
    // argument.
    const QString only = options.size() == 1 && files.isEmpty() ? options.constFirst() : QString();
    if (only == QLatin1String("--version")) {
        commandLine.action = CommandLine::Action::ShowVersion;
        return commandLine;
    }
    if (only == QLatin1String("--help") || only == QLatin1String("-h")) {
        commandLine.action = CommandLine::Action::ShowHelp;
        return commandLine;
    }
    for (const QString &argument : options) {
        // Empty arguments are passed over here and left to readFiles, which refuses them.
        if (!argument.isEmpty() && looksLikeOption(argument)) {
            const bool standsAlone = argument == QLatin1String("--version") || argument == QLatin1String("--help")
                                     || argument == QLatin1String("-h");
            commandLine.problem = standsAlone ? QStringLiteral("%1 takes no other argument").arg(argument)
                                              : QStringLiteral("unknown option '%1' (write -- before a file "
                                                               "whose name starts with '-')")
                                                    .arg(argument);
            return commandLine;
        }
    }
    // Files after "--" join the list and meet the same checks, so "-- a.qly b.txt" is refused just
    // as "a.qly b.txt" is.
    return readFiles(options + files);
}

} // namespace

CommandLine ParseCommandLine(const QStringList &arguments)
{
    // "--" ends the options: every argument after it is a file, whatever its name.
    const qsizetype end = arguments.indexOf(QStringLiteral("--"));
    // Only the first "--" splits the list, and it is dropped; any later "--" is a file name.
    const QStringList options = end < 0 ? arguments : arguments.first(end);
    const QStringList files = end < 0 ? QStringList() : arguments.mid(end + 1);
    // Only a --join before "--" selects join mode; after it, "--join" is just a file name.
    if (std::none_of(options.cbegin(), options.cend(), isJoinOption))
        return readStart(options, files);
    CommandLine commandLine = JoinArguments(options).read();
    // In join mode nothing may follow "--"; the first such argument is reported.
    if (commandLine.problem.isEmpty() && !files.isEmpty())
        commandLine.problem = QStringLiteral("unexpected argument '%1'").arg(files.constFirst());
    return commandLine;
}

bool IsListFile(const QString &path)
{
    // The suffix decides without regard to case, and without opening the file, so a missing
    // "x.QLY" still counts as a list file.
    if (path.endsWith(QLatin1String(".qly"), Qt::CaseInsensitive))
        return true;
    QFile file;
    // A non-empty result from the opener is taken as failure, and such a path is not a list file.
    if (!OpenRegularFileForReading(file, path).isEmpty())
        return false;
    // Reads three bytes beyond the header's length, so a header preceded by a UTF-8 byte-order
    // mark is still recognised once the mark is removed.
    QByteArray start = file.read(ListFileHeader.size() + 3);
    if (start.startsWith("\xEF\xBB\xBF"))
        start.remove(0, 3);
    return start.startsWith(ListFileHeader.toUtf8());
}

QString UsageText()
{
    return QStringLiteral("Usage: quillary [LIST.qly | [--] FILE... | --version | --help]\n"
                          "       quillary --join LIST.qly --output OUT [OPTION...]");
}

QString HelpText()
{
    // The help appends to the usage lines, after a blank line.
    return UsageText() + QStringLiteral(R"(

Without arguments Quillary starts with a new list; given a list file it opens that list; given
other files it starts with a new list of them, in the order given. "--" ends the options: write
it before file names that start with '-'. An unknown option starts nothing (exit status 2).

--join LIST.qly joins the list file's rows into OUT, as the Join command does, without a window:
  --output OUT               the output file (required); for a WORD list its suffix names
                             the format: .doc, .docx, .odt, .rtf or .pdf
  --strip-first N            leave out the first N lines of every file
  --strip-last N             leave out the last N lines of every file
  --skip-first-file          spare the first file from stripping
  --insert FILE              put FILE between every two files
  --final-line-break         add a line break to files that do not end with one
  --remove-byte-order-marks  drop byte-order marks after the first file
  --page-break               WORD lists: start each document on a new page
  --keep-page-layout         WORD lists: start each document on a new page in a page style
                             made from its own (size, orientation, margins, headers, footers)
  --bookmarks                WORD lists: set a bookmark named after each document's file
                             where the document begins; a PDF's outline lists the documents
  --contents                 WORD lists: start with a contents page, a line for each
                             document with its page number
  --odd-pages                WORD lists: start each document on an odd page (a blank
                             page before it where needed)
  --restart-numbering        WORD lists: each document keeps its own heading and list
                             numbering, none carried on from the document before
  --editing-settings         take every editing option from Settings.ini instead
  --as-text                  join word-processor documents in a TEXT list byte for byte
                             (without it such a join is refused)
  --skip-failed              WORD lists: join the other documents when the word processor
                             crashes or hangs on one (the summary names it); without it
                             such a join fails
  -q, --quiet                print errors only (no progress, no summary)

The list file may hold any number of rows: every row is joined. A list file that is not a
regular file, or holds a line longer than a row can be (64 KiB), is refused.

Exit status: 0 when OUT was written whole, 1 when the join failed or was refused (the reason
on standard error, no OUT left behind), 2 for a bad command line, 129, 130 or 143 when SIGHUP,
SIGINT or SIGTERM cancelled the join (no OUT left behind).)");
}
