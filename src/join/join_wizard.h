#pragma once

#include "join/join_plan.h"
#include "join/join_progress_view.h"

#include <QDialog>
#include <QTimer>

#include <memory>
#include <optional>

class FileList;
class QGridLayout;
class QLabel;
class QMenu;
class QProcess;
class QProgressBar;
class QSpacerItem;
class QPushButton;

// The modal window a join runs in: it starts the join when it first shows, reports its progress,
// cancels it on request and offers the output at the end.
class JoinWizard : public QDialog, public JoinProgressView {
    Q_OBJECT
public:
    // textPlan: the prepared TEXT join, whose interpreter, folder and copies the wizard owns
    // from now on; none for a WORD list.
    JoinWizard(QWidget *parent, const FileList &list, const QString &outputPath, std::optional<JoinPlan> textPlan);
    // Stops an interpreter still running and removes the join's folder.
    ~JoinWizard() override;

    QString outputPath() const override { return m_outputPath; }
    qint64 progressMaximum() const override { return m_maximum; }
    qint64 progressValue() const override { return m_value; }
    void setProgressValue(qint64 value) override;
    void setCaption(const QString &caption) override;
    QString writtenSizeText() const override;
    void setWrittenSizeText(const QString &text) override;
    void setOptionsEnabled(bool enabled) override;
    void setStartingWordProcessor(bool starting) override;
    bool cancelled() const override { return m_cancelled; }
    void ZetControls() override;

    // "hh:mm:ss"; hours go on past a day.
    static QString elapsedText(qint64 seconds);

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    // Escape closes a finished wizard only: a running join ends by Cancel.
    void reject() override;

private:
    void buildControls();
    int barMaximum() const;
    void activate();
    void startTextJoin();
    void runWordJoin();
    void timerTick();
    void finishTextJoin();
    // Why the finished interpreter's join failed, or an empty text.
    QString interpreterFailure();
    // Ends the interpreter (terminate, then kill after a short grace) and waits for it.
    void stopInterpreter(bool keepResponding);
    void removeJoinFolder();
    void elapsedTimerTick();
    void cancelButtonClicked();
    void cancelTextJoin();
    void showOptionsMenu();

    const FileList &m_list;
    const QString m_outputPath;
    const std::optional<JoinPlan> m_plan;
    // Taken once: the tick runs a hundred times a second.
    const QString m_markerFolder;
    const bool m_textJoin;
    std::unique_ptr<QProcess> m_interpreter;
    bool m_folderRemoved = false;
    bool m_textEnding = false;
    qint64 m_maximum = 0;
    qint64 m_value = 0;
    // The output's length at the last tick (-1: none yet), so that an unchanged length costs nothing.
    qint64 m_lastOutputLength = -1;
    // The bar holds int values: large sizes are shown divided by this.
    qint64 m_barScale = 1;
    qint64 m_elapsedSeconds = 0;
    bool m_cancelled = false;
    bool m_activated = false;
    bool m_finished = false;

    QString m_headerLine;
    QLabel *m_headerSubText = nullptr;
    QLabel *m_elapsedTime = nullptr;
    QLabel *m_elapsedTimeLabel = nullptr;
    QLabel *m_writtenSizeLabel = nullptr;
    QProgressBar *m_progressBar = nullptr;
    QPushButton *m_cancelButton = nullptr;
    QPushButton *m_optionsButton = nullptr;
    QPushButton *m_ford = nullptr;
    // Keeps the buttons where they have always stood at the usual font.
    QSpacerItem *m_buttonsIndent = nullptr;
    QMenu *m_optionsMenu = nullptr;
    QTimer m_timer;
    QTimer m_elapsedTimer;
};
