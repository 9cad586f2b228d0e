/*
 * Builds the script interpreter's path by appending its name to ProgramFolder.
 */
#include "join/join_paths.h"

#include "settings/settings_file.h"

QString scriptInterpreterPath()
{
    return ProgramFolder() + QStringLiteral("/quillary-script");
}
