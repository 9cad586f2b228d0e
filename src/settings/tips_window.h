#pragma once

#include "settings/single_instance.h"

#include <QDialog>

#include <functional>

class QPlainTextEdit;
class SettingCheckBox;

// The modeless Tip of the day window: a random tip from the settings file, a button for another
// one, and the choice whether it is shown at start-up.
class TipsWindow : public QDialog, public SingleInstance<TipsWindow> {
    Q_OBJECT
public:
    // The draw behind ShowRandomTip, in [0, 1); tests fix it. An empty function restores the
    // clock-seeded generator.
    static void setRandomSource(std::function<float()> source);

    void ShowRandomTip();
    // The "&Show at startup" box is ticked.
    bool showsAtStartup() const;

    void readSettings();
    void saveSettings() const;

protected:
    void closeEvent(QCloseEvent *event) override;
    void reject() override;
    void changeEvent(QEvent *event) override;

private:
    friend class SingleInstance<TipsWindow>;
    TipsWindow();
    void load();
    void tintTipText();

    QPlainTextEdit *m_tipText = nullptr;
    SettingCheckBox *m_showAtStartup = nullptr;
};

// Copy Tips/ShowAtStartup between the settings file and the window's check box; both load the
// window hidden first when it is not loaded.
void GetTipsSettings();
void SaveTipsSettings();
