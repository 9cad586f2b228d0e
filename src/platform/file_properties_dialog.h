#pragma once

#include <QDialog>

// A file's properties: name, folder, kind, size, last change, permissions and owner.
class FilePropertiesDialog : public QDialog {
    Q_OBJECT
public:
    // Shows the properties of the file at path; false (and nothing shown) when it does not exist.
    static bool showFor(QWidget *owner, const QString &path);

private:
    FilePropertiesDialog(QWidget *owner, const QString &path);
};
