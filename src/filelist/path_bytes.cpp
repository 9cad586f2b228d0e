/*
 * Checks whether a path's raw bytes survive a round trip through text, escapes raw bytes for
 * display, and builds the message that lists names not added. NotAddedMessage puts a count
 * sentence in front of PathLines, which caps how many paths are named.
 */
#include "filelist/path_bytes.h"

#include "platform/files/escaped_path.h"

#include <QFile>

namespace {

constexpr qsizetype namedAtMost = 10;

} // namespace

bool NameOpensAsText(QByteArrayView name)
{
    // Decoding and then re-encoding must give back exactly the same bytes; any sequence the
    // decoder replaces or alters makes the comparison fail.
    return QFile::encodeName(QFile::decodeName(name.toByteArray())) == name;
}

QString EscapedPath(QByteArrayView path)
{
    return QString::fromStdString(EscapedPathText(std::string_view(path.data(), size_t(path.size()))));
}

QString PathLines(const QStringList &escapedPaths)
{
    // With 13 paths this keeps the first 10 and adds "and 3 more"; with 10 or fewer, all are kept
    // and no extra line is added.
    QStringList named = escapedPaths.first(qMin(escapedPaths.size(), namedAtMost));
    if (escapedPaths.size() > namedAtMost)
        named << QStringLiteral("and %1 more").arg(escapedPaths.size() - namedAtMost);
    return named.join(QLatin1Char('\r'));
}

QString NotAddedMessage(const QStringList &escapedPaths)
{
    const QString count = escapedPaths.size() == 1
        ? QStringLiteral("1 file was not added because its name is")
        : QStringLiteral("%1 files were not added because their names are").arg(escapedPaths.size());
    return count + QStringLiteral(" not valid UTF-8:\r") + PathLines(escapedPaths);
}
