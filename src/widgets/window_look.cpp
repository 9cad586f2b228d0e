/*
 * Helpers for the program's look: fonts scaled to the desktop's font, colours chosen by their
 * contrast with a background, the header band of dialogs, naming controls by labels, and centring
 * windows. ReadableTint and NoteColor both rest on ContrastRatio, which compares relative
 * luminances.
 */
#include "widgets/window_look.h"

#include "widgets/pictures.h"

#include <QApplication>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QScreen>
#include <QVBoxLayout>

#include <cmath>

namespace {

// The desktop font size the program's point sizes were chosen for.
constexpr qreal usualDesktopPoints = 9.0;

double linearChannel(double value)
{
    // Converts an sRGB channel in [0, 1] to linear light: a straight line up to 0.03928 and a
    // power of 2.4 above it.
    return value <= 0.03928 ? value / 12.92 : std::pow((value + 0.055) / 1.055, 2.4);
}

double relativeLuminance(const QColor &color)
{
    // The three weights add to 1, so white gives 1 and black gives 0.
    return 0.2126 * linearChannel(color.redF()) + 0.7152 * linearChannel(color.greenF())
        + 0.0722 * linearChannel(color.blueF());
}

} // namespace

qreal DesktopFontGrowth()
{
    const qreal desktopPoints = QApplication::font().pointSizeF();
    // A 12 pt desktop gives 12 / 9 = 1.33, so 8.25 pt becomes 11 pt. An 8 pt desktop gives 1, so
    // sizes never shrink.
    return desktopPoints > usualDesktopPoints ? desktopPoints / usualDesktopPoints : 1.0;
}

QFont ProgramFont(qreal points, bool bold)
{
    QFont font(QStringLiteral("Verdana"));
    font.setPointSizeF(points * DesktopFontGrowth());
    font.setBold(bold);
    return font;
}

double ContrastRatio(const QColor &first, const QColor &second)
{
    const double a = relativeLuminance(first);
    const double b = relativeLuminance(second);
    // White against black gives (1 + 0.05) / (0 + 0.05) = 21, and two equal colours give 1. The
    // order of the arguments does not matter.
    return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

QColor ReadableTint(const QColor &tint, const QColor &background, const QColor &fallback)
{
    return ContrastRatio(tint, background) >= ReadableContrast ? tint : fallback;
}

QColor NoteColor(const QColor &text, const QColor &background)
{
    // Dark text gives a dark red, light text a light one.
    const QColor red = QColor::fromHslF(0.0f, 0.8f, 0.25f + 0.5f * text.lightnessF());
    // The red has lightness 0.25 for black text and 0.75 for white text. When it does not reach
    // ReadableContrast on the background, the text colour itself is used.
    return ReadableTint(red, background, text);
}

QWidget *HeaderBand(const QString &pictureName, const QString &title, const QString &line, BandPicture side)
{
    auto *band = new QWidget;
    band->setObjectName(QStringLiteral("Header"));
    band->setAutoFillBackground(true);
    band->setBackgroundRole(QPalette::Base);
    band->setForegroundRole(QPalette::Text);

    auto *titleLabel = new QLabel(title);
    titleLabel->setObjectName(QStringLiteral("HeaderText"));
    titleLabel->setFont(ProgramFont(9.75, true));
    auto *lineLabel = new QLabel(line);
    lineLabel->setObjectName(QStringLiteral("HeaderSubText"));
    lineLabel->setFont(ProgramFont(8.25));
    lineLabel->setIndent(12);
    auto *texts = new QVBoxLayout;
    for (QLabel *label : {titleLabel, lineLabel}) {
        label->setForegroundRole(QPalette::Text);
        texts->addWidget(label);
    }

    auto *pictureLabel = new QLabel;
    pictureLabel->setObjectName(QStringLiteral("HeaderPicture"));
    pictureLabel->setPixmap(picture(pictureName, QSize(40, 40)));
    auto *layout = new QHBoxLayout(band);
    layout->setContentsMargins(10, 6, 10, 6);
    // The texts take the stretch, so the picture stays at the chosen edge of the band.
    if (side == BandPicture::Left)
        layout->addWidget(pictureLabel);
    layout->addLayout(texts, 1);
    if (side == BandPicture::Right)
        layout->addWidget(pictureLabel);
    return band;
}

void NameControlBy(QLabel *label, QWidget *control)
{
    label->setBuddy(control);
    QString name = label->text();
    // '&Name' becomes 'Name', so a screen reader does not read out the access key's mark.
    name.remove(QLatin1Char('&'));
    control->setAccessibleName(name);
}

void CentreOnScreen(QWidget &window)
{
    // Moves the window so that its centre lands on the centre of the primary screen's available
    // area; with no screen the window stays where it is.
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        window.move(screen->availableGeometry().center() - window.rect().center());
}
