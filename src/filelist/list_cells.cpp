#include "filelist/list_cells.h"

#include "filelist/date_cell_format.h"

#include <QDateTime>
#include <QDir>
#include <QHash>
#include <QLocale>

namespace {

// Writes the date cells. Formatting a date through a format string is slow, and a list holds
// many files of the same day: the texts of each day and each time of day are kept once made.
class DateTextMaker {
public:
    explicit DateTextMaker(const QLocale &locale)
        : m_locale(locale)
        , m_dateFormat(shortDateFormatWithFullYear(locale))
        , m_timeFormat(longTimeFormatWithoutZone(locale))
    {
    }

    QString text(const QDateTime &moment)
    {
        const QTime time = moment.time();
        const QString &date = cached(m_dates, moment.date().toJulianDay(),
                                     [&] { return m_locale.toString(moment.date(), m_dateFormat); });
        if (time.hour() == 0 && time.minute() == 0 && time.second() == 0)
            return date;
        const QString &clock = cached(m_times, time.msecsSinceStartOfDay() / 1000,
                                      [&] { return m_locale.toString(time, m_timeFormat); });
        return date + QLatin1Char(' ') + clock;
    }

private:
    template<typename Make>
    static const QString &cached(QHash<qint64, QString> &texts, qint64 key, Make make)
    {
        auto found = texts.find(key);
        if (found == texts.end())
            found = texts.insert(key, make());
        return *found;
    }

    QLocale m_locale;
    QString m_dateFormat;
    QString m_timeFormat;
    QHash<qint64, QString> m_dates;
    QHash<qint64, QString> m_times;
};

} // namespace

const QStringList &ListColumnHeaders()
{
    static const QStringList texts{QStringLiteral("Filename"), QStringLiteral("Filesize"),
                                   QStringLiteral("Date Modified"), QStringLiteral("Filepath")};
    return texts;
}

QString FileNameOfPath(const QString &path)
{
    return path.mid(path.lastIndexOf(QDir::separator()) + 1);
}

QString DateCellText(const QDateTime &moment)
{
    static DateTextMaker maker(ListLocale());
    return maker.text(moment);
}

QLocale ListLocale()
{
    // A copy by name: asking the system for every figure is slow, and the locale does not
    // change while the program runs.
    static const QLocale locale = [] {
        QLocale named(QLocale().name());
        // Some locales (C among them) leave out group separators unless asked.
        named.setNumberOptions(QLocale::DefaultNumberOptions);
        return named;
    }();
    return locale;
}
