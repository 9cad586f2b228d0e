/*
 * Builds the Preferences window and moves its settings between Settings.ini and its controls. A
 * QTabBar with two tabs sits above one page in which the General and Editing frames share a grid
 * cell. showTab shows one frame and hides the other, and the fixed-size layout keeps room for the
 * larger of the two. load reads the settings, applies the enabling rules and centres the window;
 * closeEvent saves them, so every close writes the file. The editing options are walked through
 * the EditingSettings table, which editingCheckBox and editingTextBox map onto the controls. The
 * free functions at the end reach the single window through instance().
 */
#include "settings/preferences_window.h"

#include "filelist/list_state.h"
#include "platform/platform.h"
#include "settings/setting_controls.h"
#include "widgets/window_look.h"
#include "settings/settings_file.h"
#include "settings/settings_windows.h"

#include <QCloseEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QShortcut>
#include <QTabBar>
#include <QVBoxLayout>

#include <algorithm>
#include <iterator>
#include <utility>

namespace {

// Settings.ini sections of the two General-tab check boxes; the default list type is also kept
// under NewList.
const QString splashscreenSection = QStringLiteral("Splashscreen");
const QString newListSection = QStringLiteral("NewList");

// widthInDigits: a narrow box as wide as that many digits of its font; 0 for a box that stretches.
QLineEdit *textBox(const QString &objectName, const QString &text, int widthInDigits = 0)
{
    auto *box = new QLineEdit(text);
    box->setObjectName(objectName);
    if (widthInDigits > 0)
        box->setFixedWidth(box->fontMetrics().horizontalAdvance(QString(widthInDigits, QLatin1Char('0'))) + 16);
    return box;
}

// A hidden frame keeps its room in the page, so that the page, and with it the fixed size of
// the window, fits the larger frame on either tab.
QFrame *captionlessFrame(const QString &objectName)
{
    auto *frame = new QFrame;
    frame->setObjectName(objectName);
    frame->setFrameShape(QFrame::NoFrame);
    QSizePolicy policy = frame->sizePolicy();
    policy.setRetainSizeWhenHidden(true);
    frame->setSizePolicy(policy);
    return frame;
}

} // namespace

// Builds every control once; the stored values are put in later by readSettings, not here.
PreferencesWindow::PreferencesWindow()
{
    setObjectName(QStringLiteral("PreferencesWindow"));
    setWindowTitle(QStringLiteral("Preferences"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    setAttribute(Qt::WA_DeleteOnClose);

    m_tabStrip = new QTabBar;
    m_tabStrip->setObjectName(QStringLiteral("TabStrip"));
    m_tabStrip->addTab(QStringLiteral("General"));
    m_tabStrip->addTab(QStringLiteral("Editing"));
    m_tabStrip->setDrawBase(true);
    // Every change of the current tab, whether by click, by key or from showEditingTab, goes
    // through showTab.
    connect(m_tabStrip, &QTabBar::currentChanged, this, &PreferencesWindow::showTab);
    addTabKeys();

    // Both frames lie at the same place over the tab strip's page area.
    auto *page = new QFrame;
    page->setFrameShape(QFrame::StyledPanel);
    auto *pageLayout = new QGridLayout(page);
    m_generalFrame = createGeneralFrame();
    m_editingFrame = createEditingFrame();
    pageLayout->addWidget(m_generalFrame, 0, 0);
    pageLayout->addWidget(m_editingFrame, 0, 0);
    // Only General shows at first, matching the tab strip's first tab.
    m_editingFrame->hide();

    m_editingNote = new QLabel(QStringLiteral("These options do not modify your original files."));
    m_editingNote->setObjectName(QStringLiteral("EditingNoteLabel"));
    m_editingNote->setFont(ProgramFont(7.5));
    // The note goes with the Editing tab only; showTab shows and hides it.
    m_editingNote->hide();
    // Tinted once here, and again from changeEvent on every palette change.
    tintEditingNote();

    auto *closeButton = new QPushButton(QStringLiteral("&Close"));
    closeButton->setObjectName(QStringLiteral("CloseButton"));
    closeButton->setAutoDefault(false);
    // Close runs closeEvent, which saves the settings.
    connect(closeButton, &QPushButton::clicked, this, &QWidget::close);
    auto *bottom = new QHBoxLayout;
    bottom->addWidget(m_editingNote);
    bottom->addStretch();
    bottom->addWidget(closeButton);

    auto *body = new QVBoxLayout;
    body->setContentsMargins(10, 8, 10, 10);
    // No spacing, so the tab strip sits right on the page it turns.
    body->setSpacing(0);
    body->addWidget(m_tabStrip);
    body->addWidget(page);
    body->addSpacing(8);
    body->addLayout(bottom);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // The window takes its layout's size and cannot be resized; because the frames keep their room
    // when hidden, switching tabs does not change that size.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    layout->addWidget(HeaderBand(QStringLiteral("Quillary"), QStringLiteral("Preferences"),
                                 QStringLiteral("Use this dialog to edit program settings...")));
    layout->addLayout(body);
}

