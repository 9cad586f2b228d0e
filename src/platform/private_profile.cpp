#include "platform/private_profile.h"

#include <QByteArrayList>
#include <QFile>
#include <QSaveFile>

#include <optional>

namespace {

// The file's lines as raw bytes, so that lines we do not touch are written back unchanged.
// A missing file has no lines; a file that exists but cannot be read gives nothing at all.
std::optional<QByteArrayList> readLines(const QString &path)
{
    QFile file(path);
    if (!file.exists())
        return QByteArrayList();
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    QByteArrayList lines = file.readAll().split('\n');
    if (!lines.isEmpty() && lines.constLast().isEmpty())
        lines.removeLast(); // the final line end, not an empty line
    for (QByteArray &line : lines)
        if (line.endsWith('\r'))
            line.chop(1);
    return lines;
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

bool writeLines(const QString &path, const QByteArrayList &lines)
{
    QByteArray text;
    for (const QByteArray &line : lines)
        text += line + "\r\n";
    QSaveFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(text) == text.size() && file.commit();
}

void makeWritable(const QString &path)
{
    QFile::setPermissions(path, QFile::permissions(path) | QFileDevice::WriteOwner | QFileDevice::WriteUser);
}

} // namespace

QString ReadPrivateProfileString(const QString &section, const QString &key, const QString &path)
{
    const QByteArrayList lines = readLines(path).value_or(QByteArrayList());
    const SectionSpan span = findSection(lines, section);
    if (span.header < 0)
        return {};
    const qsizetype at = findKey(lines, span, key);
    if (at < 0)
        return {};
    return cutToLimit(QString::fromLocal8Bit(unquoted(entryOf(lines[at]).value)));
}

bool WritePrivateProfileString(const QString &section, const QString &key, const QString &value,
                               const QString &path)
{
    std::optional<QByteArrayList> read = readLines(path);
    if (!read)
        return false; // writing now would lose the lines we could not read
    QByteArrayList &lines = *read;
    const SectionSpan span = findSection(lines, section);
    if (span.header < 0) {
        if (!lines.isEmpty() && !lines.constLast().trimmed().isEmpty())
            lines.append(QByteArray());
        lines.append('[' + section.toLocal8Bit() + ']');
        lines.append(key.toLocal8Bit() + '=' + value.toLocal8Bit());
    } else if (const qsizetype at = findKey(lines, span, key); at >= 0) {
        lines[at] = entryOf(lines[at]).key.toLocal8Bit() + '=' + value.toLocal8Bit();
    } else {
        lines.insert(span.end, key.toLocal8Bit() + '=' + value.toLocal8Bit());
    }
    makeWritable(path);
    return writeLines(path, lines);
}
