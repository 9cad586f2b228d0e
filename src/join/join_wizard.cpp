#include "join/join_wizard.h"

#include "filelist/file_list.h"
#include "join/join_options.h"
#include "join/join_paths.h"
#include "join/word_join.h"
#include "platform/platform.h"
#include "settings/settings_file.h"
#include "widgets/pictures.h"
#include "widgets/window_look.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QFile>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QSpacerItem>
#include <QVBoxLayout>

#include <climits>

namespace {

// Window positions are given in twips: 15 to a pixel at 96 dots per inch.
int twips(int value)
{
    return qRound(value / 15.0);
}

// The window's size at the usual font, and where its buttons stand: Cancel alone, then Close
// beside Options.
const QSize designSize(twips(5175), 225);
const QSize buttonSize(81, 25);
const int cancelButtonLeft = twips(1980);
const int closeButtonLeft = twips(1313);
constexpr int bodyMargin = 10;
const QString runningLine = QStringLiteral("Your files are being joined...");

QLabel *addLabel(QGridLayout *grid, const QString &name, const QString &text, int row, int column)
{
    auto *label = new QLabel(text);
    label->setObjectName(name);
    grid->addWidget(label, row, column);
    return label;
}

QPushButton *wizardButton(const QString &name, const QString &caption)
{
    auto *button = new QPushButton(caption);
    button->setObjectName(name);
    button->setMinimumSize(buttonSize);
    button->setAutoDefault(false);
    return button;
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
    setFont(ProgramFont(9.75));
    buildControls();
    // The size of old at the usual font, grown to fit larger fonts.
    setFixedSize(sizeHint().expandedTo(designSize));

    m_maximum = m_textJoin ? listedBytes(list) : list.count();
    while (m_maximum / m_barScale > INT_MAX)
        m_barScale *= 2;
    m_progressBar->setRange(0, barMaximum());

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
    QWidget *header = HeaderBand(QStringLiteral("ToolbarJoinFiles"), QStringLiteral("Join Wizard"), runningLine);
    header->setObjectName(QStringLiteral("HeaderBackground"));
    header->findChild<QLabel *>(QStringLiteral("HeaderPicture"))->setObjectName(QStringLiteral("HeaderImage"));
    m_headerSubText = header->findChild<QLabel *>(QStringLiteral("HeaderSubText"));
    m_headerLine = runningLine;

    auto *frame = new QFrame;
    frame->setObjectName(QStringLiteral("Frame"));
    frame->setFrameShape(QFrame::StyledPanel);
    auto *grid = new QGridLayout(frame);
    grid->setContentsMargins(10, 8, 10, 8);
    grid->setHorizontalSpacing(10);
    auto *frameImage = new QLabel;
    frameImage->setObjectName(QStringLiteral("FrameImage"));
    frameImage->setPixmap(picture(QStringLiteral("Quillary"), QSize(32, 32)));
    grid->addWidget(frameImage, 0, 0, 2, 1);
    m_elapsedTime = addLabel(grid, QStringLiteral("ElapsedTime"), QStringLiteral("Elapsed time:"), 0, 1);
    m_elapsedTimeLabel = addLabel(grid, QStringLiteral("ElapsedTimeLabel"), QStringLiteral("00:00:00"), 0, 2);
    QLabel *writtenSize = addLabel(grid, QStringLiteral("WrittenSize"), QStringLiteral("Total written size:"), 1, 1);
    m_writtenSizeLabel = addLabel(grid, QStringLiteral("WrittenSizeLabel"), QStringLiteral("0 KB"), 1, 2);
    // A screen reader hears each value under its caption.
    m_elapsedTimeLabel->setAccessibleDescription(m_elapsedTime->text());
    m_writtenSizeLabel->setAccessibleDescription(writtenSize->text());
    grid->setColumnStretch(2, 1);

    m_progressBar = new QProgressBar;
    m_progressBar->setObjectName(QStringLiteral("ProgressBar"));
    m_progressBar->setTextVisible(false);
    m_progressBar->setAccessibleName(QStringLiteral("Join progress"));

    m_cancelButton = wizardButton(QStringLiteral("CancelButton"), QStringLiteral("&Cancel"));
    connect(m_cancelButton, &QPushButton::clicked, this, &JoinWizard::cancelButtonClicked);
    m_optionsButton = wizardButton(QStringLiteral("OptionsButton"), QStringLiteral("&Options"));
    m_optionsButton->hide();
    connect(m_optionsButton, &QPushButton::clicked, this, &JoinWizard::showOptionsMenu);
    m_buttonsIndent = new QSpacerItem(cancelButtonLeft - bodyMargin, 0, QSizePolicy::Fixed);
    auto *buttons = new QHBoxLayout;
    buttons->addSpacerItem(m_buttonsIndent);
    buttons->addWidget(m_cancelButton);
    buttons->addWidget(m_optionsButton);
    buttons->addStretch();
    // Takes the focus after Cancel, out of sight and out of the Tab order, so that no visible
    // button stays pressed.
    m_ford = new QPushButton(this);
    m_ford->setObjectName(QStringLiteral("Ford"));
    m_ford->setGeometry(-100, -100, 10, 10);
    m_ford->setAutoDefault(false);
    m_ford->setFocusPolicy(Qt::NoFocus);
    // What a screen reader says when the focus lands here.
    m_ford->setAccessibleName(QStringLiteral("Cancelled"));

    auto *body = new QVBoxLayout;
    body->setContentsMargins(bodyMargin, bodyMargin, bodyMargin, bodyMargin);
    body->addWidget(frame);
    body->addWidget(m_progressBar);
    body->addStretch();
    body->addLayout(buttons);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(header);
    layout->addLayout(body, 1);

    m_optionsMenu = new QMenu(this);
    m_optionsMenu->setObjectName(QStringLiteral("OptionsMenu"));
    auto *launchFile = new QAction(QStringLiteral("&Open File"), m_optionsMenu);
    launchFile->setObjectName(QStringLiteral("OptionsLaunchFile"));
    connect(launchFile, &QAction::triggered, this,
            [this] { OpenWithDefaultProgram(this, m_outputPath); });
    // "Open &Folder": the menu's access keys are unique.
    auto *openFolder = new QAction(QStringLiteral("Open &Folder"), m_optionsMenu);
    openFolder->setObjectName(QStringLiteral("OptionsOpenFolder"));
    connect(openFolder, &QAction::triggered, this, [this] { RevealInFileManager(this, m_outputPath); });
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

int JoinWizard::barMaximum() const
{
    return int(qMax<qint64>(1, m_maximum / m_barScale));
}

void JoinWizard::setStartingWordProcessor(bool starting)
{
    m_headerSubText->setText(starting ? QStringLiteral("Starting the word processor\u2026") : m_headerLine);
    // A bar without a range shows that something is going on, not how far it is.
    m_progressBar->setRange(0, starting ? 0 : barMaximum());
    if (!starting)
        setProgressValue(m_value);
}

void JoinWizard::ZetControls()
{
    setStartingWordProcessor(false);
    m_elapsedTimer.stop();
    m_elapsedTime->setText(QStringLiteral("Time taken:"));
    setWindowTitle(QStringLiteral("Join Wizard"));
    m_headerLine = QStringLiteral("You may now close this wizard...");
    m_headerSubText->setText(m_headerLine);
    m_cancelButton->setText(QStringLiteral("&Close"));
    m_buttonsIndent->changeSize(closeButtonLeft - bodyMargin, 0, QSizePolicy::Fixed);
    m_optionsButton->show();
    layout()->invalidate();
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
        scriptInterpreterPath(), {m_plan->scriptPath(), m_plan->reportPath()}, m_plan->folder.path());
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
    const QFileInfo output(m_outputPath);
    const bool outputExists = output.exists();
    const qint64 length = outputExists ? output.size() : -1;
    if (length == m_lastOutputLength && m_lastOutputLength >= 0)
        return;
    m_lastOutputLength = length;
    if (outputExists && length <= m_maximum)
        setProgressValue(length);
    setCaption(joinWizardCaption(m_value, m_maximum));
    if (outputExists)
        setWrittenSizeText(FileList::sizeCellText(length));
}

void JoinWizard::finishTextJoin()
{
    // Waiting for the interpreter below delivers its end, which leads here again.
    if (m_textEnding)
        return;
    m_textEnding = true;
    m_timer.stop();
    const QString failure = m_cancelled ? QString() : interpreterFailure();
    if (m_cancelled) {
        setWrittenSizeText(QStringLiteral("[Cancelled]"));
        setOptionsEnabled(false);
    } else if (!failure.isEmpty()) {
        // A partial output is no output: nothing is left that could pass for the joined files.
        // An interpreter that never started has touched nothing.
        if (m_interpreter)
            QFile::remove(m_outputPath);
        setWrittenSizeText(QStringLiteral("0 KB"));
        setOptionsEnabled(false);
    } else {
        setProgressValue(m_maximum);
        setWrittenSizeText(FileList::sizeCellText(QFileInfo(m_outputPath).size()));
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
    // The output goes only once nothing can write to it any more.
    stopInterpreter(true);
    const bool removed = !QFileInfo::exists(m_outputPath) || QFile::remove(m_outputPath);
    finishTextJoin();
    m_ford->setFocus();
    if (!removed)
        Platform::instance().showMessage(
            this, QStringLiteral("The partial output file could not be removed:\r%1").arg(m_outputPath),
            MessageIcon::Exclamation);
}

void JoinWizard::showOptionsMenu()
{
    Platform::instance().popupMenu(m_optionsMenu, m_optionsButton->mapToGlobal(QPoint(0, 0)));
}
