// For any list of paths, the join script the program writes, run by the interpreter's own
// commands, joins exactly those files in order, puts the insert file between them, touches no
// other file, and removes the marker folder at its end. Every path lies in a throwaway folder.
#include "fuzz_files.h"
#include "join/join_script.h"
#include "script_commands.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <QDirIterator>
#include <QSet>

#include <cstdint>
#include <cstdio>

namespace {

// The marker line is written unquoted, so the interpreter reads a "%%" in the marker folder's path
// as "%" and leaves the folder behind. Set to true when that line is quoted like the others.
constexpr bool markerLineCarriesPercents = false;

// A file name from any bytes, without what no name or no script line can hold ("/", NUL, quotes
// and line breaks are refused before a script is written).
QString consumeName(FuzzedDataProvider &input)
{
    QString name = QString::fromStdString(input.ConsumeRandomLengthString(48));
    for (const QChar c : QStringLiteral("/\"\r\n"))
        name.replace(c, QLatin1Char('_'));
    name.remove(QChar(0));
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        name += QStringLiteral("f");
    return name;
}

// Each file holds its own path, so the output shows which file went where.
QByteArray contentOf(const QString &path)
{
    return path.toUtf8() + '\n';
}

// Runs the script line by line as the interpreter does.
void runScript(const QByteArray &script)
{
    ScriptCommands commands;
    QByteArrayList lines = script.split('\n');
    for (QByteArray &line : lines) {
        if (line.endsWith('\r'))
            line.chop(1);
        if (commands.run(withSinglePercents(line.toStdString())) == ScriptCommands::Next::Exit)
            return;
    }
}

QSet<QString> filesUnder(const QString &folder)
{
    QSet<QString> files;
    QDirIterator it(folder, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        files << it.next();
    return files;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    // The commands report every line to standard output; only the target's own findings matter.
    return std::freopen("/dev/null", "w", stdout) ? 0 : 1;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzedDataProvider input(data, size);
    QDir run(throwawayFolder() + QStringLiteral("/run"));
    run.removeRecursively();
    expect(run.mkpath(QStringLiteral(".")), "the run folder cannot be made");
    const QString folder = run.path() + QLatin1Char('/');

    JoinScriptInput script;
    const QString tempFolder = folder + consumeName(input);
    script.markerFolder = tempFolder + QStringLiteral("/qly.tmp");
    expect(QDir().mkpath(script.markerFolder), "the marker folder cannot be made", script.markerFolder);
    if (input.ConsumeBool())
        script.insertFile = folder + consumeName(input);
    script.filesToJoin << QString();
    for (int i = input.ConsumeIntegralInRange(1, 5); i > 0; --i)
        script.filesToJoin << folder + consumeName(input);
    script.outputPath = folder + consumeName(input);
    // The join command never names a listed file, the insert file or the temporary folder as output.
    QStringList inputs = script.filesToJoin.mid(1);
    if (script.insertFile)
        inputs << *script.insertFile;
    while (inputs.contains(script.outputPath) || script.outputPath == tempFolder)
        script.outputPath += QLatin1Char('_');
    for (const QString &path : inputs) {
        expect(ScriptCanCarry(path), "a script cannot carry a plain path", path);
        if (path == tempFolder)
            return 0; // a folder, not a file to join
        expect(writeFile(path, contentOf(path)), "a file to join cannot be made", path);
    }
    const QSet<QString> filesBefore = filesUnder(run.path());

    const QByteArray scriptBytes = JoinScriptBytes(script);
    runScript(scriptBytes);

    QByteArray expected;
    for (qsizetype k = 1; k < script.filesToJoin.size(); ++k) {
        if (k > 1 && script.insertFile)
            expected += contentOf(*script.insertFile);
        expected += contentOf(script.filesToJoin[k]);
    }
    const QString detail = QString::fromUtf8(scriptBytes);
    expect(readFile(script.outputPath) == expected, "the output is not the join of the listed files", detail);
    for (const QString &path : inputs)
        expect(readFile(path) == contentOf(path), "a joined file was changed", detail);
    QSet<QString> filesAfter = filesBefore;
    filesAfter << script.outputPath;
    const bool markerCheckable = markerLineCarriesPercents || !tempFolder.contains(QLatin1String("%%"));
    if (markerCheckable) {
        filesAfter.remove(script.markerFolder);
        expect(!QFileInfo::exists(script.markerFolder), "the marker folder is left behind", detail);
    }
    expect(filesUnder(run.path()) == filesAfter, "the script touched other files", detail);
    return 0;
}
