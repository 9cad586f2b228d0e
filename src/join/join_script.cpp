#include "join/join_script.h"

#include "join/interpreter/script_line.h"
#include "version.h"

#include <QFile>

#include <algorithm>

namespace {

// Paths stand in the script as the file system's bytes, quoted as the interpreter reads them.
QByteArray quoted(const QString &path)
{
    const QByteArray bytes = QFile::encodeName(path);
    const std::string text = QuotedScriptPath(std::string_view(bytes.constData(), size_t(bytes.size())));
    return QByteArray(text.data(), qsizetype(text.size()));
}

// "Copy /b OUTPUT+FILE OUTPUT", the output already quoted.
void appendLine(QByteArray &script, const QByteArray &output, const QByteArray &file)
{
    script.append("Copy /b ").append(output).append('+').append(file).append(' ').append(output).append("\r\n");
}

} // namespace

QByteArray JoinScriptBytes(const JoinPlan &plan)
{
    QByteArray script = QByteArray("@echo off\r\necho Generated with Quillary\r\necho Visit us at: ") + Version::MakerUrl + "\r\n";
    if (!plan.sources.isEmpty()) {
        // Each path is quoted once, however many lines name it.
        const QByteArray output = quoted(plan.outputPath);
        const QByteArray insert = plan.insertFile ? quoted(*plan.insertFile) : QByteArray();
        script.reserve(script.size() + (plan.sources.size() * (2 * output.size() + 64)) * (plan.insertFile ? 2 : 1));
        script.append("Copy /b ").append(quoted(plan.sources.constFirst())).append(' ').append(output).append("\r\n");
        for (qsizetype k = 1; k < plan.sources.size(); ++k) {
            if (plan.insertFile)
                appendLine(script, output, insert);
            appendLine(script, output, quoted(plan.sources.at(k)));
        }
    }
    return script.append("echo Joined Succesfully!\r\nrmdir ").append(quoted(plan.markerFolder())).append("\r\ncls\r\nexit\r\n");
}

bool ScriptCanCarry(const QString &path)
{
    // ASCII without NUL is its own bytes in any file name encoding: the usual path needs no round trip.
    if (std::all_of(path.cbegin(), path.cend(), [](QChar c) { return unsigned(c.unicode()) - 1u < 0x7Fu; }))
        return true;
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
