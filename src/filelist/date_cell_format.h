#pragma once

#include <QLocale>
#include <QString>

// The formats of the "Date Modified" cells, made from the locale's own. The cells name a file's
// moment in the user's wall-clock time, so they show no time zone.

// The locale's short date format with the year in four digits.
QString shortDateFormatWithFullYear(const QLocale &locale);
// The locale's long time format without its time-zone part, the brackets around that part, or
// the blanks it leaves at either end.
QString longTimeFormatWithoutZone(const QLocale &locale);
