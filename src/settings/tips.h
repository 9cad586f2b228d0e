#pragma once

#include <QString>

// Choosing a tip of the day from the [Tips] section of the settings file.

inline const QString TipsErrorText =
    QStringLiteral("Error while trying to input [Tips] section. Please, re-install Quillary!");

// The number of tips the file announces: Count as a 16-bit number, 0 when it is none.
int TipCount();
// The tip to show for a draw r in [0, 1): count x r in single precision, rounded half to even,
// and 0 taken as 1. A negative count gives a number that names no tip.
int TipNumber(int count, float r);
// The text of tip number, or TipsErrorText when it is missing or empty.
QString TipText(int number);
// A draw in [0, 1) from a generator seeded from the clock at every call.
float ClockSeededRandom();
