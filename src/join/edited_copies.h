#pragma once

#include "join/join_plan.h"
#include "settings/editing_options.h"

#include <QList>
#include <QString>

class FileList;

// Hears of the copies as they are made.
class EditedCopiesProgress {
public:
    virtual ~EditedCopiesProgress() = default;
    // Before the copy of row `row` of `rows`, with pending events handled; false stops the copies.
    virtual bool copying(int row, int rows) = 0;
    // After the last copy, or the first failure.
    virtual void copiesDone() = 0;
};

// Writes the edited copy of every listed file, each a new file of the plan's copies folder named
// by its row, and returns the plan with the copies as its sources; when the insert file needs a
// copy of its own, the plan's insert file becomes that copy. The options are read afresh for
// every row. Stops at the first failure (or when progress says so), deletes the copies it made
// and returns the plan with no sources; failure receives what failed, or an empty text. rowSizes,
// each row's size as the check before the join found it, lets two long files be copied at once.
JoinPlan MakeEditedCopies(const FileList &list, JoinPlan plan, const EditingOptionsSource &readOptions,
                          EditedCopiesProgress &progress, QString *failure, const QList<qint64> &rowSizes = {});
