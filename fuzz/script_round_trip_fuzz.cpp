// For any list of paths, the join script the program writes, run by the interpreter's own
// commands, joins exactly those files in order, puts the insert file between them, touches no
// other file, and removes the marker folder at its end. Every path lies in a throwaway folder.
#include "fuzz_files.h"
#include "join/join_script.h"
#include "join/interpreter/script_commands.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <QDirIterator>
#include <QSet>

#include <cstdint>
#include <cstdio>

namespace {

// A file name from any bytes but the two no name can hold, "/" and NUL: quotes, line breaks and
// percent signs included.
QString consumeName(FuzzedDataProvider &input)
{
    QString name = QString::fromStdString(input.ConsumeRandomLengthString(48));
    name.replace(QLatin1Char('/'), QLatin1Char('_'));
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

// Runs the script line by line as the interpreter does; true when no command failed.
bool runScript(const QByteArray &script)
{
    ScriptCommands commands;
    QByteArrayList lines = script.split('\n');
    for (QByteArray &line : lines) {
        if (line.endsWith('\r'))
            line.chop(1);
        if (commands.run(line.toStdString()) == ScriptCommands::Next::Exit)
            break;
    }
    commands.finish();
    return !commands.failed();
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

    JoinPlan plan;
    const QString joinFolder = folder + consumeName(input);
    plan.folder = OwnedFolder::at(joinFolder);
    expect(QDir().mkpath(plan.markerFolder()), "the marker folder cannot be made", plan.markerFolder());
    if (input.ConsumeBool())
        plan.insertFile = folder + consumeName(input);
    for (int i = input.ConsumeIntegralInRange(1, 5); i > 0; --i)
        plan.sources << folder + consumeName(input);
    plan.outputPath = folder + consumeName(input);
    // The join command never names a listed file, the insert file or the join's folder as output.
    QStringList inputs = plan.sources;
    if (plan.insertFile)
        inputs << *plan.insertFile;
    while (inputs.contains(plan.outputPath) || plan.outputPath == joinFolder)
        plan.outputPath += QLatin1Char('_');
    for (const QString &path : inputs) {
        expect(ScriptCanCarry(path), "a script cannot carry a plain path", path);
        if (path == joinFolder)
            return 0; // a folder, not a file to join
        expect(writeFile(path, contentOf(path)), "a file to join cannot be made", path);
    }
    const QSet<QString> filesBefore = filesUnder(run.path());

    const QByteArray scriptBytes = JoinScriptBytes(plan);
    const QString detail = QString::fromUtf8(scriptBytes);
    expect(runScript(scriptBytes), "a command of the script failed", detail);

    QByteArray expected;
    for (qsizetype k = 0; k < plan.sources.size(); ++k) {
        if (k > 0 && plan.insertFile)
            expected += contentOf(*plan.insertFile);
        expected += contentOf(plan.sources[k]);
    }
    expect(readFile(plan.outputPath) == expected, "the output is not the join of the listed files", detail);
    for (const QString &path : inputs)
        expect(readFile(path) == contentOf(path), "a joined file was changed", detail);
    QSet<QString> filesAfter = filesBefore;
    filesAfter << plan.outputPath;
    filesAfter.remove(plan.markerFolder());
    expect(!QFileInfo::exists(plan.markerFolder()), "the marker folder is left behind", detail);
    expect(filesUnder(run.path()) == filesAfter, "the script touched other files", detail);
    return 0;
}
