#pragma once

#include "join/join_progress_view.h"

#include <QDialog>
#include <QTimer>

class FileList;
class QLabel;
class QMenu;
class QProgressBar;
class QPushButton;

// The modal window a join runs in: it starts the join when it first shows, reports its progress,
// cancels it on request and offers the output at the end.
class JoinWizard : public QDialog, public JoinProgressView {
    Q_OBJECT
public:
    // removeCopiesAtEnd: the TEXT join joins edited copies, whose files go when it ends.
    JoinWizard(QWidget *parent, const FileList &list, const QString &outputPath, bool removeCopiesAtEnd);

    QString outputPath() const override { return m_outputPath; }
    qint64 progressMaximum() const override { return m_maximum; }
    qint64 progressValue() const override { return m_value; }
    void setProgressValue(qint64 value) override;
    void setCaption(const QString &caption) override;
    QString writtenSizeText() const override;
    void setWrittenSizeText(const QString &text) override;
    void setOptionsEnabled(bool enabled) override;
    bool cancelled() const override { return m_cancelled; }
    void ZetControls() override;

    // How long Cancel keeps trying to delete a partial output that resists.
    void setCancelDeletionTimeout(int milliseconds) { m_cancelDeletionTimeout = milliseconds; }

    // "hh:mm:ss"; hours go on past a day.
    static QString elapsedText(qint64 seconds);

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    // Escape closes a finished wizard only: a running join ends by Cancel.
    void reject() override;

private:
    void buildControls();
    void activate();
    void startTextJoin();
    void runWordJoin();
    void timerTick();
    void finishTextJoin();
    void elapsedTimerTick();
    void cancelButtonClicked();
    void cancelTextJoin();
    // Deletes the output within the time allowed; false when it resists.
    bool deletePartialOutput();
    void showOptionsMenu();

    const FileList &m_list;
    const QString m_outputPath;
    // Taken once: the tick runs a hundred times a second.
    const QString m_markerFolder;
    const QString m_scriptPath;
    const QString m_copiesFolder;
    const bool m_textJoin;
    const bool m_removeCopiesAtEnd;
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
    int m_cancelDeletionTimeout = 10000;

    QLabel *m_headerSubText = nullptr;
    QLabel *m_elapsedTime = nullptr;
    QLabel *m_elapsedTimeLabel = nullptr;
    QLabel *m_writtenSizeLabel = nullptr;
    QProgressBar *m_progressBar = nullptr;
    QPushButton *m_cancelButton = nullptr;
    QPushButton *m_optionsButton = nullptr;
    QPushButton *m_ford = nullptr;
    QMenu *m_optionsMenu = nullptr;
    QTimer m_timer;
    QTimer m_elapsedTimer;
};
