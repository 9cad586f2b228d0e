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
    const qint64 kilobytes = std::llround(double(bytes) / 1024.0);
    return KilobytesText(kilobytes == 0 ? 1 : kilobytes);
}
