#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

// The paths a TEXT join concatenates, in list order. Index 0 exists and is never used, so row r's
// path sits at index r; the script writer empties it.
extern QStringList FilesToJoin;
// The edited copy that stands for the insert file, when the join made one; the script writer
// empties it.
extern QString InsertFileToJoin;

struct JoinScriptInput {
    // Index 0 unused, as in FilesToJoin.
    QStringList filesToJoin;
    QString outputPath;
    // The file put between every two files, when that option is on.
    std::optional<QString> insertFile;
    QString markerFolder;
};

// The whole script in the system's 8-bit encoding, every line ending CR LF.
QByteArray JoinScriptBytes(const JoinScriptInput &input);

// True when the path can stand between double quotes in a script and be read back unchanged.
bool ScriptCanCarry(const QString &path);

// Writes the script that joins FilesToJoin into outputPath (with the insert file of the editing
// options, or InsertFileToJoin in its place) and empties both. False when the script file could
// not be written.
bool WriteJoinScript(const QString &outputPath);
