#include "app/splashscreen.h"

#include "platform/platform.h"
#include "settings/preferences_window.h"
#include "settings/setting_controls.h"
#include "settings/tips_window.h"
#include "version.h"
#include "widgets/link_label.h"
#include "widgets/pictures.h"

#include <QLabel>
#include <QMouseEvent>
#include <QPainter>

namespace {

// 6000 x 4245 twips.
constexpr QSize splashSize(400, 283);

QLabel *placedLabel(QWidget *parent, const QString &text, const QRect &place)
{
    auto *label = new QLabel(text, parent);
    label->setGeometry(place);
    return label;
}

QFont verdana(qreal points, bool bold = false)
{
    QFont font(QStringLiteral("Verdana"));
    font.setPointSizeF(points);
    font.setBold(bold);
    return font;
}

void placeLine(QWidget *parent, int y)
{
    auto *line = new QWidget(parent);
    line->setGeometry(12, y, splashSize.width() - 24, 1);
    line->setAutoFillBackground(true);
    QPalette colors = line->palette();
    colors.setColor(QPalette::Window, Splashscreen::DarkGreen);
    line->setPalette(colors);
}

} // namespace

Splashscreen::Splashscreen(std::function<void()> handOver)
    : QWidget(nullptr, Qt::SplashScreen | Qt::FramelessWindowHint)
    , m_handOver(std::move(handOver))
{
    setObjectName(QStringLiteral("Splashscreen"));
    setFixedSize(splashSize);

    QLabel *version = placedLabel(this, QStringLiteral("Version: 1.0"), QRect(180, 10, 208, 28));
    version->setObjectName(QStringLiteral("VersionLabel"));
    QFont versionFont = verdana(14.25, true);
    versionFont.setItalic(true);
    version->setFont(versionFont);
    version->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    QPalette white = version->palette();
    white.setColor(QPalette::WindowText, Qt::white);
    version->setPalette(white);

    placeLine(this, 196);
    placedLabel(this, QStringLiteral("Visit us at:"), QRect(12, 202, 70, 16))->setFont(verdana(8.25));
    const QString address = QString::fromLatin1(Version::MakerUrl);
    auto *link = new LinkLabel(address, DarkGreen, this);
    link->setObjectName(QStringLiteral("VisitUsAtValue"));
    link->setGeometry(84, 202, 300, 16);
    connect(link, &LinkLabel::clicked, this, [address] { Platform::instance().openWithDefaultProgram(address); });

    placedLabel(this, QStringLiteral("Disclaimer:"), QRect(12, 220, 120, 14))->setFont(verdana(6.75, true));
    QLabel *disclaimer = placedLabel(
        this,
        QStringLiteral("Quillary is provided as is, without warranty of any kind. It never changes the files "
                       "it joins, yet keep copies of work that matters: you use it at your own risk."),
        QRect(12, 234, splashSize.width() - 24, 30));
    disclaimer->setObjectName(QStringLiteral("DisclaimerText"));
    disclaimer->setFont(verdana(6.75));
    disclaimer->setWordWrap(true);
    placeLine(this, 270);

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
    painter.drawPixmap(rect(), picture(QStringLiteral("Splash"), size()));
}

void Splashscreen::mouseReleaseEvent(QMouseEvent *event)
{
    // Only the surface itself hands over; a click that a label passes on does nothing.
    if (event->button() == Qt::LeftButton && !childAt(event->position().toPoint()))
        handOverOnce();
}