// The General tab: the two start-up check boxes and the default list type.
QFrame *PreferencesWindow::createGeneralFrame()
{
    QFrame *frame = captionlessFrame(QStringLiteral("GeneralFrame"));
    m_doNotShowSplashscreen = new SettingCheckBox(QStringLiteral("DoNotShowSplashscreenAtStartup"),
                                                  QStringLiteral("Do not show 'Splashscreen' at startup"));
    m_doNotShowNewListDialog = new SettingCheckBox(QStringLiteral("DoNotShowNewListDialogAtStartup"),
                                                   QStringLiteral("Do not show 'New List' dialog at startup"));
    auto *typeLabel = new QLabel(QStringLiteral("Default List Type:"));
    typeLabel->setObjectName(QStringLiteral("DefaultListTypeLabel"));
    QFont underlined = typeLabel->font();
    underlined.setUnderline(true);
    typeLabel->setFont(underlined);
    m_defaultListTypeTEXT = new QRadioButton(ListTypeText(ListType::Text));
    m_defaultListTypeTEXT->setObjectName(QStringLiteral("DefaultListTypeTEXT"));
    // TEXT is chosen until readSettings puts in the stored type; the two buttons end up with the
    // same parent frame and so exclude each other.
    m_defaultListTypeTEXT->setChecked(true);
    m_defaultListTypeWORD = new QRadioButton(ListTypeText(ListType::Word));
    m_defaultListTypeWORD->setObjectName(QStringLiteral("DefaultListTypeWORD"));

    auto *types = new QHBoxLayout;
    types->addWidget(m_defaultListTypeTEXT);
    types->addWidget(m_defaultListTypeWORD);
    types->addStretch();
    auto *layout = new QVBoxLayout(frame);
    layout->addWidget(m_doNotShowSplashscreen);
    layout->addWidget(m_doNotShowNewListDialog);
    layout->addSpacing(6);
    layout->addWidget(typeLabel);
    layout->addLayout(types);
    layout->addStretch();
    return frame;
}

