#pragma once

#include <QString>
#include <QStringList>

// True from the moment start-up hands over to the New List dialog until that dialog has created
// the first list.
extern bool StartingUp;

// What the first list is made of: the list file at listFile, or a new list of the files; with
// neither (or a list file that does not open) the New List dialog makes it.
struct FirstList {
    FirstList(QString listFile = {}, QStringList files = {}) : listFile(std::move(listFile)), files(std::move(files)) {}
    QString listFile;
    QStringList files;
};

// Starts the program: the splash, then the main window with its first list, then the tips when
// the user asked for them.
void RunStartup(const FirstList &first = {});
// The hand-over from the splash: the main window, its first list and the tips.
void HandOverToMainWindow(const FirstList &first = {});
