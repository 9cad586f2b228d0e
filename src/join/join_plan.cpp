#include "join/join_plan.h"

namespace {

const QString copiesFolderName = QStringLiteral("qly.tmp.files");

QString copyName(int row)
{
    return QStringLiteral("%1.qly").arg(row, 5, 10, QLatin1Char('0'));
}

} // namespace

QString JoinPlan::copyPath(int row) const
{
    return copiesFolder() + copyName(row);
}

void JoinPlan::removeFolder() const
{
    QStringList names{QStringLiteral("TempFile.bat"), QStringLiteral("report.txt"), QStringLiteral("qly.tmp")};
    if (madeCopies) {
        for (int row = 1; row <= sources.size(); ++row)
            names << copiesFolderName + QLatin1Char('/') + copyName(row);
        names << copiesFolderName;
    }
    folder.removeEntries(names);
}
