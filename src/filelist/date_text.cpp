#include "filelist/date_text.h"

#include <QDateTime>

#include <algorithm>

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

QList<DigitRun> digitRuns(const QString &text)
{
    QList<DigitRun> runs;
    DigitRun run;
    for (const QChar c : text) {
        if (c.isDigit()) {
            // Longer runs are no date field; their value only has to stay in range.
            if (run.digits < 9)
                run.value = run.value * 10 + c.digitValue();
            ++run.digits;
        } else if (run.digits > 0) {
            runs << run;
            run = {};
        }
    }
    if (run.digits > 0)
        runs << run;
    return runs;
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
    if (date.monthInWords) {
        for (int month = 1; month <= 12; ++month)
            for (QLocale::FormatType form : {QLocale::LongFormat, QLocale::ShortFormat})
                for (const QString &name : {locale.monthName(month, form), locale.standaloneMonthName(month, form)})
                    if (!name.isEmpty())
                        m_monthNames.append({name, month});
        std::stable_sort(m_monthNames.begin(), m_monthNames.end(),
                         [](const MonthName &a, const MonthName &b) { return a.name.size() > b.name.size(); });
    }
}

int DateTextReader::monthNamed(const QString &text) const
{
    for (const MonthName &name : m_monthNames)
        if (text.contains(name.name, Qt::CaseInsensitive))
            return name.month;
    return 0;
}

std::optional<qint64> DateTextReader::moment(const QString &text) const
{
    const QList<DigitRun> runs = digitRuns(text);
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
    return QDateTime(date, clock).toSecsSinceEpoch();
}
