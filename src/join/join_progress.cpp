/*
 * Formats a join's progress for display: the wizard caption's locale-aware percentage and a
 * zero-padded elapsed time.
 */
#include "join/join_progress.h"

#include <QLocale>

#include <cmath>

QString joinWizardCaption(qint64 value, qint64 maximum)
{
    // A zero or negative maximum gives 0%, so there is no division by zero.
    const double percent = maximum > 0 ? double(value) / double(maximum) * 100.0 : 0.0;
    const double rounded = std::round(percent * 100.0) / 100.0;
    QString text = QLocale().toString(rounded, 'f', 2);
    // The shortest form: no trailing zeros, no lone decimal separator.
    const QString separator = QLocale().decimalPoint();
    // For example, 37.50 becomes 37.5, and 100.00 loses its zeros and separator to read 100.
    if (text.contains(separator)) {
        while (text.endsWith(QLatin1Char('0')))
            text.chop(1);
        if (text.endsWith(separator))
            text.chop(separator.size());
    }
    return QStringLiteral("Join Wizard (%1%)").arg(text);
}

QString elapsedTimeText(qint64 seconds)
{
    // For example, 3725 seconds gives 01:02:05.
    return QStringLiteral("%1:%2:%3")
        .arg(seconds / 3600, 2, 10, QLatin1Char('0'))
        .arg(seconds / 60 % 60, 2, 10, QLatin1Char('0'))
        .arg(seconds % 60, 2, 10, QLatin1Char('0'));
}
