#pragma once

#include <QDate>
#include <QHash>
#include <QList>
#include <QLocale>
#include <QString>
#include <QTime>

#include <optional>

// Reads a date cell back into the moment it shows. A date cell is the locale's short date,
// followed by its long time unless the time is midnight. The reader matches the runs of digits in
// the text, in order, to the numeric fields of those forms (and finds the month's name where the
// form writes one), so it does not depend on separators, the width of the year or the zone name.
class DateTextReader {
public:
    explicit DateTextReader(const QLocale &locale);

    // Seconds since the epoch, the text being local time; empty when the text does not read as a
    // date of this locale. Not to be called from two threads at once.
    std::optional<qint64> moment(const QString &text) const;

    enum class Field { Day, Month, Year, Hour, Minute, Second, Millisecond };

private:
    int monthNamed(const QString &text) const;
    qint64 secsSinceEpoch(const QDate &date, const QTime &clock) const;

    QString m_pmText;
    // The date's fields written in digits, then the time's.
    QList<Field> m_fields;
    qsizetype m_dateFieldCount = 0;
    bool m_twelveHourClock = false;
    // Filled when the date writes its month as a name: each of its names, long and short, as
    // lettersOf() gives them, and the month's number. A name of two words is not found.
    QHash<QString, int> m_monthNames;
    // The local time's offset from UTC by day (Julian day number); empty on a day the clocks
    // change. A cache, so that reading many dates stays quick.
    mutable QHash<qint64, std::optional<int>> m_dayOffsets;
};
