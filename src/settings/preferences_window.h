#pragma once

#include "settings/editing_options.h"
#include "settings/single_instance.h"

#include <QDialog>

class QCheckBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTabBar;
class SettingCheckBox;

// The editor and live store of the general and editing options: its controls hold the current
// values, and it writes them to the settings file when it is unloaded (closed by the user).
class PreferencesWindow : public QDialog, public SingleInstance<PreferencesWindow> {
    Q_OBJECT
public:
    // The "Do not show 'Splashscreen' at startup" box is ticked.
    bool splashscreenSkipped() const;
    EditingOptions editingOptions() const;

    void readSettings();
    void showEditingTab();
    void saveSettings() const;

protected:
    void closeEvent(QCloseEvent *event) override;
    void reject() override;
    void changeEvent(QEvent *event) override;

private:
    friend class SingleInstance<PreferencesWindow>;
    PreferencesWindow();
    void load();

    QFrame *createGeneralFrame();
    QFrame *createEditingFrame();
    void addTabKeys();
    void tintEditingNote();
    void showTab(int index);
    void applyEnablingRules();
    void chooseInsertBetweenFile();
    // The control that holds an editing option.
    QCheckBox *editingCheckBox(bool EditingOptions::*option) const;
    QLineEdit *editingTextBox(QString EditingOptions::*option) const;

    QTabBar *m_tabStrip = nullptr;
    QFrame *m_generalFrame = nullptr;
    QFrame *m_editingFrame = nullptr;
    QLabel *m_editingNote = nullptr;
    SettingCheckBox *m_doNotShowSplashscreen = nullptr;
    SettingCheckBox *m_doNotShowNewListDialog = nullptr;
    QRadioButton *m_defaultListTypeTEXT = nullptr;
    QRadioButton *m_defaultListTypeWORD = nullptr;
    SettingCheckBox *m_stripFirstLines = nullptr;
    QLineEdit *m_stripFirstLinesValue = nullptr;
    SettingCheckBox *m_skipFirstFile = nullptr;
    SettingCheckBox *m_stripLastLines = nullptr;
    QLineEdit *m_stripLastLinesValue = nullptr;
    SettingCheckBox *m_insertBetweenFiles = nullptr;
    QLineEdit *m_insertBetweenFilesValue = nullptr;
    QPushButton *m_chooseInsertBetweenFile = nullptr;
    SettingCheckBox *m_ensureFinalLineBreak = nullptr;
    SettingCheckBox *m_removeByteOrderMarks = nullptr;
    SettingCheckBox *m_pageBreakBetweenFiles = nullptr;
    SettingCheckBox *m_keepPageLayout = nullptr;
    SettingCheckBox *m_bookmarkEachDocument = nullptr;
    SettingCheckBox *m_contentsPage = nullptr;
    SettingCheckBox *m_oddPageStart = nullptr;
    SettingCheckBox *m_restartNumbering = nullptr;
};

// Copy the Preferences keys from the settings file into the window's controls, and back;
// both load the window hidden first when it is not loaded.
void GetPreferencesSettings();
void SavePreferencesSettings();
