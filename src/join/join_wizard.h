#pragma once

#include "join/join_engine.h"

#include <QDialog>
#include <QTimer>

#include <memory>

class FileList;
class QLabel;
class QMenu;
class QProgressBar;
class QPushButton;

// The modal window a join runs in: it starts the join when it first shows, reports its progress,
// cancels it on request and offers the output at the end.
class JoinWizard : public QDialog, public JoinObserver {
    Q_OBJECT
public:
    // engine: the prepared join, which the wizard owns from now on and ends when it closes.
    JoinWizard(QWidget *parent, const FileList &list, std::unique_ptr<JoinEngine> engine);
    ~JoinWizard() override;

    QString outputPath() const { return m_outputPath; }
    qint64 progressMaximum() const { return m_maximum; }
    qint64 progressValue() const { return m_value; }
    void setProgressValue(qint64 value);
    // Switches the window to its finished state.
    void ZetControls();

    void progressed(const JoinProgress &progress) override;
    void finished(JoinOutcome outcome) override;

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    // Escape closes a finished wizard only: a running join ends by Cancel.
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
    // The failed state: why, and no output to offer.
    void showFailed(const QString &reason);

    const std::unique_ptr<JoinEngine> m_engine;
    const QString m_outputPath;
    const bool m_textJoin;
    qint64 m_maximum = 0;
    qint64 m_value = 0;
    // The bar holds int values: large sizes are shown divided by this.
    qint64 m_barScale = 1;
    qint64 m_elapsedSeconds = 0;
    bool m_activated = false;
    bool m_finished = false;
    bool m_startingShown = false;

    QLabel *m_headerSubText = nullptr;
    QLabel *m_elapsedTime = nullptr;
    QLabel *m_elapsedTimeLabel = nullptr;
    QLabel *m_writtenSizeLabel = nullptr;
    QProgressBar *m_progressBar = nullptr;
    QPushButton *m_cancelButton = nullptr;
    QPushButton *m_optionsButton = nullptr;
    QPushButton *m_ford = nullptr;
    QMenu *m_optionsMenu = nullptr;
    QTimer m_elapsedTimer;
};
