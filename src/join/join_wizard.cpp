#include "join/join_wizard.h"

#include "app/pictures.h"
#include "filelist/file_list.h"
#include "join/join_options.h"
#include "join/join_paths.h"
#include "join/word_join.h"
#include "platform/platform.h"
#include "settings/settings_file.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QFrame>
#include <QLabel>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QThread>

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

void deleteFilesIn(const QString &folder)
{
    QDir dir(folder);
    for (const QString &name : dir.entryList(QDir::Files | QDir::Hidden | QDir::System))
        dir.remove(name);
}

} // namespace

JoinWizard::JoinWizard(QWidget *parent, const FileList &list, const QString &outputPath, bool removeCopiesAtEnd)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
    , m_list(list)
    , m_outputPath(outputPath)
    , m_markerFolder(markerFolderPath())
    , m_scriptPath(joinScriptPath())
    , m_copiesFolder(copiesFolderPath())
    , m_textJoin(list.listType() == QLatin1String("TEXT"))
    , m_removeCopiesAtEnd(removeCopiesAtEnd)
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
    if (Platform::instance().startDetached(scriptInterpreterPath(), {m_scriptPath}, ProgramFolder())) {
        m_timer.start();
        return;
    }
    // Nothing will remove the marker: end the join here rather than wait for ever.
    QDir().rmdir(m_markerFolder);
    finishTextJoin();
    setOptionsEnabled(false);
    Platform::instance().showMessage(this, QStringLiteral("Unable to join; the join script could not be started."),
                                     MessageIcon::Error);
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
    m_timer.stop();
    setProgressValue(m_maximum);
    QFile::remove(m_scriptPath);
    QDir().rmdir(m_markerFolder);
    if (m_removeCopiesAtEnd)
        deleteFilesIn(m_copiesFolder);
    if (m_cancelled) {
        setWrittenSizeText(QStringLiteral("[Cancelled]"));
        setOptionsEnabled(false);
    }
    ZetControls();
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
    m_timer.stop();
    // With the script gone the interpreter stops after the command in hand.
    QFile::remove(m_scriptPath);
    QDir().rmdir(m_markerFolder);
    m_cancelled = true;
    if (!deletePartialOutput()) {
        finishTextJoin();
        Platform::instance().showMessage(
            this, QStringLiteral("The partial output file could not be removed:\r%1").arg(m_outputPath),
            MessageIcon::Exclamation);
        return;
    }
    m_timer.start();
    m_ford->setFocus();
}

bool JoinWizard::deletePartialOutput()
{
    QElapsedTimer clock;
    clock.start();
    while (QFileInfo::exists(m_outputPath)) {
        setWindowTitle(QStringLiteral("Join Wizard (Cancelling...)"));
        if (QFile::remove(m_outputPath))
            return true;
        if (clock.elapsed() >= m_cancelDeletionTimeout)
            return false;
        QCoreApplication::processEvents();
        QThread::msleep(10);
    }
    return true;
}

void JoinWizard::showOptionsMenu()
{
    Platform::instance().popupMenu(m_optionsMenu, m_optionsButton->mapToGlobal(QPoint(0, 0)));
}
