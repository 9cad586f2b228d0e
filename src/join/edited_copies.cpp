#include "join/edited_copies.h"

#include "filelist/file_list.h"
#include "join/copy_edits.h"
#include "join/edited_copy.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>

#include <sys/stat.h>

namespace {

// Creates path as a new, empty file: a file or link already at that name is never written
// through. Returns what failed.
QString createNewFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        return QStringLiteral("\"%1\" cannot be written: %2").arg(path, file.errorString());
    return {};
}

// Makes the copy of row r as a new file of the join's copies folder and records it in the plan;
// returns what failed.
QString makeCopyOfRow(const FileList &list, int row, const EditingOptions &options,
                      const QByteArray &firstFileMark, JoinPlan &plan)
{
    if (!list.isValidPosition(row))
        return QStringLiteral("row %1 is no longer in the list").arg(row);
    QString failure;
    std::optional<CopyEdits> edits = CopyEditsForRow(options, row, failure);
    if (!edits)
        return failure;
    edits->firstFileMark = firstFileMark;
    const QString copyPath = plan.copyPath(row);
    if (const QString failed = createNewFile(copyPath); !failed.isEmpty())
        return failed;
    plan.sources << copyPath;
    return WriteEditedCopy(list.cell(row, FileList::FilepathCell), copyPath, *edits,
                           list.cell(row, FileList::FilenameCell));
}

// Makes the insert file's copy when it needs one and puts it in the plan as the insert file;
// returns what failed.
QString makeInsertCopy(const EditingOptions &options, const QByteArray &firstFileMark, JoinPlan &plan)
{
    std::optional<CopyEdits> edits = CopyEditsForInsertFile(options);
    if (!edits || !plan.insertFile)
        return {};
    edits->firstFileMark = firstFileMark;
    const QString insertFile = *plan.insertFile;
    const QString copyPath = plan.insertCopyPath();
    if (const QString failed = createNewFile(copyPath); !failed.isEmpty())
        return failed;
    plan.insertFile = copyPath;
    return WriteEditedCopy(insertFile, copyPath, *edits, QFileInfo(insertFile).fileName());
}

} // namespace

JoinPlan MakeEditedCopies(const FileList &list, JoinPlan plan, const EditingOptionsSource &readOptions,
                          EditedCopiesProgress &progress, QString *failure)
{
    const int rows = list.count();
    plan.sources.clear();
    plan.madeCopies = true;
    const QByteArray firstFileMark = rows > 0 ? ByteOrderMarkOf(list.cell(1, FileList::FilepathCell)) : QByteArray();
    QString failed;
    if (::mkdir(QFile::encodeName(plan.copiesFolder()).constData(), 0700) != 0)
        failed = QStringLiteral("the folder \"%1\" cannot be created: %2")
                     .arg(plan.copiesFolder(), QString::fromLocal8Bit(std::strerror(errno)));
    for (int row = 1; row <= rows && failed.isEmpty(); ++row) {
        if (!progress.copying(row, rows))
            failed = QStringLiteral("the join was cancelled");
        else
            failed = makeCopyOfRow(list, row, readOptions(), firstFileMark, plan);
    }
    if (failed.isEmpty())
        failed = makeInsertCopy(readOptions(), firstFileMark, plan);
    progress.copiesDone();

    if (!failed.isEmpty()) {
        for (const QString &copy : std::as_const(plan.sources))
            QFile::remove(copy);
        QFile::remove(plan.insertCopyPath());
        QDir().rmdir(plan.copiesFolder());
        plan.sources.clear();
        plan.madeCopies = false;
    }
    if (failure)
        *failure = failed;
    return plan;
}
