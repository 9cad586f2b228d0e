/*
 * Builds a non-modal window that lists a file's facts as selectable labels in a form. showFor
 * checks that the path exists, creates the dialog on the heap, marks it to delete itself when
 * closed and shows it without waiting, so the caller keeps no pointer. The constructor reads every
 * value once from a single QFileInfo, and nothing is refreshed while the window stays open.
 */
#include "platform/file_properties_dialog.h"

#include <QDateTime>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QFormLayout>
#include <QLabel>
#include <QLocale>
#include <QMimeDatabase>
#include <QVBoxLayout>

namespace {

QString permissionsText(QFile::Permissions permissions)
{
    // The nine permission bits in owner, group, other order, each with its letter; mode 0754 gives
    // "rwxr-xr--".
    const struct { QFile::Permission flag; char letter; } bits[] = {
        {QFile::ReadOwner, 'r'}, {QFile::WriteOwner, 'w'}, {QFile::ExeOwner, 'x'},
        {QFile::ReadGroup, 'r'}, {QFile::WriteGroup, 'w'}, {QFile::ExeGroup, 'x'},
        {QFile::ReadOther, 'r'}, {QFile::WriteOther, 'w'}, {QFile::ExeOther, 'x'},
    };
    QString text;
    for (const auto &bit : bits)
        text += permissions.testFlag(bit.flag) ? QLatin1Char(bit.letter) : QLatin1Char('-');
    return text;
}

QLabel *selectableLabel(const QString &text)
{
    auto *label = new QLabel(text);
    // Selection only: the text can be copied but not edited.
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return label;
}

} // namespace

bool FilePropertiesDialog::showFor(QWidget *owner, const QString &path)
{
    // Nothing is created on this path, so the caller can report the missing file itself.
    if (path.isEmpty() || !QFileInfo::exists(path))
        return false;
    auto *dialog = new FilePropertiesDialog(owner, path);
    // Nothing else holds the pointer, so closing the window frees it; as a child of owner it also
    // goes when the owner does.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->show();
    return true;
}

FilePropertiesDialog::FilePropertiesDialog(QWidget *owner, const QString &path)
    : QDialog(owner)
{
    setObjectName(QStringLiteral("FilePropertiesDialog"));
    const QFileInfo info(path);
    const QLocale locale = QLocale::system();
    setWindowTitle(tr("%1 Properties").arg(info.fileName()));

    auto *form = new QFormLayout;
    form->addRow(tr("Name:"), selectableLabel(info.fileName()));
    form->addRow(tr("Folder:"), selectableLabel(QDir::toNativeSeparators(info.absolutePath())));
    // A folder is named as such; a file gets the description of its MIME type, matched by name and
    // content.
    const QString kind = info.isDir() ? tr("Folder") : QMimeDatabase().mimeTypeForFile(info).comment();
    form->addRow(tr("Kind:"), selectableLabel(kind));
    const qint64 bytes = info.size();
    // Kilobytes round to the nearest whole: 1536 bytes shows as 2 KB beside the exact count,
    // grouped by the system locale.
    form->addRow(tr("Size:"), selectableLabel(tr("%1 KB (%2 bytes)")
                                                  .arg(locale.toString(qRound64(bytes / 1024.0)),
                                                       locale.toString(bytes))));
    form->addRow(tr("Modified:"),
                 selectableLabel(locale.toString(info.lastModified(), QLocale::LongFormat)));
    form->addRow(tr("Permissions:"), selectableLabel(permissionsText(info.permissions())));
    form->addRow(tr("Owner:"), selectableLabel(info.owner()));

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Close);
    // The Close button has the reject role, so it closes the dialog and so triggers its deletion.
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);
}
