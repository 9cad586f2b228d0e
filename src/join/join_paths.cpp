#include "join/join_paths.h"

#include "platform/platform.h"
#include "settings/settings_file.h"

QString GetWindowsDirectoryPath()
{
    return Platform::instance().privateTempFolder();
}

QString markerFolderPath()
{
    return GetWindowsDirectoryPath() + QStringLiteral("/qly.tmp");
}

QString copiesFolderPath()
{
    return GetWindowsDirectoryPath() + QStringLiteral("/qly.tmp.files/");
}

QString joinScriptPath()
{
    return WritableProgramFolder() + QStringLiteral("/TempFile.bat");
}

QString scriptInterpreterPath()
{
    return ProgramFolder() + QStringLiteral("/quillary-script");
}
