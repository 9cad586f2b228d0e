/*
 * Holds the one table that ties each editing option to its Settings.ini key and to a field of
 * EditingOptions, and uses it to read the options straight from the file. The table is built once,
 * on the first call. The Preferences window walks the same table to load and save its controls, so
 * an option added here needs a control there too.
 */
#include "settings/editing_options.h"

#include "settings/settings_file.h"

namespace {

// A check box's stored state counts as on only when ticked: grayed (2) does not.
bool storedTicked(const QString &key)
{
    bool converted = false;
    // A missing or non-numeric value fails the conversion and counts as off; of the numbers only 1
    // is on, so "0" and "2" (grayed) both read as off.
    const short state = ReadIniString(editingSection, key).toShort(&converted);
    return converted && state == 1;
}

} // namespace

const QList<EditingSetting> &EditingSettings()
{
    // Each entry sets exactly one of its two member pointers: either a check-box state or a text.
    static const QList<EditingSetting> settings{
        {QStringLiteral("StripFirstLines"), &EditingOptions::stripFirstLines, nullptr},
        {QStringLiteral("StripFirstLinesValue"), nullptr, &EditingOptions::stripFirstLinesValue},
        {QStringLiteral("SkipFirstFile"), &EditingOptions::skipFirstFile, nullptr},
        {QStringLiteral("StripLastLines"), &EditingOptions::stripLastLines, nullptr},
        {QStringLiteral("StripLastLinesValue"), nullptr, &EditingOptions::stripLastLinesValue},
        {QStringLiteral("InsertBetweenFiles"), &EditingOptions::insertBetweenFiles, nullptr},
        {QStringLiteral("InsertBetweenFilesValue"), nullptr, &EditingOptions::insertBetweenFilesValue},
        {QStringLiteral("EnsureFinalLineBreak"), &EditingOptions::ensureFinalLineBreak, nullptr},
        {QStringLiteral("RemoveByteOrderMarks"), &EditingOptions::removeByteOrderMarks, nullptr},
        {QStringLiteral("PageBreakBetweenFiles"), &EditingOptions::pageBreakBetweenFiles, nullptr},
        {QStringLiteral("KeepPageLayout"), &EditingOptions::keepPageLayout, nullptr},
        {QStringLiteral("BookmarkEachDocument"), &EditingOptions::bookmarkEachDocument, nullptr},
        {QStringLiteral("ContentsPage"), &EditingOptions::contentsPage, nullptr},
        {QStringLiteral("StartOnOddPage"), &EditingOptions::oddPageStart, nullptr},
        {QStringLiteral("RestartNumbering"), &EditingOptions::restartNumbering, nullptr},
    };
    return settings;
}

EditingOptions StoredEditingOptions()
{
    EditingOptions options;
    for (const EditingSetting &setting : EditingSettings()) {
        // A null ticked pointer marks a text entry, whose value is taken as stored.
        if (setting.ticked)
            options.*setting.ticked = storedTicked(setting.key);
        else
            options.*setting.text = ReadIniString(editingSection, setting.key);
    }
    return options;
}
