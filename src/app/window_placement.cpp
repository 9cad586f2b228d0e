/*
 * Reads and writes the main window's remembered place as comma-separated numbers under the
 * MainWindow section, and fits a remembered rectangle onto the screens present now. Reading checks
 * each value separately and keeps the default for any value that fails.
 */
#include "app/window_placement.h"

#include "settings/settings_file.h"

#include <QStringList>

#include <algorithm>
#include <optional>

namespace {

const QString section = QStringLiteral("MainWindow");
const QString geometryKey = QStringLiteral("Geometry");
const QString maximizedKey = QStringLiteral("Maximized");
const QString columnWidthsKey = QStringLiteral("ColumnWidths");

// Comma-separated whole numbers; nothing when any part is no number.
std::optional<QList<int>> numbersIn(const QString &text)
{
    QList<int> numbers;
    // Empty parts are skipped, so "1,,2" reads as 1 and 2, and an empty text gives an empty list
    // rather than a failure.
    for (const QString &part : text.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        bool ok = false;
        numbers.append(part.trimmed().toInt(&ok));
        if (!ok)
            return std::nullopt;
    }
    return numbers;
}

QString numbersText(const QList<int> &numbers)
{
    QStringList parts;
    for (const int number : numbers)
        parts.append(QString::number(number));
    return parts.join(QLatin1Char(','));
}

} // namespace

WindowPlacement ReadWindowPlacement()
{
    WindowPlacement placement;
    const std::optional<QList<int>> geometry = numbersIn(ReadIniString(section, geometryKey));
    // Width and height must be positive, so the "0,0,0,0" written for an empty geometry reads back
    // as empty.
    if (geometry && geometry->size() == 4 && geometry->at(2) > 0 && geometry->at(3) > 0)
        placement.geometry = QRect(geometry->at(0), geometry->at(1), geometry->at(2), geometry->at(3));
    placement.maximized = ReadIniString(section, maximizedKey) == QLatin1String("1");
    const std::optional<QList<int>> widths = numbersIn(ReadIniString(section, columnWidthsKey));
    // An empty list passes all_of, which leaves columnWidths empty.
    if (widths && std::all_of(widths->begin(), widths->end(), [](int width) { return width > 0; }))
        placement.columnWidths = *widths;
    return placement;
}

bool WriteWindowPlacement(const WindowPlacement &placement)
{
    const QRect &g = placement.geometry;
    return WriteIniStrings({
        {section, geometryKey, numbersText({g.x(), g.y(), g.width(), g.height()})},
        {section, maximizedKey, placement.maximized ? QStringLiteral("1") : QStringLiteral("0")},
        {section, columnWidthsKey, numbersText(placement.columnWidths)},
    });
}

QSize FirstStartSize(const QSize &screen, const QSize &minimum)
{
    // Integer division truncates: a 1366 x 768 screen gives 751 x 460 before the minimum is
    // applied.
    return QSize(screen.width() * 55 / 100, screen.height() * 60 / 100).expandedTo(minimum);
}

QRect FitIntoScreens(const QRect &saved, const QList<QRect> &screens, const QSize &minimum)
{
    if (screens.isEmpty())
        return saved;
    const QRect *best = nullptr;
    qint64 bestArea = 0;
    for (const QRect &screen : screens) {
        const QRect common = screen.intersected(saved);
        // qint64 keeps the product of large widths and heights from overflowing int. A screen the
        // rectangle does not touch has area 0 and is never chosen.
        const qint64 area = qint64(common.width()) * common.height();
        // Strict > keeps the earlier screen on a tie.
        if (area > bestArea) {
            bestArea = area;
            best = &screen;
        }
    }
    const QRect &screen = best ? *best : screens.constFirst();
    const QSize size = saved.size().boundedTo(screen.size()).expandedTo(minimum);
    // Example: saved (1800,100) 800 x 600, on screens 1920 x 1040 at 0 and 1280 x 1000 at 1920,
    // overlaps them by 120 and 680 columns, so the second wins. Its left edge then moves the
    // window to x 1920.
    QRect fitted(best ? saved.topLeft() : screen.center() - QPoint(size.width() / 2, size.height() / 2), size);
    // Wholly on the screen: moved in from the right and bottom first, so that the top left
    // corner (the title bar) stays visible when the screen is smaller than the minimum.
    fitted.moveRight(std::min(fitted.right(), screen.right()));
    fitted.moveBottom(std::min(fitted.bottom(), screen.bottom()));
    fitted.moveLeft(std::max(fitted.left(), screen.left()));
    fitted.moveTop(std::max(fitted.top(), screen.top()));
    return fitted;
}
