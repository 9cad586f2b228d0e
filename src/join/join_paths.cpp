#include "join/join_paths.h"

#include "platform/platform.h"
#include "settings/settings_file.h"

QString GetWindowsDirectoryPath()
{
    return Platform::instance().privateTempFolder();
}

QString scriptInterpreterPath()
{
    return ProgramFolder() + QStringLiteral("/quillary-script");
}
