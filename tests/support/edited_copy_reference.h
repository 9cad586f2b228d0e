#pragma once

#include <QByteArray>
#include <QList>

#include <cmath>

// The edited copies' line model written the plain way, over the whole file at once: a line ends
// at CR or CR LF (a lone LF belongs to the line) and at the end of the file; lines first + 1 to
// m - last, rounded half to even, are kept with CR LF; when none is kept, the notice line stands.
inline QByteArray referenceEditedCopy(const QByteArray &source, double first, double last, const QByteArray &emptyNotice)
{
    QList<QByteArray> lines;
    QByteArray line;
    for (qsizetype i = 0; i < source.size(); ++i) {
        if (source[i] != '\r') {
            line += source[i];
            continue;
        }
        lines << line;
        line.clear();
        if (i + 1 < source.size() && source[i + 1] == '\n')
            ++i;
    }
    if (!line.isEmpty())
        lines << line;
    const qint64 s = qint64(std::nearbyint(first + 1));
    const qint64 e = qint64(std::nearbyint(double(lines.size()) - last));
    QByteArray copy;
    for (qint64 k = s; k <= e; ++k)
        copy += lines[k - 1] + "\r\n";
    return copy.isEmpty() ? emptyNotice + "\r\n" : copy;
}
