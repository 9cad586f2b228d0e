#include "platform/private_profile.h"

#include "platform/whole_file.h"

#include <QByteArrayList>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QSysInfo>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <optional>

#include <fcntl.h>
#include <unistd.h>

namespace {

using namespace std::chrono_literals;

const QByteArray utf8ByteOrderMark = QByteArrayLiteral("\xef\xbb\xbf");

// How long a writer waits for another one, and when a lock whose owner seems alive is taken
// over all the same: a write takes milliseconds.
constexpr auto lockWait = 5s;
constexpr auto staleLockAge = 10s;

// The file's lines as raw bytes, so that lines we do not touch are written back unchanged.
struct ProfileText {
    bool byteOrderMark = false; // an editor's UTF-8 mark, kept for the next write
    QByteArrayList lines;
};

// Settings take a few kilobytes: a file far larger is no settings file we wrote, and holding it
// (its lines are kept to write back) would cost memory without bound.
constexpr qint64 profileSizeLimit = 1024 * 1024;

QString tooLarge()
{
    return QStringLiteral("it is larger than %1 MiB, more than settings ever take").arg(profileSizeLimit / (1024 * 1024));
}

// The file's bytes, read only when it is a regular file within the limit; nothing, and the
// reason in failure, otherwise.
std::optional<QByteArray> readBytes(const QString &path, QString &failure)
{
    QFile file;
    failure = OpenRegularFileForReading(file, path);
    if (!failure.isEmpty())
        return std::nullopt;
    // Read one byte past the limit: a file that grows meanwhile is caught too.
    QByteArray bytes = file.size() > profileSizeLimit ? QByteArray() : file.read(profileSizeLimit + 1);
    if (file.size() > profileSizeLimit || bytes.size() > profileSizeLimit)
        failure = tooLarge();
    else if (file.error() != QFileDevice::NoError)
        failure = file.errorString();
    if (!failure.isEmpty())
        return std::nullopt;
    return bytes;
}

// A missing file has no lines; a file that exists but cannot be read gives nothing at all, and
// the reason in failure when asked.
std::optional<ProfileText> readText(const QString &path, QString *failure = nullptr)
{
    if (!QFile::exists(path))
        return ProfileText();
    QString unreadable;
    std::optional<QByteArray> read = readBytes(path, unreadable);
    if (!read) {
        if (failure)
            *failure = unreadable;
        return std::nullopt;
    }
    QByteArray &bytes = *read;
    ProfileText text;
    if (bytes.startsWith(utf8ByteOrderMark)) {
        text.byteOrderMark = true;
        bytes.remove(0, utf8ByteOrderMark.size());
    }
    text.lines = bytes.split('\n');
    if (!text.lines.isEmpty() && text.lines.constLast().isEmpty())
        text.lines.removeLast(); // the final line end, not an empty line
    for (QByteArray &line : text.lines)
        if (line.endsWith('\r'))
            line.chop(1);
    return text;
}

// The section name of a "[name]" line, or a null text for any other line.
QString sectionNameOf(const QByteArray &line)
{
    const QByteArray trimmed = line.trimmed();
    const qsizetype end = trimmed.indexOf(']');
    if (!trimmed.startsWith('[') || end < 0)
        return {};
    return QString::fromLocal8Bit(trimmed.mid(1, end - 1).trimmed());
}

struct Entry {
    QString key; // null for a line that is no "key=value" entry
    QByteArray value;
};

Entry entryOf(const QByteArray &line)
{
    const qsizetype equals = line.indexOf('=');
    const QByteArray key = line.left(equals).trimmed();
    if (equals < 0 || key.isEmpty() || key.startsWith(';'))
        return {};
    return {QString::fromLocal8Bit(key), line.mid(equals + 1).trimmed()};
}

bool sameName(const QString &a, const QString &b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// Where a section's lines are: its header line and the line after its last entry.
struct SectionSpan {
    qsizetype header = -1;
    qsizetype end = -1;
};

SectionSpan findSection(const QByteArrayList &lines, const QString &section)
{
    SectionSpan span;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString name = sectionNameOf(lines[i]);
        if (span.header >= 0) {
            if (!name.isNull())
                break;
            if (!lines[i].trimmed().isEmpty())
                span.end = i + 1;
        } else if (!name.isNull() && sameName(name, section)) {
            span.header = i;
            span.end = i + 1;
        }
    }
    return span;
}

qsizetype findKey(const QByteArrayList &lines, const SectionSpan &span, const QString &key)
{
    for (qsizetype i = span.header + 1; i < span.end; ++i)
        if (sameName(entryOf(lines[i]).key, key))
            return i;
    return -1;
}

QByteArray unquoted(const QByteArray &value)
{
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
        return value.mid(1, value.size() - 2);
    return value;
}

QString cutToLimit(QString text)
{
    if (text.size() > PrivateProfileValueLimit) {
        text.truncate(PrivateProfileValueLimit);
        if (text.back().isHighSurrogate())
            text.chop(1);
    }
    return text;
}

// Returns what failed, or an empty text; a failed write leaves the old file as it was.
QString writeText(const QString &path, const ProfileText &text)
{
    QByteArray bytes = text.byteOrderMark ? utf8ByteOrderMark : QByteArray();
    for (const QByteArray &line : text.lines)
        bytes += line + "\r\n";
    return ReplaceFileWhole(path, bytes);
}

// Why the lock file could not be taken. Only a lock that another program holds is that; for
// anything else the system's own reason is found by creating the lock file as the lock would.
QString lockFailure(const QLockFile &lock, const QString &lockPath)
{
    if (lock.error() == QLockFile::LockFailedError)
        return QStringLiteral("another program keeps the file locked");
    const QByteArray name = QFile::encodeName(lockPath);
    const int descriptor = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (descriptor < 0 && errno == EEXIST)
        return QStringLiteral("another program keeps the file locked");
    int error = errno;
    if (descriptor >= 0) {
        // The lock writes what names its holder (its process, program, machine and boot), so a full
        // disk or a size limit shows when as much is written here.
        const QByteArray probe = QByteArray::number(QCoreApplication::applicationPid()) + '\n'
                                 + QFile::encodeName(QFileInfo(QCoreApplication::applicationFilePath()).fileName()) + '\n'
                                 + QSysInfo::machineHostName().toUtf8() + '\n' + QSysInfo::machineUniqueId() + '\n'
                                 + QSysInfo::bootUniqueId() + '\n';
        error = ::write(descriptor, probe.constData(), size_t(probe.size())) == ssize_t(probe.size()) ? 0 : errno;
        ::close(descriptor);
        ::unlink(name.constData());
    }
    const QString reason = error ? QString::fromLocal8Bit(std::strerror(error)) : QStringLiteral("the lock failed");
    return QStringLiteral("\"%1\" cannot be created: %2").arg(lockPath, reason);
}

bool failWith(QString *failure, const QString &reason)
{
    if (failure)
        *failure = reason;
    return false;
}

void setEntry(QByteArrayList &lines, const PrivateProfileEntry &entry)
{
    const QByteArray line = entry.key.toLocal8Bit() + '=' + entry.value.toLocal8Bit();
    const SectionSpan span = findSection(lines, entry.section);
    if (span.header < 0) {
        if (!lines.isEmpty() && !lines.constLast().trimmed().isEmpty())
            lines.append(QByteArray());
        lines.append('[' + entry.section.toLocal8Bit() + ']');
        lines.append(line);
    } else if (const qsizetype at = findKey(lines, span, entry.key); at >= 0) {
        lines[at] = entryOf(lines[at]).key.toLocal8Bit() + '=' + entry.value.toLocal8Bit();
    } else {
        lines.insert(span.end, line);
    }
}

// A stored value as a reader gets it back: unquoted, and cut to the limit.
QString valueAsRead(const QByteArray &stored)
{
    return cutToLimit(QString::fromLocal8Bit(unquoted(stored)));
}

QString valueIn(const QByteArrayList &lines, const QString &section, const QString &key)
{
    const SectionSpan span = findSection(lines, section);
    if (span.header < 0)
        return {};
    const qsizetype at = findKey(lines, span, key);
    if (at < 0)
        return {};
    return valueAsRead(entryOf(lines[at]).value);
}

void makeWritable(const QString &path)
{
    QFile::setPermissions(path, QFile::permissions(path) | QFileDevice::WriteOwner | QFileDevice::WriteUser);
}

} // namespace

