#include "filelist/visible_files.h"

#include <QByteArray>
#include <QFile>
#include <QSet>
#include <QStringView>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// From this many rows of one folder on, reading the folder's names is cheaper than a lookup per row.
constexpr qsizetype listingRunLength = 64;
// Directory sizes grow by well under this many bytes per entry on the usual file systems: a
// folder much larger than the run is not listed, so a few rows from a huge folder stay cheap.
constexpr qint64 listedBytesPerRow = 256;

QStringView folderOf(const QString &path)
{
    return QStringView(path).left(path.lastIndexOf(QLatin1Char('/')) + 1);
}

// One folder, opened once for a run of its rows.
class FolderLookup {
public:
    FolderLookup(QStringView folder, qsizetype rows)
    {
        const QByteArray name = folder.isEmpty() ? QByteArrayLiteral(".") : QFile::encodeName(folder.toString());
        m_descriptor = ::open(name.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (m_descriptor >= 0 && rows >= listingRunLength)
            readNames(rows);
        else if (m_descriptor < 0) // a folder we may search but not read
            m_descriptor = ::open(name.constData(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    }
    FolderLookup(const FolderLookup &) = delete;
    FolderLookup &operator=(const FolderLookup &) = delete;
    ~FolderLookup()
    {
        if (m_descriptor >= 0)
            ::close(m_descriptor);
    }

    bool holdsVisibleFile(QStringView name) const
    {
        if (m_descriptor < 0 || name.isEmpty() || name.startsWith(QLatin1Char('.')))
            return false;
        const QByteArray bytes = QFile::encodeName(name.toString());
        if (m_listed) {
            if (m_regularFiles.contains(bytes))
                return true;
            if (!m_otherNames.contains(bytes))
                return false;
        }
        struct stat info {};
        return ::fstatat(m_descriptor, bytes.constData(), &info, 0) == 0 && S_ISREG(info.st_mode);
    }

private:
    void readNames(qsizetype rows)
    {
        struct stat info {};
        if (::fstat(m_descriptor, &info) != 0 || info.st_size > rows * listedBytesPerRow)
            return;
        // The stream takes its own descriptor: the lookups go on with ours.
        const int listing = ::dup(m_descriptor);
        DIR *folder = listing >= 0 ? ::fdopendir(listing) : nullptr;
        if (!folder) {
            if (listing >= 0)
                ::close(listing);
            return;
        }
        while (const dirent *entry = ::readdir(folder)) {
            // A link, or a file system that does not say the type, is looked at by name later.
            if (entry->d_type == DT_REG)
                m_regularFiles.insert(QByteArray(entry->d_name));
            else if (entry->d_type == DT_LNK || entry->d_type == DT_UNKNOWN)
                m_otherNames.insert(QByteArray(entry->d_name));
        }
        ::closedir(folder);
        m_listed = true;
    }

    int m_descriptor = -1;
    bool m_listed = false;
    QSet<QByteArray> m_regularFiles;
    QSet<QByteArray> m_otherNames;
};

} // namespace

QList<bool> VisibleFiles(const QList<ListRow> &rows)
{
    QList<bool> visible(rows.size(), false);
    for (qsizetype first = 0; first < rows.size();) {
        const QStringView folder = folderOf(rows.at(first).path());
        qsizetype end = first + 1;
        while (end < rows.size() && folderOf(rows.at(end).path()) == folder)
            ++end;
        const FolderLookup lookup(folder, end - first);
        for (qsizetype i = first; i < end; ++i)
            visible[i] = lookup.holdsVisibleFile(QStringView(rows.at(i).path()).mid(folder.size()));
        first = end;
    }
    return visible;
}
