/*
 * Formats byte and kilobyte counts as size text in the list's locale, and reads kilobytes back
 * from such text. Writer and reader share the " KB" suffix, so a written cell parses back.
 */
#include "filelist/size_text.h"

#include "filelist/list_cells.h"

#include <cmath>

namespace {

const QString kbSuffix = QStringLiteral(" KB");

} // namespace

QString KilobytesText(qint64 kilobytes, ZeroKilobytes zero)
{
    // "#,###,###": grouped digits, and none at all for zero unless asked.
    if (kilobytes == 0 && zero == ZeroKilobytes::NoDigits)
        return kbSuffix;
    return ListLocale().toString(kilobytes) + kbSuffix;
}

std::optional<double> KilobytesInText(const QString &text)
{
    QString figure = text;
    figure.remove(kbSuffix);
    bool ok = false;
    static const QLocale locale = ListLocale();
    const double value = locale.toDouble(figure.trimmed(), &ok);
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

QString SizeCellText(qint64 bytes)
{
    // Rounds to the nearest kilobyte: 1536 bytes give 2, and 511 bytes give 0, which then shows as
    // 1 KB.
    const qint64 kilobytes = std::llround(double(bytes) / 1024.0);
    return KilobytesText(kilobytes == 0 ? 1 : kilobytes);
}

QString ReadableSizeText(qint64 bytes)
{
    static const char *const units[] = {"bytes", "KiB", "MiB", "GiB", "TiB"};
    double value = double(qMax<qint64>(bytes, 0));
    int unit = 0;
    // 1,572,864 bytes divide twice to 1.5, giving "1.5 MiB"; anything past TiB stays in TiB.
    while (value >= 1024.0 && unit < 4) {
        value /= 1024.0;
        ++unit;
    }
    return unit == 0 ? QStringLiteral("%1 bytes").arg(bytes) : QStringLiteral("%1 %2").arg(value, 0, 'f', 1).arg(QLatin1String(units[unit]));
}
