/*
 * Builds and shows the program's About dialog. The constructor lays out a header band, the bold
 * version line, the notice, a separator, the web link and a Close button. load, reached through
 * the friend SingleInstance, fills in the version text and centres the window, and ShowAbout
 * fetches the one instance and shows it application-modal. Every way of closing runs closeEvent,
 * which calls unloaded before the window is deleted.
 */
#include "settings/about_window.h"

#include "platform/platform.h"
#include "widgets/window_look.h"
#include "settings/settings_windows.h"
#include "version.h"
#include "widgets/link_label.h"

#include <QCloseEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

AboutWindow::AboutWindow()
{
    setObjectName(QStringLiteral("AboutWindow"));
    setWindowTitle(QStringLiteral("About"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    // Closing destroys the window; closeEvent calls unloaded first.
    setAttribute(Qt::WA_DeleteOnClose);

    m_programVersion = new QLabel;
    m_programVersion->setObjectName(QStringLiteral("ProgramVersion"));
    QFont bold = m_programVersion->font();
    bold.setBold(true);
    m_programVersion->setFont(bold);
    auto *notice = new QLabel(QStringLiteral("Made by the Quillary developers. Free to use and to pass on."));
    notice->setObjectName(QStringLiteral("MakerNotice"));
    auto *separator = new QFrame;
    separator->setFrameShape(QFrame::HLine);
    separator->setFrameShadow(QFrame::Sunken);

    const QString address = QString::fromLatin1(Version::MakerUrl);
    auto *link = new LinkLabel(address);
    link->setObjectName(QStringLiteral("LinkLabel"));
    // The address is captured by value, and this window is passed as the owner of the request to
    // open it.
    connect(link, &LinkLabel::clicked, this, [this, address] { OpenWithDefaultProgram(this, address); });
    auto *linkRow = new QHBoxLayout;
    linkRow->addWidget(new QLabel(QStringLiteral("Visit us at:")));
    linkRow->addWidget(link);
    linkRow->addStretch();

    auto *closeButton = new QPushButton(QStringLiteral("&Close"));
    closeButton->setObjectName(QStringLiteral("CloseButton"));
    // Not auto-default, so giving it focus does not make it the button that Enter presses.
    closeButton->setAutoDefault(false);
    connect(closeButton, &QPushButton::clicked, this, &QWidget::close);
    auto *buttonRow = new QHBoxLayout;
    buttonRow->addStretch();
    buttonRow->addWidget(closeButton);

    auto *body = new QVBoxLayout;
    body->setContentsMargins(14, 10, 14, 10);
    body->addWidget(m_programVersion);
    body->addWidget(notice);
    body->addWidget(separator);
    body->addLayout(linkRow);
    body->addLayout(buttonRow);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    layout->addWidget(HeaderBand(QStringLiteral("Quillary"), QStringLiteral("About"),
                                 QStringLiteral("View program information...")));
    layout->addLayout(body);
}

void AboutWindow::load()
{
    m_programVersion->setText(ProgramVersionText());
    // Sized to the version text before centring, so the centre is reckoned from the final size.
    adjustSize();
    CentreOnScreen(*this);
}

void AboutWindow::closeEvent(QCloseEvent *event)
{
    unloaded();
    event->accept();
}

void AboutWindow::reject()
{
    // QDialog::reject would only hide the window, with no close event; going through close runs
    // closeEvent, so Escape unloads the window just as the Close button does.
    close();
}

void ShowAbout(QWidget *)
{
    AboutWindow &window = AboutWindow::instance();
    // Modality is set before show, since Qt applies a new modality to a shown window only after it
    // is hidden and shown again.
    window.setWindowModality(Qt::ApplicationModal);
    window.show();
    window.raise();
    window.activateWindow();
}
