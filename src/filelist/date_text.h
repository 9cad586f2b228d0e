#pragma once

#include <QList>
#include <QLocale>
#include <QString>

#include <optional>

// Reads a date cell back into the moment it shows. A date cell is the locale's short date,
// followed by its long time unless the time is midnight. The reader matches the runs of digits in
// the text, in order, to the numeric fields of those forms (and finds the month's name where the
// form writes one), so it does not depend on separators, the width of the year or the zone name.
class DateTextReader {
public:
    explicit DateTextReader(const QLocale &locale);

    // Seconds since the epoch, the text being local time; empty when the text does not read as a
    // date of this locale.
    std::optional<qint64> moment(const QString &text) const;

    enum class Field { Day, Month, Year, Hour, Minute, Second, Millisecond };

private:
    struct MonthName {
        QString name;
        int month;
    };

    int monthNamed(const QString &text) const;

    QString m_pmText;
    // The date's fields written in digits, then the time's.
    QList<Field> m_fields;
    qsizetype m_dateFieldCount = 0;
    bool m_twelveHourClock = false;
    // Filled when the date writes its month as a name: the longest names first, so that a short
    // name is not found inside a long one.
    QList<MonthName> m_monthNames;
};
