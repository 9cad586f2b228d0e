#pragma once

#include <QString>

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
    bool ensureFinalLineBreak = false;
    bool removeByteOrderMarks = false;
};

// Reads the options from the Preferences window's controls, loading the window hidden first
// when it is not loaded.
EditingOptions CurrentEditingOptions();
