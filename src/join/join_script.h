#pragma once

#include "join/join_plan.h"

#include <QByteArray>
#include <QString>

// The whole script that joins the plan's sources into its output (with its insert file between
// every two) and then removes its marker folder; every line ends CR LF, every path is quoted.
QByteArray JoinScriptBytes(const JoinPlan &plan);

// True when the path can stand between double quotes in a script and be read back unchanged.
bool ScriptCanCarry(const QString &path);

// Writes the plan's script as a new file in the plan's folder. False when it could not be
// written (an existing file or link there is left alone).
bool WriteJoinScript(const JoinPlan &plan);
