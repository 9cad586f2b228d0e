#include "join/join_script.h"

#include "join/join_paths.h"
#include "join/join_options.h"
#include "version.h"

#include <QFile>
#include <QStringEncoder>

QStringList FilesToJoin;
QString InsertFileToJoin;

namespace {

// A path as the script quotes it: the interpreter reads "%%" as one "%".
QString quoted(const QString &path)
{
    QString escaped = path;
    escaped.replace(QLatin1Char('%'), QStringLiteral("%%"));
    return QLatin1Char('"') + escaped + QLatin1Char('"');
}

QString appendLine(const QString &output, const QString &file)
{
    return QStringLiteral("Copy /b %1+%2 %1").arg(quoted(output), quoted(file));
}

} // namespace

QByteArray JoinScriptBytes(const JoinScriptInput &input)
{
    QStringList lines{
        QStringLiteral("@echo off"),
        QStringLiteral("echo Generated with Quillary"),
        QStringLiteral("echo Visit us at: ") + QString::fromUtf8(Version::MakerUrl),
    };
    const qsizetype n = input.filesToJoin.size() - 1;
    if (n >= 1)
        lines << QStringLiteral("Copy /b %1 %2").arg(quoted(input.filesToJoin.at(1)), quoted(input.outputPath));
    for (qsizetype k = 2; k <= n; ++k) {
        if (input.insertFile)
            lines << appendLine(input.outputPath, *input.insertFile);
        lines << appendLine(input.outputPath, input.filesToJoin.at(k));
    }
    lines << QStringLiteral("echo Joined Succesfully!") << QStringLiteral("rmdir ") + input.markerFolder
          << QStringLiteral("cls") << QStringLiteral("exit");

    QStringEncoder encoder(QStringEncoder::System);
    return encoder.encode(lines.join(QLatin1String("\r\n")) + QLatin1String("\r\n"));
}

bool ScriptCanCarry(const QString &path)
{
    if (path.contains(QLatin1Char('"')) || path.contains(QLatin1Char('\r')) || path.contains(QLatin1Char('\n')))
        return false;
    QStringEncoder encoder(QStringEncoder::System);
    const QByteArray bytes = encoder.encode(path);
    return !encoder.hasError() && QStringDecoder(QStringDecoder::System).decode(bytes) == path;
}

bool WriteJoinScript(const QString &outputPath)
{
    const EditingOptions options = JoinEditingOptions();
    JoinScriptInput input{FilesToJoin, outputPath, std::nullopt, markerFolderPath()};
    if (options.insertBetweenFiles)
        input.insertFile = InsertFileToJoin.isEmpty() ? options.insertBetweenFilesValue : InsertFileToJoin;
    FilesToJoin.clear();
    InsertFileToJoin.clear();

    const QByteArray script = JoinScriptBytes(input);
    QFile file(joinScriptPath());
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    const bool written = file.write(script) == script.size();
    file.close();
    return written && file.error() == QFileDevice::NoError;
}
