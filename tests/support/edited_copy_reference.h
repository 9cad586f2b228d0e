#pragma once

#include "join/edited_copy.h"

#include <QByteArray>
#include <QList>

#include <cmath>
#include <optional>

// The edited copies' line model written the plain way, over the whole file at once: a line ends
// at CR LF, CR or LF and at the end of the file; lines first + 1 to m - last, rounded half to
// even, are kept, a line ended by LF alone with LF, any other with CR LF; a last line without a
// line end, and the notice line when none is kept, end with the file's first line end when that
// is LF alone, else with CR LF.
inline QByteArray referenceEditedCopy(const QByteArray &source, double first, double last, const QByteArray &emptyNotice)
{
    struct Line {
        QByteArray text;
        QByteArray end;
    };
    QList<Line> lines;
    QByteArray text;
    for (qsizetype i = 0; i < source.size(); ++i) {
        if (source[i] == '\n') {
            lines.append({text, "\n"});
        } else if (source[i] == '\r') {
            lines.append({text, "\r\n"});
            if (i + 1 < source.size() && source[i + 1] == '\n')
                ++i;
        } else {
            text += source[i];
            continue;
        }
        text.clear();
    }
    const QByteArray defaultEnd = !lines.isEmpty() && lines.first().end == "\n" ? "\n" : "\r\n";
    if (!text.isEmpty())
        lines.append({text, defaultEnd});
    const qint64 s = qint64(std::nearbyint(first + 1));
    const qint64 e = qint64(std::nearbyint(double(lines.size()) - last));
    QByteArray copy;
    for (qint64 k = s; k <= e; ++k)
        copy += lines[k - 1].text + lines[k - 1].end;
    return copy.isEmpty() ? emptyNotice + defaultEnd : copy;
}

// A byte-order mark as the reference reads it, with its code unit size and byte order.
struct ReferenceMark {
    QByteArray bytes;
    int unit = 1;
    bool bigEndian = false;
};

inline ReferenceMark referenceMarkOf(const QByteArray &source)
{
    const ReferenceMark marks[] = {{QByteArray("\0\0\xFE\xFF", 4), 4, true},
                                   {QByteArray("\xFF\xFE\0\0", 4), 4, false},
                                   {QByteArray("\xEF\xBB\xBF"), 1, false},
                                   {QByteArray("\xFF\xFE"), 2, false},
                                   {QByteArray("\xFE\xFF"), 2, true}};
    for (const ReferenceMark &mark : marks)
        if (source.startsWith(mark.bytes))
            return mark;
    return {};
}

// The line-break edit on text in code units: when the last whole unit is neither CR nor LF, the
// first line end (CR LF, LF or CR), else CR LF, in those units. Text that is only its kept mark,
// or not whole units, stays.
inline QByteArray referenceFinalLineBreak(const QByteArray &text, const ReferenceMark &mark, qsizetype keptMark)
{
    const int unit = mark.unit;
    if (text.size() == keptMark || text.size() % unit != 0)
        return text;
    const auto unitAt = [&](qsizetype index) {
        char32_t value = 0;
        for (int i = 0; i < unit; ++i)
            value = (value << 8) | static_cast<unsigned char>(text[index * unit + (mark.bigEndian ? i : unit - 1 - i)]);
        return value;
    };
    const qsizetype units = text.size() / unit;
    if (unitAt(units - 1) == '\r' || unitAt(units - 1) == '\n')
        return text;
    QByteArray end = "\r\n";
    for (qsizetype k = 0; k < units; ++k) {
        if (unitAt(k) == '\n') {
            end = "\n";
            break;
        }
        if (unitAt(k) == '\r') {
            end = k + 1 < units && unitAt(k + 1) == '\n' ? "\r\n" : "\r";
            break;
        }
    }
    QByteArray encoded;
    for (const char c : end)
        for (int i = 0; i < unit; ++i)
            encoded += (mark.bigEndian ? i == unit - 1 : i == 0) ? c : '\0';
    return text + encoded;
}

// Every edit of one copy the plain way: the mark comes off first (a UTF-8 one always, a wider one
// when it is the first file's), then the line model or the line-break edit. Nothing when the copy
// is refused: lines to strip off UTF-16 or UTF-32 text.
inline std::optional<QByteArray> referenceEditedCopy(QByteArray source, const CopyEdits &edits, const QByteArray &emptyNotice)
{
    const ReferenceMark mark = referenceMarkOf(source);
    const bool wide = mark.unit > 1;
    if (wide && edits.lines && (edits.lines->first != 0 || edits.lines->last != 0))
        return std::nullopt;
    const bool dropped = edits.removeByteOrderMark && !mark.bytes.isEmpty() && (!wide || mark.bytes == edits.firstFileMark);
    if (dropped)
        source.remove(0, mark.bytes.size());
    if (edits.lines && !wide)
        return referenceEditedCopy(source, edits.lines->first, edits.lines->last, emptyNotice);
    if (!edits.ensureFinalLineBreak)
        return source;
    return referenceFinalLineBreak(source, mark, dropped ? 0 : mark.bytes.size());
}
