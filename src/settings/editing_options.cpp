#include "settings/editing_options.h"

#include "settings/settings_file.h"

namespace {

// A check box's stored state counts as on only when ticked: grayed (2) does not.
bool storedTicked(const QString &key)
{
    bool converted = false;
    const short state = ReadIniString(EditingKeys::section, key).toShort(&converted);
    return converted && state == 1;
}

QString storedText(const QString &key)
{
    return ReadIniString(EditingKeys::section, key);
}

} // namespace

EditingOptions StoredEditingOptions()
{
    EditingOptions options;
    options.stripFirstLines = storedTicked(EditingKeys::stripFirstLines);
    options.stripFirstLinesValue = storedText(EditingKeys::stripFirstLinesValue);
    options.stripLastLines = storedTicked(EditingKeys::stripLastLines);
    options.stripLastLinesValue = storedText(EditingKeys::stripLastLinesValue);
    options.skipFirstFile = storedTicked(EditingKeys::skipFirstFile);
    options.insertBetweenFiles = storedTicked(EditingKeys::insertBetweenFiles);
    options.insertBetweenFilesValue = storedText(EditingKeys::insertBetweenFilesValue);
    options.ensureFinalLineBreak = storedTicked(EditingKeys::ensureFinalLineBreak);
    options.removeByteOrderMarks = storedTicked(EditingKeys::removeByteOrderMarks);
    options.pageBreakBetweenFiles = storedTicked(EditingKeys::pageBreakBetweenFiles);
    return options;
}
