#include "settings/setting_controls.h"

#include "settings/settings_file.h"
#include "widgets/pictures.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QScreen>
#include <QVBoxLayout>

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
    if (!converted || number < 0 || number >= short(std::size(statesByNumber)))
        return std::nullopt;
    return statesByNumber[number];
}

QString CheckStateText(Qt::CheckState state)
{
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
    setCheckState(checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
}

bool isTicked(const QCheckBox &box)
{
    return box.checkState() == Qt::Checked;
}

void ReadCheckBox(QCheckBox &box, const QString &section, const QString &key)
{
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
    if (ReadIniString(section, key) == QLatin1String("WORD"))
        wordOption.setChecked(true);
}

void WriteListType(const QRadioButton &textOption, const QString &section, const QString &key)
{
    WriteIniString(section, key, textOption.isChecked() ? QStringLiteral("TEXT") : QStringLiteral("WORD"));
}

QWidget *HeaderBand(const QString &pictureName, const QString &title, const QString &line)
{
    auto *band = new QWidget;
    band->setObjectName(QStringLiteral("Header"));
    band->setAutoFillBackground(true);
    QPalette colors = band->palette();
    colors.setColor(QPalette::Window, Qt::white);
    colors.setColor(QPalette::WindowText, Qt::black);
    band->setPalette(colors);

    auto *titleLabel = new QLabel(title);
    titleLabel->setObjectName(QStringLiteral("HeaderText"));
    QFont titleFont(QStringLiteral("Verdana"));
    titleFont.setPointSizeF(9.75);
    titleFont.setBold(true);
    titleLabel->setFont(titleFont);
    auto *lineLabel = new QLabel(line);
    lineLabel->setObjectName(QStringLiteral("HeaderSubText"));
    QFont lineFont(QStringLiteral("Verdana"));
    lineFont.setPointSizeF(8.25);
    lineLabel->setFont(lineFont);
    lineLabel->setIndent(12);
    auto *texts = new QVBoxLayout;
    texts->addWidget(titleLabel);
    texts->addWidget(lineLabel);

    auto *pictureLabel = new QLabel;
    pictureLabel->setObjectName(QStringLiteral("HeaderPicture"));
    pictureLabel->setPixmap(picture(pictureName, QSize(40, 40)));
    auto *layout = new QHBoxLayout(band);
    layout->setContentsMargins(10, 6, 10, 6);
    layout->addLayout(texts, 1);
    layout->addWidget(pictureLabel);
    return band;
}

void CentreOnScreen(QWidget &window)
{
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        window.move(screen->availableGeometry().center() - window.rect().center());
}
