#include "join/join_plan.h"

namespace {

const QString copiesFolderName = QStringLiteral("qly.tmp.files");
// Row copies are numbered from 1, so this name is never one of theirs.
const QString insertCopyName = QStringLiteral("00000.qly");

QString copyName(int row)
{
    return QStringLiteral("%1.qly").arg(row, 5, 10, QLatin1Char('0'));
}

} // namespace

QString JoinPlan::copyPath(int row) const
{
    return copiesFolder() + copyName(row);
}

QString JoinPlan::insertCopyPath() const
{
    return copiesFolder() + insertCopyName;
}

void JoinPlan::removeFolder() const
{
    // An interpreter that was killed may have left its partial output beside the output.
    OwnedFolder::removePartialOutput(folder.path());
    QStringList names{QStringLiteral("TempFile.bat"), QStringLiteral("report.txt"), QStringLiteral("progress"),
                      QStringLiteral("qly.tmp"), OwnedFolder::partialOutputRecordName};
    if (madeCopies) {
        for (int row = 1; row <= sources.size(); ++row)
            names << copiesFolderName + QLatin1Char('/') + copyName(row);
        names << copiesFolderName + QLatin1Char('/') + insertCopyName;
        names << copiesFolderName;
    }
    folder.removeEntries(names);
}