// The Editing tab: the three line and file options with their value controls, then one full-width
// row for each remaining option.
QFrame *PreferencesWindow::createEditingFrame()
{
    QFrame *frame = captionlessFrame(QStringLiteral("EditingFrame"));
    m_stripFirstLines = new SettingCheckBox(QStringLiteral("StripFirstLinesOption"), QStringLiteral("Strip off first lines:"));
    // Starts at 10 and is three digits wide; readSettings replaces the text with the stored one.
    m_stripFirstLinesValue = textBox(QStringLiteral("StripFirstLinesValue"), QStringLiteral("10"), 3);
    m_skipFirstFile = new SettingCheckBox(QStringLiteral("SkipFirstFileOption"), QStringLiteral("Skip first file"));
    m_stripLastLines = new SettingCheckBox(QStringLiteral("StripLastLinesOption"), QStringLiteral("Strip off last lines:"));
    m_stripLastLinesValue = textBox(QStringLiteral("StripLastLinesValue"), QStringLiteral("10"), 3);
    m_insertBetweenFiles = new SettingCheckBox(QStringLiteral("InsertBetweenFilesOption"), QStringLiteral("Insert between files:"));
    // Given no width, so this box stretches along its row beside the choose button.
    m_insertBetweenFilesValue = textBox(QStringLiteral("InsertBetweenFilesValue"), QString());
    m_chooseInsertBetweenFile = new QPushButton(QStringLiteral("..."));
    m_chooseInsertBetweenFile->setObjectName(QStringLiteral("ChooseInsertBetweenFile"));
    m_chooseInsertBetweenFile->setAutoDefault(false);
    m_chooseInsertBetweenFile->setFixedWidth(
        qMax(28, m_chooseInsertBetweenFile->fontMetrics().horizontalAdvance(QStringLiteral("...")) + 16));
    m_ensureFinalLineBreak = new SettingCheckBox(QStringLiteral("EnsureFinalLineBreakOption"),
                                                 QStringLiteral("Add a line break to files that do not end with one"));
    m_ensureFinalLineBreak->setToolTip(
        QStringLiteral("Applies to TEXT joins: a file whose last line has no line break gets one, in the file's own style"));
    m_removeByteOrderMarks = new SettingCheckBox(QStringLiteral("RemoveByteOrderMarksOption"),
                                                 QStringLiteral("Remove byte-order marks after the first file"));
    m_removeByteOrderMarks->setToolTip(
        QStringLiteral("Applies to TEXT joins: every file but the first loses the UTF-8 byte-order mark it starts with"));
    m_pageBreakBetweenFiles = new SettingCheckBox(QStringLiteral("PageBreakBetweenFilesOption"),
                                                  QStringLiteral("Start each document on a new page"));
    m_pageBreakBetweenFiles->setToolTip(
        QStringLiteral("Applies to WORD joins: every document after the first begins on a page of its own"));
    m_keepPageLayout = new SettingCheckBox(QStringLiteral("KeepPageLayoutOption"),
                                           QStringLiteral("Keep each document's page layout, headers and footers"));
    m_keepPageLayout->setToolTip(
        QStringLiteral("Applies to WORD joins: every document begins on a new page in a page style made from its "
                       "own (size, orientation, margins, headers and footers)"));
    m_bookmarkEachDocument = new SettingCheckBox(QStringLiteral("BookmarkEachDocumentOption"),
                                                 QStringLiteral("Set a bookmark where each document begins"));
    m_bookmarkEachDocument->setToolTip(
        QStringLiteral("Applies to WORD joins: a bookmark named after the document's file, listed by the word "
                       "processor's Navigator"));
    m_contentsPage = new SettingCheckBox(QStringLiteral("ContentsPageOption"),
                                         QStringLiteral("Start with a contents page listing the documents"));
    m_contentsPage->setToolTip(QStringLiteral("Applies to WORD joins: a line for each document with its page "
                                              "number, linked to it"));
    m_oddPageStart = new SettingCheckBox(QStringLiteral("StartOnOddPageOption"),
                                         QStringLiteral("Start each document on an odd page"));
    m_oddPageStart->setToolTip(QStringLiteral("Applies to WORD joins: a blank page before a document where needed, "
                                              "for double-sided printing"));
    m_restartNumbering = new SettingCheckBox(QStringLiteral("RestartNumberingOption"),
                                             QStringLiteral("Restart heading and list numbering in each document"));
    m_restartNumbering->setToolTip(QStringLiteral("Applies to WORD joins: each document keeps the numbers it has on "
                                                  "its own, none carried on from the document before"));

    // The boxes are named by the options they belong to.
    m_stripFirstLinesValue->setAccessibleName(QStringLiteral("First lines to strip off"));
    m_stripLastLinesValue->setAccessibleName(QStringLiteral("Last lines to strip off"));
    m_insertBetweenFilesValue->setAccessibleName(QStringLiteral("File to insert between files"));
    m_chooseInsertBetweenFile->setAccessibleName(QStringLiteral("Choose the file to insert between files"));
    m_chooseInsertBetweenFile->setToolTip(QStringLiteral("Choose File"));
    // Only these three options have value controls, so only their changes re-run the enabling
    // rules; stateChanged also fires for the grayed state.
    for (SettingCheckBox *option : {m_stripFirstLines, m_stripLastLines, m_insertBetweenFiles})
        connect(option, &QCheckBox::stateChanged, this, &PreferencesWindow::applyEnablingRules);
    connect(m_chooseInsertBetweenFile, &QPushButton::clicked, this, &PreferencesWindow::chooseInsertBetweenFile);

    auto *layout = new QGridLayout(frame);
    layout->addWidget(m_stripFirstLines, 0, 0);
    layout->addWidget(m_stripFirstLinesValue, 0, 1);
    layout->addWidget(m_skipFirstFile, 0, 3);
    layout->addWidget(m_stripLastLines, 1, 0);
    layout->addWidget(m_stripLastLinesValue, 1, 1);
    layout->addWidget(m_insertBetweenFiles, 2, 0);
    auto *insertRow = new QHBoxLayout;
    insertRow->addWidget(m_insertBetweenFilesValue, 1);
    insertRow->addWidget(m_chooseInsertBetweenFile);
    // The file box and its button take a row of their own below their check box, spanning all four
    // columns.
    layout->addLayout(insertRow, 3, 0, 1, 4);
    layout->addWidget(m_ensureFinalLineBreak, 4, 0, 1, 4);
    layout->addWidget(m_removeByteOrderMarks, 5, 0, 1, 4);
    layout->addWidget(m_pageBreakBetweenFiles, 6, 0, 1, 4);
    layout->addWidget(m_keepPageLayout, 7, 0, 1, 4);
    layout->addWidget(m_bookmarkEachDocument, 8, 0, 1, 4);
    layout->addWidget(m_contentsPage, 9, 0, 1, 4);
    layout->addWidget(m_oddPageStart, 10, 0, 1, 4);
    layout->addWidget(m_restartNumbering, 11, 0, 1, 4);
    // The empty column 2 takes the spare width, which pushes Skip first file to the right; row 12
    // takes the spare height, which keeps the rows at the top.
    layout->setColumnStretch(2, 1);
    layout->setRowStretch(12, 1);
    return frame;
}

