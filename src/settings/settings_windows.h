#pragma once

class QWidget;

// Entry points of the settings windows, used by the main window's commands.
void ShowPreferences(QWidget *owner);
// The Preferences on their Editing tab, where the options a join applies are changed.
void ShowEditingPreferences(QWidget *owner);
void ShowTipOfTheDay();
void ShowAbout(QWidget *owner);
