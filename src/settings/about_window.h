#pragma once

#include "settings/single_instance.h"

#include <QDialog>

class QLabel;

// The About window: the program's name and version, the maker's notice and a link to the
// maker's web site.
class AboutWindow : public QDialog, public SingleInstance<AboutWindow> {
    Q_OBJECT
protected:
    void closeEvent(QCloseEvent *event) override;
    void reject() override;

private:
    friend class SingleInstance<AboutWindow>;
    AboutWindow();
    void load();

    QLabel *m_programVersion = nullptr;
};
