/*
 * Translates check states to and from the file's numbers. It also moves single keys between
 * controls and the settings file, through ReadIniString and WriteIniString with their default
 * path.
 */
#include "settings/setting_controls.h"

#include "filelist/list_state.h"
#include "settings/settings_file.h"

#include <QLineEdit>
#include <QRadioButton>

#include <algorithm>
#include <iterator>

namespace {

// The file's numbers for the states: 0 cleared, 1 ticked, 2 grayed (Qt numbers the last two
// the other way round).
constexpr Qt::CheckState statesByNumber[] = {Qt::Unchecked, Qt::Checked, Qt::PartiallyChecked};

} // namespace

std::optional<Qt::CheckState> CheckStateFromText(const QString &text)
{
    bool converted = false;
    const short number = text.toShort(&converted);
    // Text that is not a number, such as "abc", fails the conversion, and a number such as 7 fails
    // the range check; both give nothing.
    if (!converted || number < 0 || number >= short(std::size(statesByNumber)))
        return std::nullopt;
    return statesByNumber[number];
}

QString CheckStateText(Qt::CheckState state)
{
    // The distance from the table's start is the state's number: PartiallyChecked sits at index 2
    // and gives "2".
    return QString::number(std::find(std::begin(statesByNumber), std::end(statesByNumber), state)
                           - std::begin(statesByNumber));
}

SettingCheckBox::SettingCheckBox(const QString &objectName, const QString &caption, QWidget *parent)
    : QCheckBox(caption, parent)
{
    setObjectName(objectName);
}

void SettingCheckBox::nextCheckState()
{
    // A grayed box is not Checked, so a click ticks it; a ticked box clears.
    setCheckState(checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
}

bool isTicked(const QCheckBox &box)
{
    return box.checkState() == Qt::Checked;
}

void ReadCheckBox(QCheckBox &box, const QString &section, const QString &key)
{
    // A missing or invalid value leaves the box in the state it already had.
    if (const std::optional<Qt::CheckState> state = CheckStateFromText(ReadIniString(section, key)))
        box.setCheckState(*state);
}

void WriteCheckBox(const QCheckBox &box, const QString &section, const QString &key)
{
    WriteIniString(section, key, CheckStateText(box.checkState()));
}

void ReadTextBox(QLineEdit &box, const QString &section, const QString &key)
{
    box.setText(ReadIniString(section, key));
}

void WriteTextBox(const QLineEdit &box, const QString &section, const QString &key)
{
    // A pasted or chosen text may hold line breaks; a value is one line of the file.
    QString value = box.text();
    value.remove(QLatin1Char('\r'));
    value.remove(QLatin1Char('\n'));
    WriteIniString(section, key, value);
}

void ReadListType(QRadioButton &wordOption, const QString &section, const QString &key)
{
    // Any value other than Word leaves both radio buttons as they are.
    if (ListTypeFromText(ReadIniString(section, key)) == ListType::Word)
        wordOption.setChecked(true);
}

void WriteListType(const QRadioButton &textOption, const QString &section, const QString &key)
{
    // Whenever the TEXT option is not checked, Word is written.
    WriteIniString(section, key, ListTypeText(textOption.isChecked() ? ListType::Text : ListType::Word));
}
