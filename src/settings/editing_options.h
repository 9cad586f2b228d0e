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

// Where Settings.ini keeps the options: the section and the key of each control.
namespace EditingKeys {
inline const QString section = QStringLiteral("Editing");
inline const QString stripFirstLines = QStringLiteral("StripFirstLines");
inline const QString stripFirstLinesValue = QStringLiteral("StripFirstLinesValue");
inline const QString skipFirstFile = QStringLiteral("SkipFirstFile");
inline const QString stripLastLines = QStringLiteral("StripLastLines");
inline const QString stripLastLinesValue = QStringLiteral("StripLastLinesValue");
inline const QString insertBetweenFiles = QStringLiteral("InsertBetweenFiles");
inline const QString insertBetweenFilesValue = QStringLiteral("InsertBetweenFilesValue");
inline const QString ensureFinalLineBreak = QStringLiteral("EnsureFinalLineBreak");
inline const QString removeByteOrderMarks = QStringLiteral("RemoveByteOrderMarks");
inline const QString pageBreakBetweenFiles = QStringLiteral("PageBreakBetweenFiles");
} // namespace EditingKeys

// Reads the options from the Preferences window's controls, loading the window hidden first
// when it is not loaded.
EditingOptions CurrentEditingOptions();
// The options the Preferences window would hold after loading the settings file, read without
// a window: an option is on only when its value is 1 (ticked), a value is taken as stored.
EditingOptions StoredEditingOptions();
