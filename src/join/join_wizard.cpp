#include "join/join_wizard.h"

#include "filelist/file_list.h"
#include "platform/platform.h"
#include "widgets/pictures.h"

#include <QCloseEvent>
#include <QFrame>
#include <QLabel>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>

#include <climits>

namespace {

// Window positions are given in twips: 15 to a pixel at 96 dots per inch.
int twips(int value)
{
    return qRound(value / 15.0);
}

const QRect cancelButtonAtStart(twips(1980), 190, 81, 25);
const int closeButtonLeft = twips(1313);
const QRect optionsButtonPlace(closeButtonLeft + 89, 190, 81, 25);

QLabel *addLabel(QWidget *parent, const QString &name, const QString &text, const QRect &place)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setGeometry(place);
    return label;
}

// The list's total size in bytes as its size label shows it ("1,234 KB").
qint64 listedBytes(const FileList &list)
{
    QString kilobytes = list.sizeText();
    kilobytes.remove(QStringLiteral(" KB"));
    bool ok = false;
    const qint64 value = FileList::listLocale().toLongLong(kilobytes.trimmed(), &ok);
    return ok ? value * 1024 : 0;
}

} // namespace

JoinWizard::JoinWizard(QWidget *parent, const FileList &list, std::unique_ptr<JoinEngine> engine)
    // A title and nothing else in the frame: no system menu, no minimise, maximise or close.
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
    , m_engine(std::move(engine))
    , m_outputPath(m_engine->outputPath())
    , m_textJoin(m_engine->isTextJoin())
{
    m_engine->setMessageOwner(this);
    setObjectName(QStringLiteral("JoinWizard"));
    setWindowTitle(QStringLiteral("Join Wizard"));
    setModal(true);
    QFont font(QStringLiteral("Verdana"));
    font.setPointSizeF(9.75);
    setFont(font);
    setFixedSize(twips(5175), 225);
    buildControls();

    m_maximum = m_textJoin ? listedBytes(list) : list.count();
    while (m_maximum / m_barScale > INT_MAX)
        m_barScale *= 2;
    m_progressBar->setRange(0, int(qMax<qint64>(1, m_maximum / m_barScale)));

    m_elapsedTimer.setObjectName(QStringLiteral("ElapsedTimer"));
    m_elapsedTimer.setInterval(1000);
    connect(&m_elapsedTimer, &QTimer::timeout, this, &JoinWizard::elapsedTimerTick);
    m_elapsedTimer.start();
}

// The engine, and with it a join still running, ends first: nothing reports to a half-gone window.
JoinWizard::~JoinWizard() = default;

void JoinWizard::buildControls()
{
    auto *headerBackground = addLabel(this, QStringLiteral("HeaderBackground"), QString(), QRect(0, 0, width(), 60));
    headerBackground->setAutoFillBackground(true);
    headerBackground->setStyleSheet(QStringLiteral("background: white"));
    auto *headerImage = addLabel(this, QStringLiteral("HeaderImage"), QString(), QRect(10, 10, 40, 40));
    headerImage->setPixmap(picture(QStringLiteral("ToolbarJoinFiles"), QSize(40, 40)));
    auto *headerText = addLabel(this, QStringLiteral("HeaderText"), QStringLiteral("Join Wizard"), QRect(60, 10, 270, 20));
    QFont bold = headerText->font();
    bold.setBold(true);
    headerText->setFont(bold);
    m_headerSubText = addLabel(this, QStringLiteral("HeaderSubText"), QStringLiteral("Your files are being joined..."),
                               QRect(60, 32, 270, 20));

    auto *frame = new QFrame(this);
    frame->setObjectName(QStringLiteral("Frame"));
    frame->setFrameShape(QFrame::StyledPanel);
    frame->setGeometry(10, 70, width() - 20, 70);
    auto *frameImage = addLabel(frame, QStringLiteral("FrameImage"), QString(), QRect(10, 19, 32, 32));
    frameImage->setPixmap(picture(QStringLiteral("Quillary"), QSize(32, 32)));
    m_elapsedTime = addLabel(frame, QStringLiteral("ElapsedTime"), QStringLiteral("Elapsed time:"), QRect(52, 12, 130, 20));
    m_elapsedTimeLabel = addLabel(frame, QStringLiteral("ElapsedTimeLabel"), QStringLiteral("00:00:00"),
                                  QRect(185, 12, 130, 20));
    addLabel(frame, QStringLiteral("WrittenSize"), QStringLiteral("Total written size:"), QRect(52, 38, 130, 20));
    m_writtenSizeLabel = addLabel(frame, QStringLiteral("WrittenSizeLabel"), QStringLiteral("0 KB"), QRect(185, 38, 130, 20));

    m_progressBar = new QProgressBar(this);
    m_progressBar->setObjectName(QStringLiteral("ProgressBar"));
    m_progressBar->setTextVisible(false);
    m_progressBar->setGeometry(10, 152, width() - 20, 20);

    m_cancelButton = new QPushButton(QStringLiteral("&Cancel"), this);
    m_cancelButton->setObjectName(QStringLiteral("CancelButton"));
    m_cancelButton->setGeometry(cancelButtonAtStart);
    m_cancelButton->setAutoDefault(false);
    connect(m_cancelButton, &QPushButton::clicked, this, &JoinWizard::cancelButtonClicked);
    m_optionsButton = new QPushButton(QStringLiteral("&Options"), this);
    m_optionsButton->setObjectName(QStringLiteral("OptionsButton"));
    m_optionsButton->setGeometry(optionsButtonPlace);
    m_optionsButton->setAutoDefault(false);
    m_optionsButton->hide();
    connect(m_optionsButton, &QPushButton::clicked, this, &JoinWizard::showOptionsMenu);
    // Takes the focus after Cancel, out of sight, so that no visible button stays pressed.
    m_ford = new QPushButton(this);
    m_ford->setObjectName(QStringLiteral("Ford"));
    m_ford->setGeometry(-100, -100, 10, 10);
    m_ford->setAutoDefault(false);

    m_optionsMenu = new QMenu(this);
    m_optionsMenu->setObjectName(QStringLiteral("OptionsMenu"));
    auto *launchFile = new QAction(QStringLiteral("&Open File"), m_optionsMenu);
    launchFile->setObjectName(QStringLiteral("OptionsLaunchFile"));
    connect(launchFile, &QAction::triggered, this,
            [this] { Platform::instance().openWithDefaultProgram(m_outputPath); });
    auto *openFolder = new QAction(QStringLiteral("&Open Folder"), m_optionsMenu);
    openFolder->setObjectName(QStringLiteral("OptionsOpenFolder"));
    connect(openFolder, &QAction::triggered, this, [this] { Platform::instance().revealInFileManager(m_outputPath); });
    m_optionsMenu->addAction(launchFile);
    m_optionsMenu->addAction(openFolder);
}

