#pragma once

#include <QList>
#include <QRect>
#include <QSize>

// Where the main window was and how its columns were wide when it last closed, kept in
// Settings.ini under [MainWindow].
struct WindowPlacement {
    // The window's place and size when not maximised; empty when nothing was remembered.
    QRect geometry;
    bool maximized = false;
    // The widths of the columns before the last, which takes the rest.
    QList<int> columnWidths;
    bool operator==(const WindowPlacement &) const = default;
};

// What Settings.ini remembers; values that do not read as such are left out.
WindowPlacement ReadWindowPlacement();
// Writes all three keys in one write of the file.
bool WriteWindowPlacement(const WindowPlacement &placement);

// The first start's size: a comfortable part of the screen's available area (880 x 600 on a
// 1600 x 1000 screen), never smaller than minimum.
QSize FirstStartSize(const QSize &screen, const QSize &minimum);

// A remembered geometry put where the user can see and reach it: on the screen (available
// areas, not covered by panels) holding most of it, no larger than that screen and wholly on it;
// centred on the first screen when it lies on none. Never smaller than minimum.
QRect FitIntoScreens(const QRect &saved, const QList<QRect> &screens, const QSize &minimum);
