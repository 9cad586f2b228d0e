/*
 * Entry points of the settings windows that do nothing, and editing options at their defaults.
 */
#include "settings/editing_options.h"
#include "settings/windows.h"

EditingOptions CurrentEditingOptions()
{
    return {};
}

void ShowPreferences(QWidget *)
{
}

void ShowTipOfTheDay()
{
}

void ShowAbout(QWidget *)
{
}
