#include "join/join_paths.h"

#include "platform/platform.h"
#include "settings/settings_file.h"

QString GetWindowsDirectoryPath(QString *whyNot)
{
    return Platform::instance().privateTempFolder(whyNot);
}

QString scriptInterpreterPath()
{
    return ProgramFolder() + QStringLiteral("/quillary-script");
}
