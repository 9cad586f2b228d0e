#include "app/splashscreen.h"

#include "platform/platform.h"
#include "settings/preferences_window.h"
#include "settings/tips_window.h"
#include "version.h"
#include "widgets/link_label.h"
#include "widgets/pictures.h"
#include "widgets/window_look.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

namespace {

// 6000 x 4245 twips, the size at the usual font.
constexpr QSize splashSize(400, 283);
// The height of the picture's dark band; below it the texts stand on the theme's colours.
constexpr int bandHeight = 168;
// The picture's papers and quill reach this far from its left edge at its usual width; the
// version stands right of them.
constexpr int artworkRight = 160;

// The version's font, made smaller where it would not fit beside the picture's artwork: the
// picture keeps its size whatever the desktop's font.
QFont versionFontFitting(const QString &text, int width)
{
    QFont font = ProgramFont(14.25, true);
    font.setItalic(true);
    constexpr qreal smallestPoints = 6;
    while (QFontMetrics(font).horizontalAdvance(text) > width && font.pointSizeF() > smallestPoints)
        font.setPointSizeF(font.pointSizeF() - 0.25);
    return font;
}

QLabel *textLabel(const QString &text, const QFont &font)
{
    auto *label = new QLabel(text);
    label->setFont(font);
    label->setForegroundRole(QPalette::Text);
    return label;
}

QWidget *thinLine()
{
    auto *line = new QWidget;
    line->setFixedHeight(1);
    line->setAutoFillBackground(true);
    line->setBackgroundRole(QPalette::Link);
    return line;
}

} // namespace

Splashscreen::Splashscreen(std::function<void()> handOver)
    : QWidget(nullptr, Qt::SplashScreen | Qt::FramelessWindowHint)
    , m_handOver(std::move(handOver))
{
    setObjectName(QStringLiteral("Splashscreen"));

    auto *version = new QLabel(QStringLiteral("Version: ") + QLatin1String(Version::Number));
    version->setObjectName(QStringLiteral("VersionLabel"));
    version->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // The version stands on the picture's own dark band, whatever the theme: white reads there.
    QPalette onBand = version->palette();
    onBand.setColor(QPalette::WindowText, Qt::white);
    version->setPalette(onBand);

    const QString address = QString::fromLatin1(Version::MakerUrl);
    auto *link = new LinkLabel(address);
    link->setObjectName(QStringLiteral("VisitUsAtValue"));
    connect(link, &LinkLabel::clicked, this, [this, address] { OpenWithDefaultProgram(this, address); });
    auto *linkRow = new QHBoxLayout;
    linkRow->addWidget(textLabel(QStringLiteral("Visit us at:"), ProgramFont(8.25)));
    linkRow->addWidget(link);
    linkRow->addStretch();

    QLabel *disclaimer = textLabel(
        QStringLiteral("Quillary is provided as is, without warranty of any kind. It never changes the files "
                       "it joins, yet keep copies of work that matters: you use it at your own risk."),
        ProgramFont(6.75));
    disclaimer->setObjectName(QStringLiteral("DisclaimerText"));
    disclaimer->setWordWrap(true);

    auto *lower = new QVBoxLayout;
    lower->setSpacing(2);
    lower->addWidget(thinLine());
    lower->addLayout(linkRow);
    lower->addWidget(textLabel(QStringLiteral("Disclaimer:"), ProgramFont(6.75, true)));
    lower->addWidget(disclaimer);
    lower->addWidget(thinLine());

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 10, 12, 10);
    layout->addWidget(version);
    layout->addStretch();
    layout->addLayout(lower);
    // The band keeps its height; the texts below it take what they need at the font in use, and
    // the version what is left beside the artwork of the picture stretched to that width.
    const int width = qMax(splashSize.width(), lower->sizeHint().width() + 24);
    version->setFont(versionFontFitting(version->text(), width - 12 - artworkRight * width / splashSize.width()));
    const int lowerHeight = lower->hasHeightForWidth() ? lower->heightForWidth(width - 24) : lower->sizeHint().height();
    setFixedSize(width, qMax(splashSize.height(), bandHeight + 8 + lowerHeight + 10));

    m_timer.setObjectName(QStringLiteral("Timer"));
    m_timer.setInterval(ShowMilliseconds);
    connect(&m_timer, &QTimer::timeout, this, &Splashscreen::handOverOnce);
}

Splashscreen *Splashscreen::load(std::function<void()> handOver)
{
    auto *splash = new Splashscreen(std::move(handOver));
    splash->m_timer.start();
    GetTipsSettings();
    GetPreferencesSettings();
    if (PreferencesWindow::instance().splashscreenSkipped()) {
        splash->handOverOnce();
        return nullptr;
    }
    CentreOnScreen(*splash);
    splash->show();
    return splash;
}

void Splashscreen::handOverOnce()
{
    if (m_handedOver)
        return;
    m_handedOver = true;
    m_timer.stop();
    hide();
    deleteLater();
    m_handOver();
}

void Splashscreen::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.drawPixmap(QRect(0, 0, width(), splashSize.height()), picture(QStringLiteral("Splash"), splashSize));
    painter.fillRect(QRect(0, bandHeight, width(), height() - bandHeight), palette().color(QPalette::Base));
}

void Splashscreen::mouseReleaseEvent(QMouseEvent *event)
{
    // Only the surface itself hands over; a click that a label passes on does nothing.
    if (event->button() == Qt::LeftButton && !childAt(event->position().toPoint()))
        handOverOnce();
}