void PreferencesWindow::load()
{
    readSettings();
    // Needed even after readSettings: a box that stays cleared emits no stateChanged, and its
    // value box would otherwise keep the enabled state it was created with.
    applyEnablingRules();
    // Sized before centring, so the centre is taken from the final size.
    adjustSize();
    CentreOnScreen(*this);
}

void PreferencesWindow::readSettings()
{
    ReadCheckBox(*m_doNotShowSplashscreen, splashscreenSection, QStringLiteral("DoNotShowAtStartup"));
    ReadCheckBox(*m_doNotShowNewListDialog, newListSection, QStringLiteral("DoNotAskMeAgain"));
    ReadListType(*m_defaultListTypeWORD, newListSection, QStringLiteral("ListType"));
    // Editing options follow the shared table: a non-null ticked pointer means a check box,
    // otherwise the entry names a text box.
    for (const EditingSetting &setting : EditingSettings()) {
        if (setting.ticked)
            ReadCheckBox(*editingCheckBox(setting.ticked), editingSection, setting.key);
        else
            ReadTextBox(*editingTextBox(setting.text), editingSection, setting.key);
    }
}

// Writes what the controls hold now; called on every close and by SavePreferencesSettings.
void PreferencesWindow::saveSettings() const
{
    WriteCheckBox(*m_doNotShowSplashscreen, splashscreenSection, QStringLiteral("DoNotShowAtStartup"));
    WriteCheckBox(*m_doNotShowNewListDialog, newListSection, QStringLiteral("DoNotAskMeAgain"));
    WriteListType(*m_defaultListTypeTEXT, newListSection, QStringLiteral("ListType"));
    for (const EditingSetting &setting : EditingSettings()) {
        if (setting.ticked)
            WriteCheckBox(*editingCheckBox(setting.ticked), editingSection, setting.key);
        else
            WriteTextBox(*editingTextBox(setting.text), editingSection, setting.key);
    }
}

