#pragma once

#include "join/edited_copies.h"
#include "join/join_engine.h"

#include <QDialog>
#include <QTimer>

#include <memory>

class FileList;
class LinkLabel;
class QLabel;
class QMenu;
class QProgressBar;
class QPushButton;

// The modal window a join runs in: it shows the edited copies as they are made (with Cancel),
// starts the join, reports its progress, cancels it on request and at the end names the output,
// with buttons to open it or its folder; a long join that ends while the window is in the
// background is told on the desktop.
class JoinWizard : public QDialog, public JoinObserver, public EditedCopiesProgress {
    Q_OBJECT
public:
    // engine: the prepared join, which the wizard owns from now on and ends when it closes.
    JoinWizard(QWidget *parent, const FileList &list, std::unique_ptr<JoinEngine> engine);
    ~JoinWizard() override;

    // Prepares the join (see JoinEngine::prepare): the window shows while edited copies are made.
    // The engine's refusal, or an empty text.
    QString prepare();
    // Runs the prepared join in the window, modal, until the user closes it.
    int run();

    QString outputPath() const { return m_outputPath; }
    // The edited copies are being made: the join has not started yet.
    bool makingCopies() const { return m_copying; }
    qint64 progressMaximum() const { return m_maximum; }
    qint64 progressValue() const { return m_value; }
    void setProgressValue(qint64 value);
    // Switches the window to its finished state.
    void ZetControls();

    void progressed(const JoinProgress &progress) override;
    void finished(JoinOutcome outcome) override;
    bool copying(int row, int rows) override;
    void copiesDone() override;

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    // Escape closes a finished wizard and cancels the edited copies; a running join ends by Cancel.
    void reject() override;

private:
    void buildControls();
    int barMaximum() const;
    // While the word processor starts: says so over a busy bar.
    void showStartingWordProcessor(bool starting);
    void activate();
    void elapsedTimerTick();
    void cancelButtonClicked();
    void showOptionsMenu();
    void centreOnScreen();
    // The finished state of a join that wrote its output: the output, the files joined, the size.
    void showWritten();
    void notifyWhenInBackground(JoinOutcome outcome);
    // The failed state: why, and no output to offer.
    void showFailed(const QString &reason);

    const std::unique_ptr<JoinEngine> m_engine;
    const QString m_outputPath;
    const bool m_textJoin;
    const int m_fileCount;
    qint64 m_maximum = 0;
    qint64 m_value = 0;
    // The bar holds int values: large sizes are shown divided by this.
    qint64 m_barScale = 1;
    qint64 m_elapsedSeconds = 0;
    bool m_activated = false;
    bool m_finished = false;
    bool m_startingShown = false;
    bool m_copying = false;
    bool m_centred = false;

    QLabel *m_headerSubText = nullptr;
    QLabel *m_elapsedTime = nullptr;
    QLabel *m_elapsedTimeLabel = nullptr;
    QLabel *m_writtenSizeLabel = nullptr;
    QLabel *m_readableSizeLabel = nullptr;
    QLabel *m_outputCaption = nullptr;
    LinkLabel *m_outputLink = nullptr;
    QLabel *m_filesJoinedCaption = nullptr;
    QLabel *m_filesJoinedLabel = nullptr;
    QWidget *m_openButtons = nullptr;
    QProgressBar *m_progressBar = nullptr;
    QPushButton *m_cancelButton = nullptr;
    QPushButton *m_optionsButton = nullptr;
    QPushButton *m_ford = nullptr;
    QMenu *m_optionsMenu = nullptr;
    // Ticks the elapsed seconds; a child, so that tests can find it by its name.
    QTimer *m_elapsedTimer = new QTimer(this);
};
