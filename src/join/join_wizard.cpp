#include "join/join_wizard.h"

#include "filelist/file_list.h"
#include "join/join_options.h"
#include "join/join_paths.h"
#include "join/word_join.h"
#include "platform/platform.h"
#include "settings/settings_file.h"
#include "widgets/pictures.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QFile>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QFrame>
#include <QLabel>
#include <QMenu>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>

#include <climits>
#include <limits>

#include <unistd.h>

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

// How long a cancelled interpreter may take to end before it is killed, and how long the
// wizard then waits for it.
constexpr int terminateGraceMs = 1000;
constexpr int killWaitMs = 10000;
// How long an interpreter that has removed its marker may take to exit.
constexpr int endWaitMs = 5000;

// The first line of the interpreter's report, or an empty text.
QString firstReportedFailure(const QString &reportPath)
{
    QFile report(reportPath);
    if (!report.open(QIODevice::ReadOnly))
        return {};
    return QString::fromLocal8Bit(report.readLine()).trimmed();
}

} // namespace

JoinWizard::JoinWizard(QWidget *parent, const FileList &list, const QString &outputPath,
                       std::optional<JoinPlan> textPlan)
    // A title and nothing else in the frame: no system menu, no minimise, maximise or close.
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
    , m_list(list)
    , m_outputPath(outputPath)
    , m_plan(std::move(textPlan))
    , m_markerFolder(m_plan ? m_plan->markerFolder() : QString())
    , m_textJoin(list.listType() == QLatin1String("TEXT"))
{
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

    m_timer.setObjectName(QStringLiteral("Timer"));
    m_timer.setInterval(10);
    connect(&m_timer, &QTimer::timeout, this, &JoinWizard::timerTick);
    m_elapsedTimer.setObjectName(QStringLiteral("ElapsedTimer"));
    m_elapsedTimer.setInterval(1000);
    connect(&m_elapsedTimer, &QTimer::timeout, this, &JoinWizard::elapsedTimerTick);
    m_elapsedTimer.start();
}

JoinWizard::~JoinWizard()
{
    if (m_interpreter)
        m_interpreter->disconnect(this);
    stopInterpreter(false);
    removeJoinFolder();
}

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

void JoinWizard::setCaption(const QString &caption)
{
    setWindowTitle(caption);
}

QString JoinWizard::writtenSizeText() const
{
    return m_writtenSizeLabel->text();
}

void JoinWizard::setWrittenSizeText(const QString &text)
{
    m_writtenSizeLabel->setText(text);
}

