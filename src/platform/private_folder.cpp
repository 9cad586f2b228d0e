/*
 * Finds or makes the user's private folder "quillary" under a base folder, checking both with
 * system calls. MakePrivateFolder takes three steps in order (make the missing parents, check the
 * base with links followed, then make and check the folder itself without following links) and
 * stops at the first reason. UserPrivateFolder tries the cache base, then the runtime base, and
 * collects each reason. PrivateCacheFolder asks the installed platform.
 */
#include "platform/private_folder.h"

#include "platform/platform.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>

#include <sys/stat.h>
#include <unistd.h>

namespace {

QString systemReason()
{
    // Must be called right after the failing system call, before anything else can change errno.
    return QString::fromLocal8Bit(std::strerror(errno));
}

// Creates the missing folders of the path, each with mode 0700; the reason when it cannot.
QString makeParents(const QString &path)
{
    QString made;
    // Makes each part in turn from the root: for "/a/b", first "/a", then "/a/b". Parts that
    // already exist (EEXIST) are passed over and keep their own mode.
    for (const QString &part : path.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        made += QLatin1Char('/') + part;
        if (::mkdir(QFile::encodeName(made).constData(), 0700) != 0 && errno != EEXIST)
            return QStringLiteral("\"%1\": %2").arg(made, systemReason());
    }
    return {};
}

// Why a folder (links followed: the user may keep the base elsewhere) is no safe place for ours.
QString baseProblem(const QString &base)
{
    struct stat info {};
    // stat rather than lstat, so a base that is a link is judged by its target.
    if (::stat(QFile::encodeName(base).constData(), &info) != 0)
        return QStringLiteral("\"%1\": %2").arg(base, systemReason());
    if (!S_ISDIR(info.st_mode))
        return QStringLiteral("\"%1\" is not a folder").arg(base);
    if (info.st_uid != ::getuid())
        return QStringLiteral("\"%1\" belongs to another user").arg(base);
    // Only the group and other write bits count; being readable by others is allowed for the base.
    if ((info.st_mode & (S_IWGRP | S_IWOTH)) != 0)
        return QStringLiteral("\"%1\" can be written by other users").arg(base);
    return {};
}

// Why the folder itself (never followed) cannot be ours, after making it when missing.
QString folderProblem(const QString &folder)
{
    const QByteArray native = QFile::encodeName(folder);
    if (::mkdir(native.constData(), 0700) != 0 && errno != EEXIST)
        return QStringLiteral("\"%1\": %2").arg(folder, systemReason());
    struct stat info {};
    // lstat, so a link standing in the folder's place shows as not a folder instead of being
    // followed.
    if (::lstat(native.constData(), &info) != 0)
        return QStringLiteral("\"%1\": %2").arg(folder, systemReason());
    if (!S_ISDIR(info.st_mode))
        return QStringLiteral("\"%1\" is not a folder").arg(folder);
    if (info.st_uid != ::getuid())
        return QStringLiteral("\"%1\" belongs to another user").arg(folder);
    // An existing folder of the user's that others could enter has those bits removed instead of
    // being refused.
    if ((info.st_mode & 0077) != 0 && ::chmod(native.constData(), 0700) != 0)
        return QStringLiteral("\"%1\": %2").arg(folder, systemReason());
    return {};
}

} // namespace

QString MakePrivateFolder(const QString &base, QString *whyNot)
{
    const QString folder = base + QStringLiteral("/quillary");
    QString problem = makeParents(base);
    if (problem.isEmpty())
        problem = baseProblem(base);
    if (problem.isEmpty())
        problem = folderProblem(folder);
    if (problem.isEmpty())
        return folder;
    if (whyNot)
        *whyNot = problem;
    return {};
}

QString UserPrivateFolder(const QString &cacheFolder, const QString &runtimeFolder, QString *whyNot)
{
    QStringList problems;
    const QList<QPair<QString, QString>> bases{{cacheFolder, QStringLiteral("no cache folder is set")},
                                               {runtimeFolder, QStringLiteral("no runtime folder is set")}};
    for (const auto &[base, unset] : bases) {
        // The "not set" reason stands for a relative or empty base; MakePrivateFolder replaces it
        // only when it fails.
        QString problem = unset;
        const QString folder = QFileInfo(base).isAbsolute() ? MakePrivateFolder(base, &problem) : QString();
        // The first base that works wins; the runtime folder is then not tried.
        if (!folder.isEmpty())
            return folder;
        problems << problem;
    }
    if (whyNot)
        *whyNot = problems.join(QStringLiteral("; "));
    return {};
}

QString PrivateCacheFolder(QString *whyNot)
{
    return Platform::instance().privateTempFolder(whyNot);
}
