#pragma once

#include "filelist/file_list.h"

#include <QString>

class QWidget;

// What the list's commands (adding, list files, the clipboard, the sort wizard, the list info
// window, the join) need from the window that shows the list. The main window is the program's
// one implementation; the commands never see more of it than this.
class ListWindow {
public:
    virtual ~ListWindow() = default;

    virtual FileList &fileList() = 0;

    // The selected row's position (1-based), or 0 when no row is selected. With several rows
    // selected it is the current one (the row the keyboard is on).
    virtual int selectedPosition() const = 0;
    // Every selected row's position, ascending; empty when no row is selected.
    virtual QList<int> selectedPositions() const = 0;
    // Selects the row at position (1-based) and shows it; an invalid position changes nothing.
    virtual void selectRow(int position) = 0;
    // Selects exactly these rows, the first of them current and shown; positions naming no row
    // are left out.
    virtual void selectRows(const QList<int> &positions) = 0;

    // The progress display shared by adding and the join's edited copies: a bar from 0 to its
    // maximum, an activity text beside it, and the "(Cancel)" link that only an add shows.
    virtual void showProgress(int maximum) = 0;
    // A value outside 0 to the maximum is ignored.
    virtual void setProgressValue(int value) = 0;
    virtual int progressValue() const = 0;
    virtual int progressMaximum() const = 0;
    virtual void hideProgress() = 0;
    // True while an add (or the join's edited copies) shows the display; the join does not
    // start then.
    virtual bool progressShown() const = 0;
    virtual void setActivityText(const QString &text) = 0;
    virtual void setCancelLinkShown(bool shown) = 0;
    // Set by the "(Cancel)" link; every add clears it before adding and reads it after each file.
    bool addingCancelled() const { return m_addingCancelled; }
    void setAddingCancelled(bool cancelled) { m_addingCancelled = cancelled; }
    // Redrawing the list after every added row costs more than adding it; an add turns
    // repaints off between its intervals.
    virtual void setListRepaintsEnabled(bool enabled) = 0;

    // The file dialogs' memory of the filter pair chosen when one last closed.
    virtual int dialogFilterIndex() const = 0;
    virtual void setDialogFilterIndex(int index) = 0;

    // The window that parents the commands' dialogs and messages.
    virtual QWidget *dialogParent() = 0;

protected:
    ListWindow() = default;
    ListWindow(const ListWindow &) = default;
    ListWindow &operator=(const ListWindow &) = default;

private:
    bool m_addingCancelled = false;
};
