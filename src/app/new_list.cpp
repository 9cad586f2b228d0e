/*
 * Asks which type of list to start, TEXT or WORD, and starts it in the main window's file list.
 * ShowNewList builds the dialog, ties its closed signal to the caller's callback, then calls load,
 * which reads the saved choices and may create the list and close at once; only a dialog still
 * open afterwards is shown. The global StartingUp flag links the steps: while it is set, Cancel is
 * disabled and closeEvent refuses to close, and create clears it first so that its own close goes
 * through. Settings are saved on every request to close.
 */
#include "app/new_list.h"

#include "app/main_window.h"
#include "app/startup.h"
#include "filelist/list_state.h"
#include "settings/setting_controls.h"
#include "widgets/window_look.h"

#include <QCloseEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

// The settings section and keys under which the tick and the chosen list type are kept.
const QString newListSection = QStringLiteral("NewList");
const QString doNotAskMeAgainKey = QStringLiteral("DoNotAskMeAgain");
const QString listTypeKey = QStringLiteral("ListType");

// 5160 x 2745 twips.
constexpr QSize dialogSize(344, 183);

QPushButton *dialogButton(const QString &objectName, const QString &caption)
{
    auto *button = new QPushButton(caption);
    button->setObjectName(objectName);
    // The dialog itself decides what Enter does, whichever control has the focus.
    button->setAutoDefault(false);
    return button;
}

} // namespace

NewList::NewList(MainWindow &mainWindow)
    : QDialog(&mainWindow)
    , m_mainWindow(mainWindow)
{
    setObjectName(QStringLiteral("NewList"));
    setWindowTitle(QStringLiteral("New List"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    setAttribute(Qt::WA_DeleteOnClose);
    const QFont font = ProgramFont(9.75);
    setFont(font);

    auto *question = new QLabel(QStringLiteral("What type of list would you like to create?"));
    QFont bold = font;
    bold.setBold(true);
    question->setFont(bold);
    m_optionTEXT = new QRadioButton(ListTypeText(ListType::Text));
    m_optionTEXT->setObjectName(QStringLiteral("OptionTEXT"));
    m_optionTEXT->setChecked(true);
    m_optionWORD = new QRadioButton(ListTypeText(ListType::Word));
    m_optionWORD->setObjectName(QStringLiteral("OptionWORD"));
    for (QRadioButton *option : {m_optionTEXT, m_optionWORD})
        option->setAccessibleDescription(question->text());
    m_doNotAskMeAgain = new SettingCheckBox(QStringLiteral("DoNotAskMeAgain"), QStringLiteral("Do not ask me again"));

    auto *separator = new QFrame;
    separator->setFrameShape(QFrame::HLine);
    separator->setFrameShadow(QFrame::Sunken);
    m_cancelButton = dialogButton(QStringLiteral("CancelButton"), QStringLiteral("C&ancel"));
    QPushButton *createButton = dialogButton(QStringLiteral("CreateNewList"), QStringLiteral("&Create"));
    connect(m_cancelButton, &QPushButton::clicked, this, &NewList::cancel);
    connect(createButton, &QPushButton::clicked, this, &NewList::create);

    auto *options = new QHBoxLayout;
    options->addSpacing(16);
    options->addWidget(m_optionTEXT);
    options->addWidget(m_optionWORD);
    options->addStretch();
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_doNotAskMeAgain);
    buttons->addStretch();
    buttons->addWidget(m_cancelButton);
    buttons->addWidget(createButton);
    auto *body = new QVBoxLayout;
    body->setContentsMargins(10, 8, 10, 8);
    body->addWidget(question);
    body->addLayout(options);
    body->addStretch();
    body->addWidget(separator);
    body->addLayout(buttons);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(HeaderBand(QStringLiteral("NewListHeader"), QStringLiteral("New List"),
                                 QStringLiteral("Create a new type of list...")));
    layout->addLayout(body, 1);
    // The size of old at the usual font; larger fonts grow the dialog to fit its texts.
    setFixedSize(sizeHint().expandedTo(dialogSize));
}

void NewList::load()
{
    readSettings();
    // At start-up a ticked box skips the question: create runs before the dialog is ever shown.
    // Otherwise start-up disables Cancel, so the dialog can only be left by creating a list.
    if (StartingUp && isTicked(*m_doNotAskMeAgain))
        create();
    else if (StartingUp)
        m_cancelButton->setEnabled(false);
    else
        m_doNotAskMeAgain->hide(); // keeps its state, written back unchanged
}

void NewList::readSettings()
{
    ReadCheckBox(*m_doNotAskMeAgain, newListSection, doNotAskMeAgainKey);
    ReadListType(*m_optionWORD, newListSection, listTypeKey);
}

void NewList::saveSettings() const
{
    WriteCheckBox(*m_doNotAskMeAgain, newListSection, doNotAskMeAgainKey);
    WriteListType(*m_optionTEXT, newListSection, listTypeKey);
}

void NewList::create()
{
    // Cleared before close so that closeEvent accepts the close; later New List commands then get
    // a dialog that can be cancelled.
    StartingUp = false;
    // With TEXT unchecked, the list is a WORD list.
    m_mainWindow.fileList().StartNewList(m_optionTEXT->isChecked() ? ListType::Text : ListType::Word);
    close();
}

void NewList::cancel()
{
    // Escape also comes here, so at start-up, with the button disabled, it does nothing either.
    if (m_cancelButton->isEnabled())
        close();
}

void NewList::keyPressEvent(QKeyEvent *event)
{
    // Escape goes through cancel rather than QDialog's own handling, so it obeys the disabled
    // button at start-up; Enter creates whatever control has the focus.
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        create();
        break;
    case Qt::Key_Escape:
        cancel();
        break;
    default:
        QDialog::keyPressEvent(event);
    }
}

void NewList::closeEvent(QCloseEvent *event)
{
    // The settings are written on every request to close, also on one refused at start-up.
    saveSettings();
    // A close refused here leaves m_closed false and emits nothing.
    if (StartingUp) {
        event->ignore();
        return;
    }
    event->accept();
    // ShowNewList reads this right after load to skip showing a dialog that has already closed.
    // WA_DeleteOnClose deletes it only later, from the event loop.
    m_closed = true;
    Q_EMIT closed();
}

void ShowNewList(MainWindow &mainWindow, std::function<void()> whenClosed)
{
    auto *dialog = new NewList(mainWindow);
    // Connected before load, so a dialog that creates and closes inside load still runs
    // whenClosed. With the main window as context, the call is dropped if the window is destroyed
    // first.
    if (whenClosed)
        QObject::connect(dialog, &NewList::closed, &mainWindow, std::move(whenClosed));
    dialog->load();
    if (dialog->hasClosed())
        return;
    // Centres the dialog over the main window's frame.
    dialog->move(mainWindow.frameGeometry().center() - dialog->rect().center());
    dialog->setWindowModality(Qt::ApplicationModal);
    dialog->show();
}

void ShowNewList(MainWindow &mainWindow)
{
    ShowNewList(mainWindow, {});
}
