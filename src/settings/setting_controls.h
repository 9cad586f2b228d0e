#pragma once

#include <QCheckBox>
#include <QString>

#include <optional>

class QLineEdit;
class QRadioButton;
class QWidget;

// The check-box state a settings value holds: 0, 1 or 2 as a 16-bit number; nothing for any
// other text (empty, letters, 7...).
std::optional<Qt::CheckState> CheckStateFromText(const QString &text);
// The number the settings file holds for a state.
QString CheckStateText(Qt::CheckState state);

// A check box whose state is a setting: the user only toggles between cleared and ticked; a
// grayed state read from the settings file becomes ticked on the first click.
class SettingCheckBox : public QCheckBox {
    Q_OBJECT
public:
    explicit SettingCheckBox(const QString &objectName, const QString &caption, QWidget *parent = nullptr);

protected:
    void nextCheckState() override;
};

// A check box on only when ticked: the grayed state counts as off.
bool isTicked(const QCheckBox &box);

// Moving one key between the settings file and a control. A check-box value that is no valid
// state leaves the box as it is; a text value, also an empty one, replaces the box's text; only
// exactly "WORD" selects the WORD option. A text box's line breaks are left out of its value.
void ReadCheckBox(QCheckBox &box, const QString &section, const QString &key);
void WriteCheckBox(const QCheckBox &box, const QString &section, const QString &key);
void ReadTextBox(QLineEdit &box, const QString &section, const QString &key);
void WriteTextBox(const QLineEdit &box, const QString &section, const QString &key);
void ReadListType(QRadioButton &wordOption, const QString &section, const QString &key);
void WriteListType(const QRadioButton &textOption, const QString &section, const QString &key);
