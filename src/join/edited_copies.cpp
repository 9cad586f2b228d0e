#include "join/edited_copies.h"

#include "filelist/file_list.h"
#include "join/copy_edits.h"
#include "join/edited_copy.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <optional>
#include <thread>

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

// A row's copy, made as a new file and waiting for its bytes.
struct CopyJob {
    QString source;
    QString target;
    QString fileName;
    CopyEdits edits;

    QString write() const { return WriteEditedCopy(source, target, edits, fileName); }
};

// Makes the copy of row r as a new file of the join's copies folder and records it in the plan;
// returns its job, or nothing with what failed in failure.
std::optional<CopyJob> newCopyOfRow(const FileList &list, int row, const EditingOptions &options,
                                    const QByteArray &firstFileMark, JoinPlan &plan, QString &failure)
{
    if (!list.isValidPosition(row)) {
        failure = QStringLiteral("row %1 is no longer in the list").arg(row);
        return std::nullopt;
    }
    std::optional<CopyEdits> edits = CopyEditsForRow(options, row, failure);
    if (!edits)
        return std::nullopt;
    edits->firstFileMark = firstFileMark;
    const QString copyPath = plan.copyPath(row);
    if (failure = createNewFile(copyPath); !failure.isEmpty())
        return std::nullopt;
    plan.sources << copyPath;
    return CopyJob{list.cell(row, FileList::FilepathCell), copyPath, list.cell(row, FileList::FilenameCell), *edits};
}

// From this size on, two files in a row have their copies written at once, the second on a
// thread of its own: a user waits on the copies of long files, and each pays for its thread.
constexpr qint64 copiedOnTwoThreadsFrom = qint64(1) << 20;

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
                          EditedCopiesProgress &progress, QString *failure, const QList<qint64> &rowSizes)
{
    const int rows = list.count();
    plan.sources.clear();
    plan.madeCopies = true;
    const QByteArray firstFileMark = rows > 0 ? ByteOrderMarkOf(list.cell(1, FileList::FilepathCell)) : QByteArray();
    QString failed;
    if (::mkdir(QFile::encodeName(plan.copiesFolder()).constData(), 0700) != 0)
        failed = QStringLiteral("the folder \"%1\" cannot be created: %2")
                     .arg(plan.copiesFolder(), QString::fromLocal8Bit(std::strerror(errno)));
    const auto large = [&rowSizes](int row) { return rowSizes.value(row - 1) >= copiedOnTwoThreadsFrom; };
    const QString cancelled = QStringLiteral("the join was cancelled");
    for (int row = 1; row <= rows && failed.isEmpty();) {
        const int last = row < rows && large(row) && large(row + 1) ? row + 1 : row;
        std::optional<CopyJob> jobs[2];
        QString failures[2];
        for (int k = row; k <= last && (k == row || jobs[0]); ++k) {
            if (!progress.copying(k, rows))
                failures[k - row] = cancelled;
            else
                jobs[k - row] = newCopyOfRow(list, k, readOptions(), firstFileMark, plan, failures[k - row]);
        }
        std::thread second;
        if (jobs[1])
            second = std::thread([&] { failures[1] = jobs[1]->write(); });
        if (jobs[0])
            failures[0] = jobs[0]->write();
        if (second.joinable())
            second.join();
        // The first row's failure is the one told.
        failed = failures[0].isEmpty() ? failures[1] : failures[0];
        row = last + 1;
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
