#pragma once

#include <QDialog>

#include <functional>

class MainWindow;
class QCheckBox;
class QPushButton;
class QRadioButton;

// The New List command: shows the New List dialog modal over the main window.
void ShowNewList(MainWindow &mainWindow);
// The same, then runs whenClosed once the dialog has closed (at once when it closed while loading).
void ShowNewList(MainWindow &mainWindow, std::function<void()> whenClosed);

// The dialog that starts a new, empty list of a chosen type. At start-up (StartingUp) it can
// only be left by creating a list; otherwise it can be cancelled.
class NewList : public QDialog {
    Q_OBJECT
public:
    explicit NewList(MainWindow &mainWindow);

    // Reads the dialog's settings; at start-up with "Do not ask me again" ticked it creates the
    // list and closes at once.
    void load();
    bool hasClosed() const { return m_closed; }

    void readSettings();
    void saveSettings() const;

Q_SIGNALS:
    void closed();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void create();
    void cancel();

    MainWindow &m_mainWindow;
    QRadioButton *m_optionTEXT = nullptr;
    QRadioButton *m_optionWORD = nullptr;
    QCheckBox *m_doNotAskMeAgain = nullptr;
    QPushButton *m_cancelButton = nullptr;
    bool m_closed = false;
};
