#include "join/join_wizard.h"

#include "filelist/file_list.h"
#include "filelist/list_cells.h"
#include "filelist/size_text.h"
#include "platform/platform.h"
#include "widgets/link_label.h"
#include "widgets/pictures.h"
#include "widgets/window_look.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QFileInfo>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

#include <climits>
#include <initializer_list>
#include <utility>

namespace {

// The window's width and its buttons' size at the desktop's usual font; larger fonts make them grow.
constexpr int designedWidth = 345;
constexpr QSize buttonSize(81, 25);
// A join that took at least this long is told on the desktop when it ends in the background.
constexpr qint64 noticedJoinSeconds = 5;

QLabel *addLabel(QGridLayout *grid, const QString &name, const QString &text, int row, int column)
{
    auto *label = new QLabel(text);
    label->setObjectName(name);
    grid->addWidget(label, row, column);
    return label;
}

QPushButton *addButton(QHBoxLayout *row, const QString &name, const QString &caption)
{
    auto *button = new QPushButton(caption);
    button->setObjectName(name);
    button->setMinimumSize(buttonSize);
    button->setAutoDefault(false);
    row->addWidget(button);
    return button;
}

// "a.docx, b.odt": the names of the files, in order.
QString fileNames(const QStringList &paths)
{
    QStringList names;
    for (const QString &path : paths)
        names << FileNameOfPath(path);
    return names.join(QStringLiteral(", "));
}

// The list's total size in bytes as its size label shows it ("1,234 KB").
qint64 listedBytes(const FileList &list)
{
    const std::optional<double> kilobytes = KilobytesInText(list.sizeText());
    return kilobytes ? qint64(*kilobytes) * 1024 : 0;
}

// The written size the wizard shows, or an empty text when it has not changed.
QString writtenSizeText(const JoinProgress &progress)
{
    if (progress.bytesWritten >= 0)
        return SizeCellText(progress.bytesWritten);
    if (progress.listedKilobytesDone >= 0)
        return KilobytesText(progress.listedKilobytesDone, ZeroKilobytes::Digit);
    return {};
}

} // namespace

JoinWizard::JoinWizard(QWidget *parent, const FileList &list, std::unique_ptr<JoinEngine> engine)
    // A title and nothing else in the frame: no system menu, no minimise, maximise or close.
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
    , m_engine(std::move(engine))
    , m_outputPath(m_engine->outputPath())
    , m_textJoin(m_engine->isTextJoin())
    , m_fileCount(list.count())
{
    m_engine->setMessageOwner(this);
    setObjectName(QStringLiteral("JoinWizard"));
    setWindowTitle(QStringLiteral("Join Wizard"));
    setModal(true);
    setFont(ProgramFont(9.75));
    buildControls();

    m_maximum = m_textJoin ? listedBytes(list) : list.count();
    while (m_maximum / m_barScale > INT_MAX)
        m_barScale *= 2;
    m_progressBar->setRange(0, barMaximum());

    m_elapsedTimer->setObjectName(QStringLiteral("ElapsedTimer"));
    m_elapsedTimer->setInterval(1000);
    connect(m_elapsedTimer, &QTimer::timeout, this, &JoinWizard::elapsedTimerTick);
    m_elapsedTimer->start();
}

// The engine, and with it a join still running, ends first: nothing reports to a half-gone window.
JoinWizard::~JoinWizard() = default;

