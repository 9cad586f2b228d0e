#pragma once

#include <QStatusBar>

class FileList;
class QLabel;
class QProgressBar;

// The main window's status bar: the program's name, covered by the progress bar while an add or
// the join's edited copies run; what is in progress, with the "(Cancel)" link; and the list's
// status indicator, which explains itself when clicked or pressed.
class StatusBar : public QStatusBar {
    Q_OBJECT
public:
    explicit StatusBar(const FileList &list, QWidget *parent = nullptr);

    // The progress display, as ListWindow describes it.
    void showProgress(int maximum);
    void setProgressValue(int value);
    int progressValue() const;
    int progressMaximum() const;
    void hideProgress();
    bool progressShown() const;
    void setActivityText(const QString &text);
    QString activityText() const;
    void setCancelLinkShown(bool shown);

    QProgressBar *progressBar() const { return m_progressBar; }
    QWidget *cancelOverlay() const { return m_cancelOverlay; }

Q_SIGNALS:
    void cancelClicked();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *makeProgramPanel();
    QWidget *makeActivityPanel();
    QWidget *makeCancelOverlay();
    QLabel *makeStatusIndicator();
    void showStatus();
    void showStatusMeaning();
    void explainStatus();

    const FileList &m_list;
    QProgressBar *m_progressBar = nullptr;
    QLabel *m_activityText = nullptr;
    QWidget *m_cancelOverlay = nullptr;
    QLabel *m_statusIndicator = nullptr;
};
