#pragma once

#include <QList>
#include <QString>

#include <functional>

// The Editing options of the Preferences window, as its controls hold them right now.
struct EditingOptions {
    bool stripFirstLines = false;
    QString stripFirstLinesValue;
    bool stripLastLines = false;
    QString stripLastLinesValue;
    bool skipFirstFile = false;
    bool insertBetweenFiles = false;
    QString insertBetweenFilesValue;
    // WORD lists only: each document after the first starts a new page.
    bool pageBreakBetweenFiles = false;
    // WORD lists only: each document starts a new page in a page style made from its own first one,
    // which keeps its page size, orientation, margins, headers and footers.
    bool keepPageLayout = false;
    // WORD lists only: a bookmark named after each document's file where the document begins.
    bool bookmarkEachDocument = false;
    // WORD lists only: a contents page first, a line for each document with its page number.
    bool contentsPage = false;
    // WORD lists only: each document starts on an odd page, a blank page before it where needed.
    bool oddPageStart = false;
    // WORD lists only: each document keeps its own heading and list numbering, none carried on
    // from the document before.
    bool restartNumbering = false;
    bool ensureFinalLineBreak = false;
    bool removeByteOrderMarks = false;
};

// Where a join reads its editing options, afresh for every file: the join command's reads the
// Preferences window's (CurrentEditingOptions), the shell's returns the options it built.
using EditingOptionsSource = std::function<EditingOptions()>;

// Where Settings.ini keeps one option: its key in the Editing section, and the field it fills,
// either a check box's state or a text.
struct EditingSetting {
    QString key;
    bool EditingOptions::*ticked = nullptr;
    QString EditingOptions::*text = nullptr;
};

// The Editing section of Settings.ini.
inline const QString editingSection = QStringLiteral("Editing");
// Every editing option's setting, in the order the Preferences window writes them.
const QList<EditingSetting> &EditingSettings();

// Reads the options from the Preferences window's controls, loading the window hidden first
// when it is not loaded.
EditingOptions CurrentEditingOptions();
// The options the Preferences window would hold after loading the settings file, read without
// a window: an option is on only when its value is 1 (ticked), a value is taken as stored.
EditingOptions StoredEditingOptions();