bool PreferencesWindow::splashscreenSkipped() const
{
    return isTicked(*m_doNotShowSplashscreen);
}

// Read from the live controls, not from the file, so changes not yet saved are part of the result.
EditingOptions PreferencesWindow::editingOptions() const
{
    EditingOptions options;
    for (const EditingSetting &setting : EditingSettings()) {
        if (setting.ticked)
            options.*setting.ticked = isTicked(*editingCheckBox(setting.ticked));
        else
            options.*setting.text = editingTextBox(setting.text)->text();
    }
    return options;
}

QCheckBox *PreferencesWindow::editingCheckBox(bool EditingOptions::*option) const
{
    // Every ticked field in EditingSettings needs its pair here; a field without one fails the
    // assertion below in debug builds.
    const std::pair<bool EditingOptions::*, QCheckBox *> boxes[] = {
        {&EditingOptions::stripFirstLines, m_stripFirstLines},
        {&EditingOptions::skipFirstFile, m_skipFirstFile},
        {&EditingOptions::stripLastLines, m_stripLastLines},
        {&EditingOptions::insertBetweenFiles, m_insertBetweenFiles},
        {&EditingOptions::ensureFinalLineBreak, m_ensureFinalLineBreak},
        {&EditingOptions::removeByteOrderMarks, m_removeByteOrderMarks},
        {&EditingOptions::pageBreakBetweenFiles, m_pageBreakBetweenFiles},
        {&EditingOptions::keepPageLayout, m_keepPageLayout},
        {&EditingOptions::bookmarkEachDocument, m_bookmarkEachDocument},
        {&EditingOptions::contentsPage, m_contentsPage},
        {&EditingOptions::oddPageStart, m_oddPageStart},
        {&EditingOptions::restartNumbering, m_restartNumbering},
    };
    const auto found = std::find_if(std::begin(boxes), std::end(boxes),
                                    [option](const auto &box) { return box.first == option; });
    Q_ASSERT(found != std::end(boxes));
    return found->second;
}

// Only the three text fields of EditingSettings are handled here; any other member pointer fails
// the assertion.
QLineEdit *PreferencesWindow::editingTextBox(QString EditingOptions::*option) const
{
    if (option == &EditingOptions::stripFirstLinesValue)
        return m_stripFirstLinesValue;
    if (option == &EditingOptions::stripLastLinesValue)
        return m_stripLastLinesValue;
    Q_ASSERT(option == &EditingOptions::insertBetweenFilesValue);
    return m_insertBetweenFilesValue;
}

void PreferencesWindow::addTabKeys()
{
    // A tab bar on its own, unlike a tab widget, has no keys that turn its pages.
    const auto turnBy = [this](int step) {
        const int count = m_tabStrip->count();
        // Adding count keeps the sum non-negative before the remainder: with 2 tabs, stepping back
        // from tab 0 gives (0 - 1 + 2) % 2 = 1, the last tab.
        m_tabStrip->setCurrentIndex((m_tabStrip->currentIndex() + step + count) % count);
    };
    // Ctrl+Tab and Ctrl+PageDown turn forward, Ctrl+Shift+Tab and Ctrl+PageUp turn back; each
    // shortcut is made a child of the window.
    for (const QKeySequence &keys : {QKeySequence(Qt::CTRL | Qt::Key_Tab), QKeySequence(Qt::CTRL | Qt::Key_PageDown)})
        connect(new QShortcut(keys, this), &QShortcut::activated, this, [turnBy] { turnBy(1); });
    for (const QKeySequence &keys :
         {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Tab), QKeySequence(Qt::CTRL | Qt::Key_PageUp)})
        connect(new QShortcut(keys, this), &QShortcut::activated, this, [turnBy] { turnBy(-1); });
}

