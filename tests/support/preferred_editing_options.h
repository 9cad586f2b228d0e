#pragma once

#include "settings/editing_options.h"
#include "settings/preferences_window.h"
#include "settings/setting_controls.h"
#include "settings/settings_file.h"

// Makes options the Preferences window's editing options, which the window's joins take: stored
// in the settings file as the window writes them, then read into the window (loaded hidden).
inline void SetPreferredEditingOptions(const EditingOptions &options)
{
    for (const EditingSetting &setting : EditingSettings())
        WriteIniString(editingSection, setting.key,
                       setting.ticked ? CheckStateText(options.*setting.ticked ? Qt::Checked : Qt::Unchecked)
                                      : options.*setting.text);
    GetPreferencesSettings();
}
