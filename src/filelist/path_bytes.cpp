#include "filelist/path_bytes.h"

#include <QFile>
#include <QStringDecoder>

namespace {

constexpr qsizetype namedAtMost = 10;

// The length of the valid UTF-8 sequence at the start of bytes, or 0.
qsizetype utf8SequenceLength(QByteArrayView bytes)
{
    for (qsizetype length = 1; length <= 4 && length <= bytes.size(); ++length) {
        QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        const QString text = decoder.decode(bytes.first(length));
        if (!decoder.hasError() && text.size() > 0)
            return length;
    }
    return 0;
}

QString escapedByte(char byte)
{
    return QStringLiteral("\\x") + QString::number(static_cast<unsigned char>(byte), 16).rightJustified(2, QLatin1Char('0')).toUpper();
}

} // namespace

bool NameOpensAsText(QByteArrayView name)
{
    return QFile::encodeName(QFile::decodeName(name.toByteArray())) == name;
}

QString EscapedPath(QByteArrayView path)
{
    QString shown;
    for (qsizetype at = 0; at < path.size();) {
        const char byte = path[at];
        const qsizetype length = utf8SequenceLength(path.sliced(at));
        if (byte == '\\') {
            shown += QLatin1String("\\\\");
        } else if (length == 0 || static_cast<unsigned char>(byte) < 0x20 || byte == 0x7F) {
            shown += escapedByte(byte);
        } else {
            shown += QString::fromUtf8(path.sliced(at, length));
            at += length;
            continue;
        }
        ++at;
    }
    return shown;
}

QString NotAddedMessage(const QStringList &escapedPaths)
{
    QStringList named = escapedPaths.first(qMin(escapedPaths.size(), namedAtMost));
    if (escapedPaths.size() > namedAtMost)
        named << QStringLiteral("and %1 more").arg(escapedPaths.size() - namedAtMost);
    const QString count = escapedPaths.size() == 1
        ? QStringLiteral("1 file was not added because its name is")
        : QStringLiteral("%1 files were not added because their names are").arg(escapedPaths.size());
    return count + QStringLiteral(" not valid UTF-8:\r") + named.join(QLatin1Char('\r'));
}
