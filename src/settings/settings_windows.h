#pragma once

class QWidget;

// Entry points of the settings windows, used by the main window's commands.
void ShowPreferences(QWidget *owner);
void ShowTipOfTheDay();
void ShowAbout(QWidget *owner);