void JoinWizard::buildControls()
{
    // The band runs from edge to edge; the controls below keep the usual margins.
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    outer->setSizeConstraint(QLayout::SetFixedSize);
    QWidget *band = HeaderBand(QStringLiteral("ToolbarJoinFiles"), QStringLiteral("Join Wizard"),
                               QStringLiteral("Your files are being joined..."), BandPicture::Left);
    band->setObjectName(QStringLiteral("HeaderBackground"));
    band->findChild<QLabel *>(QStringLiteral("HeaderPicture"))->setObjectName(QStringLiteral("HeaderImage"));
    band->setMinimumHeight(60);
    m_headerSubText = band->findChild<QLabel *>(QStringLiteral("HeaderSubText"));
    m_headerSubText->setFont(font());
    m_headerSubText->setIndent(0);
    // A failure's reason names a document, which may take more than a line.
    m_headerSubText->setWordWrap(true);
    outer->addWidget(band);
    auto *body = new QVBoxLayout;
    body->setContentsMargins(10, 10, 10, 10);
    body->setSpacing(12);
    outer->addLayout(body);

    auto *frame = new QFrame;
    frame->setObjectName(QStringLiteral("Frame"));
    frame->setFrameShape(QFrame::StyledPanel);
    auto *grid = new QGridLayout(frame);
    grid->setContentsMargins(10, 10, 10, 10);
    grid->setHorizontalSpacing(10);
    auto *frameImage = new QLabel;
    frameImage->setObjectName(QStringLiteral("FrameImage"));
    frameImage->setPixmap(picture(QStringLiteral("Quillary"), QSize(32, 32)));
    grid->addWidget(frameImage, 0, 0, 2, 1);
    m_elapsedTime = addLabel(grid, QStringLiteral("ElapsedTime"), QStringLiteral("Elapsed time:"), 0, 1);
    m_elapsedTimeLabel = addLabel(grid, QStringLiteral("ElapsedTimeLabel"), QStringLiteral("00:00:00"), 0, 2);
    addLabel(grid, QStringLiteral("WrittenSize"), QStringLiteral("Total written size:"), 1, 1);
    m_writtenSizeLabel = addLabel(grid, QStringLiteral("WrittenSizeLabel"), QStringLiteral("0 KB"), 1, 2);
    // Beside the kilobytes, once written: the size in the unit a person reads at a glance.
    m_readableSizeLabel = addLabel(grid, QStringLiteral("ReadableSizeLabel"), QString(), 1, 3);
    m_filesJoinedCaption = addLabel(grid, QStringLiteral("FilesJoined"), QStringLiteral("Files joined:"), 2, 1);
    m_filesJoinedLabel = addLabel(grid, QStringLiteral("FilesJoinedLabel"), QString(), 2, 2);
    m_outputCaption = addLabel(grid, QStringLiteral("OutputFile"), QStringLiteral("Output:"), 3, 1);
    m_outputLink = new LinkLabel(FileNameOfPath(m_outputPath));
    m_outputLink->setObjectName(QStringLiteral("OutputFileLink"));
    m_outputLink->setToolTip(m_outputPath);
    m_outputLink->setAccessibleName(QStringLiteral("Open %1").arg(FileNameOfPath(m_outputPath)));
    connect(m_outputLink, &LinkLabel::clicked, this, [this] { OpenWithDefaultProgram(this, m_outputPath); });
    grid->addWidget(m_outputLink, 3, 2, 1, 2, Qt::AlignLeft);
    for (QWidget *finishedOnly : std::initializer_list<QWidget *>{m_filesJoinedCaption, m_filesJoinedLabel,
                                                                  m_outputCaption, m_outputLink})
        finishedOnly->hide();
    grid->setColumnStretch(3, 1);
    body->addWidget(frame);

    m_progressBar = new QProgressBar;
    m_progressBar->setObjectName(QStringLiteral("ProgressBar"));
    m_progressBar->setAccessibleName(QStringLiteral("Join progress"));
    m_progressBar->setTextVisible(false);
    m_progressBar->setFixedHeight(20);
    m_progressBar->setMinimumWidth(designedWidth - body->contentsMargins().left() - body->contentsMargins().right());
    body->addWidget(m_progressBar);

    // Cancel stands alone in the middle; when the join ends, Close and Options share the middle.
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    m_cancelButton = addButton(buttons, QStringLiteral("CancelButton"), QStringLiteral("&Cancel"));
    // The written output's own buttons, in sight once it is there.
    m_openButtons = new QWidget;
    m_openButtons->setObjectName(QStringLiteral("OpenButtons"));
    auto *openRow = new QHBoxLayout(m_openButtons);
    openRow->setContentsMargins(0, 0, 0, 0);
    connect(addButton(openRow, QStringLiteral("OpenFileButton"), QStringLiteral("Open &File")), &QPushButton::clicked,
            this, [this] { OpenWithDefaultProgram(this, m_outputPath); });
    connect(addButton(openRow, QStringLiteral("OpenFolderButton"), QStringLiteral("Open Fol&der")),
            &QPushButton::clicked, this, [this] { RevealInFileManager(this, m_outputPath); });
    m_openButtons->hide();
    connect(m_cancelButton, &QPushButton::clicked, this, &JoinWizard::cancelButtonClicked);
    m_optionsButton = addButton(buttons, QStringLiteral("OptionsButton"), QStringLiteral("&Options"));
    m_optionsButton->hide();
    connect(m_optionsButton, &QPushButton::clicked, this, &JoinWizard::showOptionsMenu);
    buttons->addStretch();
    body->addWidget(m_openButtons, 0, Qt::AlignHCenter);
    body->addLayout(buttons);

    // Takes the focus after Cancel, out of sight, so that no visible button stays pressed.
    m_ford = new QPushButton(this);
    m_ford->setObjectName(QStringLiteral("Ford"));
    m_ford->setGeometry(-100, -100, 10, 10);
    m_ford->setAutoDefault(false);
    // Out of the Tab order; what a screen reader says when the focus lands here.
    m_ford->setFocusPolicy(Qt::NoFocus);
    m_ford->setAccessibleName(QStringLiteral("Cancelled"));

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

void JoinWizard::ZetControls()
{
    showStartingWordProcessor(false);
    m_elapsedTimer->stop();
    m_elapsedTime->setText(QStringLiteral("Time taken:"));
    setWindowTitle(QStringLiteral("Join Wizard"));
    m_headerSubText->setText(QStringLiteral("You may now close this wizard..."));
    m_cancelButton->setText(QStringLiteral("&Close"));
    m_optionsButton->show();
    m_finished = true;
}


QString JoinWizard::prepare()
{
    return m_engine->prepare(*this);
}

int JoinWizard::run()
{
    // Shown already when it made the edited copies: it starts the join from its modal loop.
    if (isVisible() && !m_activated) {
        m_activated = true;
        QTimer::singleShot(0, this, &JoinWizard::activate);
    }
    return exec();
}

void JoinWizard::centreOnScreen()
{
    if (std::exchange(m_centred, true))
        return;
    if (const QScreen *shown = screen())
        move(shown->availableGeometry().center() - rect().center());
}

void JoinWizard::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    centreOnScreen();
    if (!m_activated && !m_copying) {
        m_activated = true;
        // Starts once the window is up, from the event loop of its modal show.
        QTimer::singleShot(0, this, &JoinWizard::activate);
    }
}

