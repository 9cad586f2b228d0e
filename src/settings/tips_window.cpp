/*
 * Builds the Tip of the day dialog and ties it to the [Tips] section of the settings file.
 * SingleInstance::instance() constructs it and calls load(), which reads ShowAtStartup into the
 * check box, draws a tip, sizes the window and centres it. Closing writes the box back and calls
 * unloaded(), so the next instance() builds a fresh window. Each tip comes from TipCount,
 * TipNumber and TipText, fed by a draw kept in one shared function that setRandomSource replaces.
 */
#include "settings/tips_window.h"

#include "settings/setting_controls.h"
#include "settings/settings_windows.h"
#include "settings/tips.h"
#include "widgets/window_look.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// A function-local static, so the draw exists on first use and every window shares it;
// setRandomSource assigns into it.
std::function<float()> &randomSource()
{
    static std::function<float()> source = ClockSeededRandom;
    return source;
}

const QString tipsSection = QStringLiteral("Tips");
const QString showAtStartupKey = QStringLiteral("ShowAtStartup");

} // namespace

void TipsWindow::setRandomSource(std::function<float()> source)
{
    // Calling an empty std::function throws std::bad_function_call, so an empty source is swapped
    // for the clock generator before ShowRandomTip can call it.
    randomSource() = source ? std::move(source) : ClockSeededRandom;
}

TipsWindow::TipsWindow()
{
    setObjectName(QStringLiteral("TipsWindow"));
    setWindowTitle(QStringLiteral("Tip of the day"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    setAttribute(Qt::WA_DeleteOnClose);

    m_tipText = new QPlainTextEdit;
    m_tipText->setObjectName(QStringLiteral("TipText"));
    m_tipText->setReadOnly(true);
    m_tipText->setAccessibleName(QStringLiteral("Tip of the day"));
    m_tipText->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // About five lines of fifty letters, and never smaller than at the usual font.
    const QFontMetrics metrics = m_tipText->fontMetrics();
    // For example, an average width of 6 and a line spacing of 16 give qMax(330, 300) by qMax(96,
    // 92), that is 330 by 96.
    m_tipText->setFixedSize(qMax(330, 50 * metrics.averageCharWidth()), qMax(96, 5 * metrics.lineSpacing() + 12));
    tintTipText();

    m_showAtStartup = new SettingCheckBox(QStringLiteral("ShowAtStartup"), QStringLiteral("&Show at startup"));
    auto *nextButton = new QPushButton(QStringLiteral("&Next"));
    nextButton->setObjectName(QStringLiteral("NextTipButton"));
    nextButton->setAutoDefault(false);
    connect(nextButton, &QPushButton::clicked, this, &TipsWindow::ShowRandomTip);
    auto *closeButton = new QPushButton(QStringLiteral("&Close"));
    closeButton->setObjectName(QStringLiteral("CloseButton"));
    closeButton->setAutoDefault(false);
    connect(closeButton, &QPushButton::clicked, this, &QWidget::close);

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_showAtStartup);
    buttons->addStretch();
    buttons->addWidget(nextButton);
    buttons->addWidget(closeButton);
    auto *body = new QVBoxLayout;
    body->setContentsMargins(10, 10, 10, 10);
    body->addWidget(m_tipText);
    body->addLayout(buttons);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // The window takes its layout's size and cannot be resized by the user.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    layout->addWidget(HeaderBand(QStringLiteral("Quillary"), QStringLiteral("Tip of the day"),
                                 QStringLiteral("Did you know that...")));
    layout->addLayout(body);
}

void TipsWindow::tintTipText()
{
    // The theme's link colour where it reads on the theme's text background, as a tip stands
    // apart from ordinary text.
    QPalette colors = palette();
    colors.setColor(QPalette::Text, ReadableTint(colors.color(QPalette::Link), colors.color(QPalette::Base),
                                                 colors.color(QPalette::Text)));
    m_tipText->setPalette(colors);
}

void TipsWindow::changeEvent(QEvent *event)
{
    QDialog::changeEvent(event);
    // m_tipText is still null while the constructor has not built it. tintTipText sets the text
    // box's palette, not the window's, so it does not trigger itself again.
    if (event->type() == QEvent::PaletteChange && m_tipText)
        tintTipText();
}

void TipsWindow::load()
{
    // The box is read before the tip is drawn, and the size is fixed before centring, because
    // CentreOnScreen uses the window's rect.
    readSettings();
    ShowRandomTip();
    adjustSize();
    CentreOnScreen(*this);
}

void TipsWindow::ShowRandomTip()
{
    // With Count 10, a draw of 0.34 gives Tip3, and a draw of 0.02 gives 0.2, rounded to 0 and
    // taken as Tip1. A missing Count gives 0, so Tip1 or the error text.
    m_tipText->setPlainText(TipText(TipNumber(TipCount(), randomSource()())));
}

bool TipsWindow::showsAtStartup() const
{
    return isTicked(*m_showAtStartup);
}

void TipsWindow::readSettings()
{
    ReadCheckBox(*m_showAtStartup, tipsSection, showAtStartupKey);
}

void TipsWindow::saveSettings() const
{
    WriteCheckBox(*m_showAtStartup, tipsSection, showAtStartupKey);
}

void TipsWindow::closeEvent(QCloseEvent *event)
{
    saveSettings();
    // Saved before unloaded() while the box still exists; accepting lets WA_DeleteOnClose delete
    // the window.
    unloaded();
    event->accept();
}

void TipsWindow::reject()
{
    // Escape ends in reject; routing it through close runs closeEvent, so the box is saved and the
    // instance released as with the Close button.
    close();
}

void GetTipsSettings()
{
    TipsWindow::instance().readSettings();
}

void SaveTipsSettings()
{
    TipsWindow::instance().saveSettings();
}

void ShowTipOfTheDay()
{
    TipsWindow &window = TipsWindow::instance();
    window.show();
    window.raise();
    window.activateWindow();
}
