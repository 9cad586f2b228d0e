#pragma once

#include "filelist/list_window.h"

#include <algorithm>

// A list window without a main window: it holds a list and remembers the selection and the
// progress display as the real window's controls would. Dialogs open without a parent.
class ListWindowDouble : public ListWindow {
public:
    FileList &fileList() override { return m_fileList; }

    int selectedPosition() const override { return m_selected; }
    QList<int> selectedPositions() const override { return m_selectedRows; }
    void selectRow(int position) override
    {
        if (m_fileList.isValidPosition(position)) {
            m_selected = position;
            m_selectedRows = {position};
        }
    }
    void selectRows(const QList<int> &positions) override
    {
        QList<int> valid;
        for (const int position : positions)
            if (m_fileList.isValidPosition(position) && !valid.contains(position))
                valid.append(position);
        std::sort(valid.begin(), valid.end());
        m_selectedRows = valid;
        m_selected = valid.isEmpty() ? 0 : valid.constFirst();
    }

    // As a progress bar: a smaller maximum than the value resets the value, a value outside
    // the range is ignored.
    void showProgress(int maximum) override
    {
        if (m_progressValue > maximum)
            m_progressValue = -1;
        m_progressMaximum = maximum;
        m_progressShown = true;
    }
    void setProgressValue(int value) override
    {
        if (value < 0 || value > m_progressMaximum)
            return;
        m_progressValue = value;
    }
    int progressValue() const override { return m_progressValue; }
    int progressMaximum() const override { return m_progressMaximum; }
    void hideProgress() override { m_progressShown = false; }
    bool progressShown() const override { return m_progressShown; }
    void setActivityText(const QString &text) override { activityText = text; }
    void setCancelLinkShown(bool shown) override { cancelLinkShown = shown; }
    void setListRepaintsEnabled(bool enabled) override { listRepaintsEnabled = enabled; }

    int dialogFilterIndex() const override { return m_dialogFilterIndex; }
    void setDialogFilterIndex(int index) override { m_dialogFilterIndex = index; }

    QWidget *dialogParent() override { return nullptr; }

    QString activityText;
    bool cancelLinkShown = false;
    bool listRepaintsEnabled = true;

private:
    FileList m_fileList;
    int m_selected = 0;
    QList<int> m_selectedRows;
    int m_progressValue = -1;
    int m_progressMaximum = 100;
    bool m_progressShown = false;
    int m_dialogFilterIndex = 1;
};