bool JoinWizard::copying(int row, int rows)
{
    if (row == 1) {
        m_copying = true;
        m_headerSubText->setText(QStringLiteral("Editing Files\u2026"));
        m_progressBar->setRange(0, rows);
        show();
    }
    m_progressBar->setValue(row - 1);
    // Cancel and Escape are heard between two copies.
    QCoreApplication::processEvents();
    return !m_engine->cancelRequested();
}

void JoinWizard::copiesDone()
{
    if (!std::exchange(m_copying, false))
        return;
    m_headerSubText->setText(QStringLiteral("Your files are being joined..."));
    m_progressBar->setRange(0, barMaximum());
    m_progressBar->setValue(0);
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
    else if (m_copying)
        cancelButtonClicked();
}

void JoinWizard::activate()
{
    m_engine->start(*this);
}

int JoinWizard::barMaximum() const
{
    return int(qMax<qint64>(1, m_maximum / m_barScale));
}

void JoinWizard::showStartingWordProcessor(bool starting)
{
    if (starting == m_startingShown)
        return;
    m_startingShown = starting;
    m_headerSubText->setText(starting ? QStringLiteral("Starting the word processor\u2026")
                                      : QStringLiteral("Your files are being joined..."));
    // A bar without a range shows that something is going on, not how far it is.
    m_progressBar->setRange(0, starting ? 0 : barMaximum());
}

void JoinWizard::progressed(const JoinProgress &progress)
{
    // The end, with the reason, follows.
    if (progress.failed)
        return;
    showStartingWordProcessor(progress.startingWordProcessor);
    if (progress.startingWordProcessor)
        return;
    if (m_textJoin) {
        if (progress.bytesWritten >= 0 && progress.bytesWritten <= m_maximum)
            setProgressValue(progress.bytesWritten);
    } else {
        setProgressValue(progress.filesDone);
    }
    setWindowTitle(joinWizardCaption(m_value, m_maximum));
    if (const QString written = writtenSizeText(progress); !written.isEmpty())
        m_writtenSizeLabel->setText(written);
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
        // A failed join leaves no output under its name: nothing was written, nothing to open.
        m_writtenSizeLabel->setText(QStringLiteral("0 KB"));
        m_optionsButton->setEnabled(false);
        break;
    }
    ZetControls();
    if (outcome == JoinOutcome::Failed)
        showFailed(m_engine->failure());
    else if (outcome == JoinOutcome::Joined && !m_engine->leftOut().isEmpty())
        m_headerSubText->setText(QStringLiteral("Joined without %1. You may now close this wizard...")
                                     .arg(fileNames(m_engine->leftOut())));
    if (outcome == JoinOutcome::Joined)
        showWritten();
    notifyWhenInBackground(outcome);
}

void JoinWizard::showWritten()
{
    m_readableSizeLabel->setText(QStringLiteral("(%1)").arg(ReadableSizeText(QFileInfo(m_outputPath).size())));
    m_filesJoinedLabel->setText(QString::number(m_fileCount - m_engine->leftOut().size()));
    for (QWidget *finishedOnly : std::initializer_list<QWidget *>{m_filesJoinedCaption, m_filesJoinedLabel,
                                                                  m_outputCaption, m_outputLink, m_openButtons})
        finishedOnly->show();
}

// Whoever waited on a long join elsewhere hears how it ended; a cancel was theirs to see.
void JoinWizard::notifyWhenInBackground(JoinOutcome outcome)
{
    if (outcome == JoinOutcome::Cancelled || m_elapsedSeconds < noticedJoinSeconds || isActiveWindow())
        return;
    const QString name = FileNameOfPath(m_outputPath);
    if (outcome == JoinOutcome::Joined)
        Platform::instance().notifyDesktop(QStringLiteral("Join finished"),
                                           QStringLiteral("%1 files joined into %2 (%3).")
                                               .arg(m_filesJoinedLabel->text(), name,
                                                    ReadableSizeText(QFileInfo(m_outputPath).size())));
    else
        Platform::instance().notifyDesktop(QStringLiteral("Join failed"), m_headerSubText->text());
}

void JoinWizard::showFailed(const QString &reason)
{
    setWindowTitle(QStringLiteral("Join Wizard (Failed)"));
    m_headerSubText->setText(reason.isEmpty() ? QStringLiteral("The join failed.")
                                              : QStringLiteral("The join failed: %1").arg(reason));
    m_optionsButton->hide();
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