QString ReadPrivateProfileString(const QString &section, const QString &key, const QString &path)
{
    return valueIn(readText(path).value_or(ProfileText()).lines, section, key);
}

bool ReadsBackUnchanged(const QString &value)
{
    return FitsOnOneLine(value) && valueAsRead(value.toLocal8Bit().trimmed()) == value;
}

bool FitsOnOneLine(const QString &text)
{
    return !text.contains(QLatin1Char('\r')) && !text.contains(QLatin1Char('\n'));
}

bool WritePrivateProfileString(const QString &section, const QString &key, const QString &value,
                               const QString &path, QString *failure)
{
    return WritePrivateProfileStrings({{section, key, value}}, path, failure);
}

bool WritePrivateProfileStrings(const QList<PrivateProfileEntry> &entries, const QString &path, QString *failure)
{
    return UpdatePrivateProfileStrings(path, [&entries](const PrivateProfileLookup &) { return entries; }, failure);
}

bool UpdatePrivateProfileStrings(const QString &path, const PrivateProfileChange &change, QString *failure)
{
    // Each write reads, changes and replaces the whole file: without the lock, two programs
    // writing at once would each drop the other's key.
    QLockFile lock(path + QStringLiteral(".lock"));
    lock.setStaleLockTime(staleLockAge);
    if (!lock.tryLock(lockWait))
        return failWith(failure, lockFailure(lock, path + QStringLiteral(".lock")));
    QString unreadable;
    std::optional<ProfileText> text = readText(path, &unreadable);
    if (!text) // writing now would lose the lines we could not read
        return failWith(failure, QStringLiteral("the file could not be read: ") + unreadable);
    const QList<PrivateProfileEntry> entries = change(
        [&text](const QString &section, const QString &key) { return valueIn(text->lines, section, key); });
    for (const PrivateProfileEntry &entry : entries)
        if (!FitsOnOneLine(entry.section) || !FitsOnOneLine(entry.key) || !FitsOnOneLine(entry.value))
            // A line break would start lines of its own: other sections and keys.
            return failWith(failure, QStringLiteral("the value of %1 holds a line break").arg(entry.key));
    for (const PrivateProfileEntry &entry : entries)
        setEntry(text->lines, entry);
    makeWritable(path);
    if (const QString failed = writeText(path, *text); !failed.isEmpty())
        return failWith(failure, failed);
    return true;
}