// Gives the note a text colour that NoteColor derives from the window's current text and
// background colours.
void PreferencesWindow::tintEditingNote()
{
    QPalette colors = palette();
    colors.setColor(QPalette::WindowText,
                    NoteColor(colors.color(QPalette::WindowText), colors.color(QPalette::Window)));
    m_editingNote->setPalette(colors);
}

void PreferencesWindow::changeEvent(QEvent *event)
{
    // The base class handles the event first; the tint is then worked out from the palette now in
    // force.
    QDialog::changeEvent(event);
    // The null check covers a palette change that arrives before the constructor has made the
    // note.
    if (event->type() == QEvent::PaletteChange && m_editingNote)
        tintEditingNote();
}

void PreferencesWindow::showTab(int index)
{
    // Index 0 is General; any other index shows Editing together with its note.
    const bool general = index == 0;
    m_generalFrame->setVisible(general);
    m_editingFrame->setVisible(!general);
    m_editingNote->setVisible(!general);
}

void PreferencesWindow::showEditingTab()
{
    // Moving to index 1 emits currentChanged, which shows the Editing frame through showTab.
    m_tabStrip->setCurrentIndex(1);
    // Focus goes to the first editing option.
    m_stripFirstLines->setFocus();
}

void PreferencesWindow::applyEnablingRules()
{
    // A grayed box enables its value too: only a cleared one disables it.
    m_stripFirstLinesValue->setEnabled(m_stripFirstLines->checkState() != Qt::Unchecked);
    m_stripLastLinesValue->setEnabled(m_stripLastLines->checkState() != Qt::Unchecked);
    const bool insert = m_insertBetweenFiles->checkState() != Qt::Unchecked;
    // The choose button follows the same state as the file box.
    m_insertBetweenFilesValue->setEnabled(insert);
    m_chooseInsertBetweenFile->setEnabled(insert);
}

void PreferencesWindow::chooseInsertBetweenFile()
{
    FileDialogRequest request;
    request.title = QStringLiteral("Choose File");
    // The dialog starts in ProgramFolder.
    request.initialFolder = ProgramFolder();
    request.filter = QStringLiteral("Supported Files|*.doc;*.rtf;*.dot;*.txt;*.log;*.csv|All Files|*.*");
    const FileDialogResult chosen = Platform::instance().openFile(this, request);
    // A cancelled dialog leaves the box as it was; otherwise the first chosen path replaces its
    // text.
    if (!chosen.cancelled())
        m_insertBetweenFilesValue->setText(chosen.paths.constFirst());
}

void PreferencesWindow::closeEvent(QCloseEvent *event)
{
    // Saved on every close, whether by the Close button, by Escape through reject or by the
    // window's own close button; unloaded then runs before the close is accepted.
    saveSettings();
    unloaded();
    event->accept();
}

void PreferencesWindow::reject()
{
    // QDialog::reject would only hide the window, with no close event; close runs closeEvent, so
    // Escape saves the settings too.
    close();
}

// Reads the settings into the single window's controls, reaching the window through instance().
void GetPreferencesSettings()
{
    PreferencesWindow::instance().readSettings();
}

// Writes the single window's current controls to Settings.ini.
void SavePreferencesSettings()
{
    PreferencesWindow::instance().saveSettings();
}

// Answers from the window's controls, so the result matches the Preferences window as it stands.
EditingOptions CurrentEditingOptions()
{
    return PreferencesWindow::instance().editingOptions();
}

void ShowPreferences(QWidget *)
{
    PreferencesWindow &window = PreferencesWindow::instance();
    // Modality is set before show, since Qt applies a new modality to a shown window only when it
    // is shown again.
    window.setWindowModality(Qt::ApplicationModal);
    window.show();
    window.raise();
    window.activateWindow();
}

void ShowEditingPreferences(QWidget *owner)
{
    // Shows the window first, then turns it to the Editing tab and focuses the first editing
    // option.
    ShowPreferences(owner);
    PreferencesWindow::instance().showEditingTab();
}