void JoinWizard::setProgressValue(qint64 value)
{
    m_value = value;
    m_progressBar->setValue(value >= m_maximum ? m_progressBar->maximum() : int(value / m_barScale));
}

void JoinWizard::ZetControls()
{
    m_elapsedTimer.stop();
    m_elapsedTime->setText(QStringLiteral("Time taken:"));
    setWindowTitle(QStringLiteral("Join Wizard"));
    m_headerSubText->setText(QStringLiteral("You may now close this wizard..."));
    m_cancelButton->setText(QStringLiteral("&Close"));
    m_cancelButton->move(closeButtonLeft, m_cancelButton->y());
    m_optionsButton->show();
    m_finished = true;
}


void JoinWizard::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (!m_activated) {
        m_activated = true;
        if (const QScreen *shown = screen())
            move(shown->availableGeometry().center() - rect().center());
        // Starts once the window is up, from the event loop of its modal show.
        QTimer::singleShot(0, this, &JoinWizard::activate);
    }
}

void JoinWizard::closeEvent(QCloseEvent *event)
{
    if (m_finished)
        QDialog::closeEvent(event);
    else
        event->ignore();
}

void JoinWizard::reject()
{
    if (m_finished)
        QDialog::reject();
}

void JoinWizard::activate()
{
    m_engine->start(*this);
}

void JoinWizard::progressed(const JoinProgress &progress)
{
    if (m_textJoin) {
        if (progress.bytesWritten >= 0 && progress.bytesWritten <= m_maximum)
            setProgressValue(progress.bytesWritten);
    } else {
        setProgressValue(progress.filesDone);
    }
    setWindowTitle(joinWizardCaption(m_value, m_maximum));
    if (!progress.writtenSizeText.isEmpty())
        m_writtenSizeLabel->setText(progress.writtenSizeText);
}

void JoinWizard::finished(JoinOutcome outcome)
{
    switch (outcome) {
    case JoinOutcome::Joined:
        if (m_textJoin)
            setProgressValue(m_maximum);
        break;
    case JoinOutcome::Cancelled:
        m_writtenSizeLabel->setText(QStringLiteral("[Cancelled]"));
        m_optionsButton->setEnabled(false);
        break;
    case JoinOutcome::Failed:
        // The WORD join's error path tells the user and keeps the figures; a TEXT join's output
        // never took the output's name.
        if (m_textJoin) {
            m_writtenSizeLabel->setText(QStringLiteral("0 KB"));
            m_optionsButton->setEnabled(false);
        }
        break;
    }
    ZetControls();
}

void JoinWizard::elapsedTimerTick()
{
    ++m_elapsedSeconds;
    m_elapsedTimeLabel->setText(elapsedTimeText(m_elapsedSeconds));
}

void JoinWizard::cancelButtonClicked()
{
    if (m_finished) {
        accept();
        return;
    }
    if (m_textJoin && !m_engine->cancelRequested())
        setWindowTitle(QStringLiteral("Join Wizard (Cancelling...)"));
    m_engine->cancel();
    m_ford->setFocus();
}

void JoinWizard::showOptionsMenu()
{
    Platform::instance().popupMenu(m_optionsMenu, m_optionsButton->mapToGlobal(QPoint(0, 0)));
}
