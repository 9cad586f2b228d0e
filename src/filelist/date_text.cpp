#include "filelist/date_text.h"

#include <QDateTime>
#include <QVarLengthArray>

namespace {

using Field = DateTextReader::Field;

struct FormFields {
    QList<Field> fields;
    bool dayPeriod = false;     // an AM/PM marker
    bool twelveHour = false;    // "h": the hour counts 1 to 12 when a marker is shown
    bool monthInWords = false;  // "MMM" or "MMMM": the month's name
};

// The numeric fields of a QLocale date or time format, in the order they are written.
FormFields fieldsOf(const QString &format)
{
    FormFields form;
    for (qsizetype i = 0; i < format.size();) {
        const QChar letter = format.at(i);
        if (letter == QLatin1Char('\'')) {
            // A quoted literal; its text may hold letters that are no fields.
            const qsizetype close = format.indexOf(QLatin1Char('\''), i + 1);
            i = close < 0 ? format.size() : close + 1;
            continue;
        }
        qsizetype run = 1;
        while (i + run < format.size() && format.at(i + run) == letter)
            ++run;
        i += run;
        switch (letter.unicode()) {
        case 'd':
            // "ddd" and "dddd" are day names: no digits.
            if (run <= 2)
                form.fields << Field::Day;
            break;
        case 'M':
            if (run > 2)
                form.monthInWords = true;
            else
                form.fields << Field::Month;
            break;
        case 'y': form.fields << Field::Year; break;
        case 'h': form.twelveHour = true; form.fields << Field::Hour; break;
        case 'H': form.fields << Field::Hour; break;
        case 'm': form.fields << Field::Minute; break;
        case 's': form.fields << Field::Second; break;
        case 'z': form.fields << Field::Millisecond; break;
        case 'a':
        case 'A': form.dayPeriod = true; break;
        default: break;
        }
    }
    return form;
}

struct DigitRun {
    int value = 0;
    int digits = 0;
};

// A date cell has a handful of figures: they are kept without a heap allocation.
using DigitRuns = QVarLengthArray<DigitRun, 12>;

DigitRuns digitRuns(const QString &text)
{
    DigitRuns runs;
    DigitRun run;
    for (const QChar c : text) {
        if (c.isDigit()) {
            // Longer runs are no date field; their value only has to stay in range.
            if (run.digits < 9)
                run.value = run.value * 10 + c.digitValue();
            ++run.digits;
        } else if (run.digits > 0) {
            runs.append(run);
            run = {};
        }
    }
    if (run.digits > 0)
        runs.append(run);
    return runs;
}

// A name as it is looked up: its letters in lower case, without the dots of abbreviations.
QString lettersOf(QStringView text)
{
    QString letters;
    for (const QChar c : text)
        if (c.isLetter())
            letters += c.toLower();
    return letters;
}

// A two-digit year as files' dates mean it: 69 to 99 are 1969 to 1999, the rest 2000 to 2068.
int fullYear(const DigitRun &year)
{
    if (year.digits > 2)
        return year.value;
    return year.value >= 69 ? 1900 + year.value : 2000 + year.value;
}

} // namespace

DateTextReader::DateTextReader(const QLocale &locale)
    : m_pmText(locale.pmText())
{
    const FormFields date = fieldsOf(locale.dateFormat(QLocale::ShortFormat));
    const FormFields time = fieldsOf(locale.timeFormat(QLocale::LongFormat));
    m_fields = date.fields + time.fields;
    m_dateFieldCount = date.fields.size();
    m_twelveHourClock = time.dayPeriod && time.twelveHour;
    if (date.monthInWords)
        for (int month = 1; month <= 12; ++month)
            for (QLocale::FormatType form : {QLocale::LongFormat, QLocale::ShortFormat})
                for (const QString &name : {locale.monthName(month, form), locale.standaloneMonthName(month, form)})
                    if (const QString key = lettersOf(name); !key.isEmpty())
                        m_monthNames.insert(key, month);
}

int DateTextReader::monthNamed(const QString &text) const
{
    // Each run of letters in the text is a word that may be a month's name.
    for (qsizetype start = 0; start < text.size();) {
        qsizetype end = start;
        while (end < text.size() && text.at(end).isLetter())
            ++end;
        if (end > start)
            if (const int month = m_monthNames.value(lettersOf(QStringView(text).mid(start, end - start))))
                return month;
        start = end + 1;
    }
    return 0;
}

std::optional<qint64> DateTextReader::moment(const QString &text) const
{
    const DigitRuns runs = digitRuns(text);
    // The date in full, then none or the leading part of the time (midnight leaves it out).
    if (runs.size() < m_dateFieldCount || runs.size() > m_fields.size())
        return std::nullopt;
    int year = 0, day = 0, hour = 0, minute = 0, second = 0;
    int month = m_monthNames.isEmpty() ? 0 : monthNamed(text);
    for (qsizetype i = 0; i < runs.size(); ++i) {
        const int value = runs.at(i).value;
        switch (m_fields.at(i)) {
        case Field::Day: day = value; break;
        case Field::Month: month = value; break;
        case Field::Year: year = fullYear(runs.at(i)); break;
        case Field::Hour: hour = value; break;
        case Field::Minute: minute = value; break;
        case Field::Second: second = value; break;
        case Field::Millisecond: break;
        }
    }
    if (m_twelveHourClock && runs.size() > m_dateFieldCount) {
        if (hour == 12)
            hour = 0;
        if (!m_pmText.isEmpty() && text.contains(m_pmText, Qt::CaseInsensitive))
            hour += 12;
    }
    const QDate date(year, month, day);
    const QTime clock(hour, minute, second);
    if (!date.isValid() || !clock.isValid())
        return std::nullopt;
    return secsSinceEpoch(date, clock);
}

qint64 DateTextReader::secsSinceEpoch(const QDate &date, const QTime &clock) const
{
    // Turning a local time into a moment asks for the zone's rules, which is slow. A day whose
    // offset is the same at its first and last second has that offset all day long.
    const qint64 day = date.toJulianDay();
    auto offset = m_dayOffsets.find(day);
    if (offset == m_dayOffsets.end()) {
        const int atStart = QDateTime(date, QTime(0, 0)).offsetFromUtc();
        const int atEnd = QDateTime(date, QTime(23, 59, 59)).offsetFromUtc();
        offset = m_dayOffsets.insert(day, atStart == atEnd ? std::optional<int>(atStart) : std::nullopt);
    }
    if (!offset->has_value())
        return QDateTime(date, clock).toSecsSinceEpoch();
    constexpr qint64 epochDay = 2440588; // 1970-01-01
    return (day - epochDay) * 86400 + clock.msecsSinceStartOfDay() / 1000 - **offset;
}