void JoinWizard::setOptionsEnabled(bool enabled)
{
    m_optionsButton->setEnabled(enabled);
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

QString JoinWizard::elapsedText(qint64 seconds)
{
    return QStringLiteral("%1:%2:%3")
        .arg(seconds / 3600, 2, 10, QLatin1Char('0'))
        .arg(seconds / 60 % 60, 2, 10, QLatin1Char('0'))
        .arg(seconds % 60, 2, 10, QLatin1Char('0'));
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
    if (m_textJoin)
        startTextJoin();
    else
        runWordJoin();
}

void JoinWizard::startTextJoin()
{
    if (!m_plan) {
        finishTextJoin();
        return;
    }
    m_interpreter = Platform::instance().startChildProcess(
        scriptInterpreterPath(), {m_plan->scriptPath(), m_plan->reportPath(), m_plan->progressPath()},
        m_plan->folder.path());
    if (!m_interpreter) {
        finishTextJoin();
        return;
    }
    // An interpreter that ends without removing the marker (it failed, or was killed) ends the
    // join as well.
    connect(m_interpreter.get(), &QProcess::finished, this, [this] {
        if (!m_cancelled)
            finishTextJoin();
    });
    m_timer.start();
}

// The WORD join runs here, inside the window, and ends by calling ZetControls.
void JoinWizard::runWordJoin()
{
    JoinWordList(*this, m_list, JoinEditingOptions);
}

void JoinWizard::timerTick()
{
    if (!QFileInfo(m_markerFolder).isDir()) {
        finishTextJoin();
        return;
    }
    const qint64 copied = copiedSoFar();
    if (copied == m_lastCopied && m_lastCopied >= 0)
        return;
    m_lastCopied = copied;
    if (copied >= 0 && copied <= m_maximum)
        setProgressValue(copied);
    setCaption(joinWizardCaption(m_value, m_maximum));
    if (copied >= 0)
        setWrittenSizeText(FileList::sizeCellText(copied));
}

qint64 JoinWizard::copiedSoFar()
{
    if (!m_progress.isOpen()) {
        m_progress.setFileName(m_plan->progressPath());
        if (!m_progress.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
            return -1;
    }
    quint64 copied = 0;
    const bool read = ::pread(m_progress.handle(), &copied, sizeof copied, 0) == ssize_t(sizeof copied);
    return read && copied <= quint64(std::numeric_limits<qint64>::max()) ? qint64(copied) : -1;
}

void JoinWizard::finishTextJoin()
{
    // Waiting for the interpreter below delivers its end, which leads here again.
    if (m_textEnding)
        return;
    m_textEnding = true;
    m_timer.stop();
    const QString failure = m_cancelled ? QString() : interpreterFailure();
    // The interpreter puts the output in place only once every copy has succeeded: a cancelled
    // or failed join has left the previous file (or none) under the output's name.
    if (m_cancelled) {
        setWrittenSizeText(QStringLiteral("[Cancelled]"));
        setOptionsEnabled(false);
    } else if (!failure.isEmpty()) {
        setWrittenSizeText(QStringLiteral("0 KB"));
        setOptionsEnabled(false);
    } else {
        setProgressValue(m_maximum);
        setWrittenSizeText(FileList::sizeCellText(qMax<qint64>(0, copiedSoFar())));
    }
    removeJoinFolder();
    ZetControls();
    if (!failure.isEmpty())
        Platform::instance().showMessage(this, QStringLiteral("Unable to join; ") + failure, MessageIcon::Exclamation);
}

QString JoinWizard::interpreterFailure()
{
    if (!m_interpreter)
        return QStringLiteral("the join script could not be started.");
    if (!m_interpreter->waitForFinished(endWaitMs) && m_interpreter->state() != QProcess::NotRunning) {
        stopInterpreter(false);
        return QStringLiteral("the join script did not end.");
    }
    if (m_interpreter->exitStatus() != QProcess::NormalExit)
        return QStringLiteral("the join script stopped unexpectedly.");
    if (m_interpreter->exitCode() == 0 && !QFileInfo::exists(m_markerFolder))
        return {};
    const QString reported = firstReportedFailure(m_plan->reportPath());
    if (!reported.isEmpty())
        return reported;
    return QStringLiteral("the join script ended with exit code %1.").arg(m_interpreter->exitCode());
}

void JoinWizard::stopInterpreter(bool keepResponding)
{
    if (!m_interpreter || m_interpreter->state() == QProcess::NotRunning)
        return;
    m_interpreter->terminate();
    QElapsedTimer clock;
    clock.start();
    while (!m_interpreter->waitForFinished(20) && m_interpreter->state() != QProcess::NotRunning
           && clock.elapsed() < terminateGraceMs) {
        if (keepResponding)
            QCoreApplication::processEvents();
    }
    if (m_interpreter->state() != QProcess::NotRunning) {
        m_interpreter->kill();
        m_interpreter->waitForFinished(killWaitMs);
    }
}

void JoinWizard::removeJoinFolder()
{
    if (m_plan && !m_folderRemoved)
        m_plan->removeFolder();
    m_folderRemoved = true;
}

void JoinWizard::elapsedTimerTick()
{
    ++m_elapsedSeconds;
    m_elapsedTimeLabel->setText(elapsedText(m_elapsedSeconds));
}

void JoinWizard::cancelButtonClicked()
{
    if (m_finished) {
        accept();
        return;
    }
    if (!m_textJoin) {
        m_cancelled = true;
        m_ford->setFocus();
        return;
    }
    cancelTextJoin();
}

void JoinWizard::cancelTextJoin()
{
    if (m_cancelled)
        return;
    m_cancelled = true;
    m_timer.stop();
    setWindowTitle(QStringLiteral("Join Wizard (Cancelling...)"));
    stopInterpreter(true);
    finishTextJoin();
    m_ford->setFocus();
}

void JoinWizard::showOptionsMenu()
{
    Platform::instance().popupMenu(m_optionsMenu, m_optionsButton->mapToGlobal(QPoint(0, 0)));
}
