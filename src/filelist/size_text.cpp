#include "filelist/size_text.h"

#include "filelist/file_list.h"

#include <cmath>

namespace {

const QString kbSuffix = QStringLiteral(" KB");

} // namespace

QString KilobytesText(qint64 kilobytes, ZeroKilobytes zero)
{
    // "#,###,###": grouped digits, and none at all for zero unless asked.
    if (kilobytes == 0 && zero == ZeroKilobytes::NoDigits)
        return kbSuffix;
    return FileList::listLocale().toString(kilobytes) + kbSuffix;
}

std::optional<double> KilobytesInText(const QString &text)
{
    QString figure = text;
    figure.remove(kbSuffix);
    bool ok = false;
    static const QLocale locale = FileList::listLocale();
    const double value = locale.toDouble(figure.trimmed(), &ok);
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}
