#pragma once

#include <QString>

#include <optional>

// How a size of no kilobytes reads: without digits (" KB"), as the list's cells and its total
// have always shown it, or as "0 KB", as the Join wizard's written size does.
enum class ZeroKilobytes { NoDigits, Digit };

// "1,234 KB": kilobytes with their digits grouped in the list's locale.
QString KilobytesText(qint64 kilobytes, ZeroKilobytes zero = ZeroKilobytes::NoDigits);

// The kilobytes a size text shows ("1,234 KB", "2.5 KB"), read in the list's locale, blanks
// around the figure allowed; nothing when its figure is no finite number.
std::optional<double> KilobytesInText(const QString &text);

// "12.5 MiB": a size a person reads at a glance, in the largest binary unit it fills.
QString ReadableSizeText(qint64 bytes);

// The size cell of a file length: its kilobytes rounded, at least 1 KB.
QString SizeCellText(qint64 bytes);
