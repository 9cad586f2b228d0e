/*
 * Builds the main window's status bar from three parts, left to right: a panel where the progress
 * bar lies over the version text, a stretching activity panel with its hidden cancel link, and a
 * permanent status dot. The make functions run from the constructor and fill the member pointers
 * that the public setters later use. Each listInfoChanged signal updates the dot's picture and
 * words. An event filter turns a click or a press key on the dot into a message box explaining the
 * current status.
 */
#include "app/status_bar.h"

#include "filelist/file_list.h"
#include "platform/platform.h"
#include "version.h"
#include "widgets/focus_frame.h"
#include "widgets/link_label.h"
#include "widgets/pictures.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QProgressBar>

namespace {

// 300 twips.
constexpr int statusBarHeight = 20;
constexpr QSize dotSize(12, 12);

// Enter, Return or Space: the keys that press a focused control.
bool isPressKey(const QEvent *event)
{
    if (event->type() != QEvent::KeyPress)
        return false;
    // The cast is sound because only KeyPress events get this far; Key_Enter is the keypad key and
    // Key_Return the main one.
    const int key = static_cast<const QKeyEvent *>(event)->key();
    return key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space;
}

// The status dot: a picture that takes the focus and shows it.
class StatusDot : public QLabel {
protected:
    // The label paints first, and the focus frame is drawn over the picture only while the dot has
    // the focus.
    void paintEvent(QPaintEvent *event) override
    {
        QLabel::paintEvent(event);
        if (!hasFocus())
            return;
        QPainter painter(this);
        PaintFocusFrame(painter, *this);
    }
};

// Any status other than Green or Orange, Red included, falls through to the red picture.
QString statusPicture(ListStatus status)
{
    if (status == ListStatus::Green)
        return QStringLiteral("GroenBolletje");
    if (status == ListStatus::Orange)
        return QStringLiteral("OranjeBolletje");
    return QStringLiteral("RoodBolletje");
}

} // namespace

StatusBar::StatusBar(const FileList &list, QWidget *parent)
    : QStatusBar(parent)
    , m_list(list)
{
    setObjectName(QStringLiteral("StatusBar"));
    // The designed height, grown to show its texts whole at a larger font: the window gives its
    // status bar no more than this least height.
    setMinimumHeight(qMax(statusBarHeight, fontMetrics().height() + 5));
    setSizeGripEnabled(false);
    addWidget(makeProgramPanel());
    addWidget(makeActivityPanel(), 1);
    // Permanent widgets sit at the right end and are not covered by temporary status messages.
    addPermanentWidget(makeStatusIndicator());
    connect(&m_list, &FileList::listInfoChanged, this, &StatusBar::showStatus);
}

QWidget *StatusBar::makeProgramPanel()
{
    auto *panel = new QWidget;
    auto *layout = new QGridLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);
    const QString programText = ProgramVersionText() + QLatin1Char(' ');
    auto *programLabel = new QLabel(programText);
    programLabel->setObjectName(QStringLiteral("StatusProgramPanel"));
    programLabel->setToolTip(programText);
    m_progressBar = new QProgressBar;
    m_progressBar->setObjectName(QStringLiteral("AddFilesProgressBar"));
    m_progressBar->setTextVisible(false);
    // 14 pixels, six under the designed bar height, so the bar fits inside the status bar.
    m_progressBar->setFixedHeight(statusBarHeight - 6);
    m_progressBar->hide();
    layout->addWidget(programLabel, 0, 0);
    // Both widgets share grid cell (0, 0), so the progress bar, once shown, lies over the program
    // label; while it is hidden the label shows through.
    layout->addWidget(m_progressBar, 0, 0);
    // The designed width, grown to show the version whole at a larger font.
    panel->setMinimumWidth(110);
    panel->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    return panel;
}

QWidget *StatusBar::makeActivityPanel()
{
    auto *panel = new QWidget;
    auto *layout = new QHBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);
    m_activityText = new QLabel;
    m_activityText->setObjectName(QStringLiteral("StatusActivityPanel"));
    layout->addWidget(m_activityText);
    layout->addWidget(makeCancelOverlay());
    layout->addStretch();
    return panel;
}

