#include "join/join_script.h"

#include "join/interpreter/script_line.h"
#include "version.h"

#include <QFile>

namespace {

// Paths stand in the script as the file system's bytes, quoted as the interpreter reads them.
QByteArray quoted(const QString &path)
{
    return QByteArray::fromStdString(QuotedScriptPath(QFile::encodeName(path).toStdString()));
}

QByteArray appendLine(const QString &output, const QString &file)
{
    return "Copy /b " + quoted(output) + '+' + quoted(file) + ' ' + quoted(output);
}

} // namespace

QByteArray JoinScriptBytes(const JoinPlan &plan)
{
    QList<QByteArray> lines{"@echo off", "echo Generated with Quillary",
                            QByteArray("echo Visit us at: ") + Version::MakerUrl};
    if (!plan.sources.isEmpty())
        lines << "Copy /b " + quoted(plan.sources.constFirst()) + ' ' + quoted(plan.outputPath);
    for (qsizetype k = 1; k < plan.sources.size(); ++k) {
        if (plan.insertFile)
            lines << appendLine(plan.outputPath, *plan.insertFile);
        lines << appendLine(plan.outputPath, plan.sources.at(k));
    }
    lines << "echo Joined Succesfully!" << "rmdir " + quoted(plan.markerFolder()) << "cls" << "exit";
    return lines.join("\r\n") + "\r\n";
}

bool ScriptCanCarry(const QString &path)
{
    const QByteArray bytes = QFile::encodeName(path);
    return ScriptPathCarriable(bytes.toStdString()) && QFile::decodeName(bytes) == path;
}

bool WriteJoinScript(const JoinPlan &plan)
{
    const QByteArray script = JoinScriptBytes(plan);
    QFile file(plan.scriptPath());
    // New only: a file or link already at that name is never written through.
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        return false;
    const bool written = file.write(script) == script.size() && file.flush();
    file.close();
    return written && file.error() == QFileDevice::NoError;
}