// The "(Cancel)" link to the right of the activity's text.
QWidget *StatusBar::makeCancelOverlay()
{
    m_cancelOverlay = new QWidget;
    m_cancelOverlay->setObjectName(QStringLiteral("CancelOverlay"));
    auto *layout = new QHBoxLayout(m_cancelOverlay);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *cancelLabel = new LinkLabel(QStringLiteral("(Cancel)"));
    cancelLabel->setObjectName(QStringLiteral("CancelLabel"));
    cancelLabel->setToolTip(QStringLiteral("Cancel Operation"));
    cancelLabel->setAccessibleName(cancelLabel->toolTip());
    connect(cancelLabel, &LinkLabel::clicked, this, &StatusBar::cancelClicked);
    layout->addWidget(cancelLabel);
    // The link stays hidden until setCancelLinkShown(true). Its clicked signal is forwarded as
    // cancelClicked, so the window connects to the status bar and not to the link.
    m_cancelOverlay->hide();
    return m_cancelOverlay;
}

QLabel *StatusBar::makeStatusIndicator()
{
    m_statusIndicator = new StatusDot;
    m_statusIndicator->setObjectName(QStringLiteral("StatusIndicator"));
    // Reached with Tab and explained with Enter or Space, as a click explains it.
    m_statusIndicator->setFocusPolicy(Qt::StrongFocus);
    showStatusMeaning();
    m_statusIndicator->setFixedWidth(24);
    m_statusIndicator->setAlignment(Qt::AlignCenter);
    m_statusIndicator->installEventFilter(this);
    return m_statusIndicator;
}

void StatusBar::showStatus()
{
    // The picture and the words are updated together from the same status() call.
    m_statusIndicator->setPixmap(picture(statusPicture(m_list.status()), dotSize));
    showStatusMeaning();
}

void StatusBar::showStatusMeaning()
{
    // The colour is said in words too.
    const QString meaning = StatusIndicatorText(m_list.status());
    m_statusIndicator->setToolTip(meaning);
    m_statusIndicator->setAccessibleName(meaning);
}

void StatusBar::explainStatus()
{
    const ListStatus status = m_list.status();
    // A status other than these three shows no message.
    if (status == ListStatus::Green) {
        Platform::instance().showMessage(
            window(), QStringLiteral("Status: Green\r\rThis status indicates that there is nothing wrong with your list."),
            MessageIcon::Information);
    } else if (status == ListStatus::Red) {
        Platform::instance().showMessage(
            window(),
            QStringLiteral("Status: Red\r\rThis status indicates that your list cannot be merged this way.\r\r"
                           "Possible Reasons:\r-There are not enough items in your list."),
            MessageIcon::Error);
    } else if (status == ListStatus::Orange) {
        const int missing = m_list.missingCount();
        // One missing file takes the singular sentence; 3 gives "3 listed files are missing...".
        const QString what = missing == 1 ? QStringLiteral("1 listed file is missing. Use Remove Dead Files, or add it again.")
                                          : QStringLiteral("%1 listed files are missing. Use Remove Dead Files, or add them again.")
                                                .arg(missing);
        Platform::instance().showMessage(window(), QStringLiteral("Status: Orange\r\r") + what, MessageIcon::Exclamation);
    }
}

bool StatusBar::eventFilter(QObject *watched, QEvent *event)
{
    // A button release on the dot, or Enter, Return or Space while it has the focus, shows the
    // explanation. Returning true consumes the event, so the label never handles it.
    if (watched == m_statusIndicator && (event->type() == QEvent::MouseButtonRelease || isPressKey(event))) {
        explainStatus();
        return true;
    }
    return QStatusBar::eventFilter(watched, event);
}

void StatusBar::showProgress(int maximum)
{
    // The maximum is set before the bar is shown, so it never appears with the range of an earlier
    // run.
    m_progressBar->setMaximum(maximum);
    m_progressBar->show();
}

void StatusBar::setProgressValue(int value)
{
    // QProgressBar ignores a value outside its minimum-to-maximum range, so showProgress must
    // first set the maximum that covers it.
    m_progressBar->setValue(value);
}

int StatusBar::progressValue() const
{
    return m_progressBar->value();
}

int StatusBar::progressMaximum() const
{
    return m_progressBar->maximum();
}

void StatusBar::hideProgress()
{
    m_progressBar->hide();
}

bool StatusBar::progressShown() const
{
    // isHidden reports only the explicit hide, so this is true after showProgress even before the
    // status bar itself is on screen, where isVisible would give false.
    return !m_progressBar->isHidden();
}

void StatusBar::setActivityText(const QString &text)
{
    m_activityText->setText(text);
}

QString StatusBar::activityText() const
{
    return m_activityText->text();
}

void StatusBar::setCancelLinkShown(bool shown)
{
    m_cancelOverlay->setVisible(shown);
}
