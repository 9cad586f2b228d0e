#include "filelist/date_cell_format.h"

#include <QList>

namespace {

// A piece of a date or time format: a run of one field letter, a quoted text, or one other
// character, kept as written.
struct FormatToken {
    enum class Kind { Field, Quoted, Character };
    Kind kind;
    QString text;

    bool isField(QChar letter) const { return kind == Kind::Field && text.front() == letter; }
    bool isBlank() const { return kind == Kind::Character && text.front().isSpace(); }
    bool is(QChar ch) const { return kind == Kind::Character && text.front() == ch; }
};

// The end of a quoted text starting at start ('' inside it stands for one quote).
qsizetype quotedEnd(const QString &format, qsizetype start)
{
    qsizetype end = start + 1;
    while (end < format.size()) {
        if (format.at(end) == QLatin1Char('\'')) {
            if (end + 1 < format.size() && format.at(end + 1) == QLatin1Char('\'')) {
                end += 2;
                continue;
            }
            return end + 1;
        }
        ++end;
    }
    return end;
}

QList<FormatToken> tokenize(const QString &format)
{
    QList<FormatToken> tokens;
    qsizetype i = 0;
    while (i < format.size()) {
        const QChar ch = format.at(i);
        qsizetype end = i + 1;
        FormatToken::Kind kind = FormatToken::Kind::Character;
        if (ch == QLatin1Char('\'')) {
            end = quotedEnd(format, i);
            kind = FormatToken::Kind::Quoted;
        } else if (ch.isLetter()) {
            while (end < format.size() && format.at(end) == ch)
                ++end;
            kind = FormatToken::Kind::Field;
        }
        tokens.append({kind, format.mid(i, end - i)});
        i = end;
    }
    return tokens;
}

QString joined(const QList<FormatToken> &tokens)
{
    QString format;
    for (const FormatToken &token : tokens)
        format += token.text;
    return format;
}

// The closing bracket of an opening one, or a null character.
QChar closingBracket(const FormatToken &token)
{
    static const QString opening = QStringLiteral("([{\uFF08\uFF3B\u3010");
    static const QString closing = QStringLiteral(")]}\uFF09\uFF3D\u3011");
    const qsizetype at = token.kind == FormatToken::Kind::Character ? opening.indexOf(token.text.front()) : -1;
    return at >= 0 ? closing.at(at) : QChar();
}

// Removes the zone field at position at, with brackets directly around it and the blanks
// before it (after it when it starts the format); returns where the removed tokens began.
qsizetype removeZone(QList<FormatToken> &tokens, qsizetype at)
{
    qsizetype first = at;
    qsizetype last = at;
    qsizetype before = first - 1;
    qsizetype after = last + 1;
    while (before >= 0 && tokens.at(before).isBlank())
        --before;
    while (after < tokens.size() && tokens.at(after).isBlank())
        ++after;
    if (before >= 0 && after < tokens.size() && !closingBracket(tokens.at(before)).isNull()
        && tokens.at(after).is(closingBracket(tokens.at(before)))) {
        first = before;
        last = after;
    }
    while (first > 0 && tokens.at(first - 1).isBlank())
        --first;
    if (first == 0)
        while (last + 1 < tokens.size() && tokens.at(last + 1).isBlank())
            ++last;
    tokens.remove(first, last - first + 1);
    return first;
}

} // namespace

QString shortDateFormatWithFullYear(const QLocale &locale)
{
    QList<FormatToken> tokens = tokenize(locale.dateFormat(QLocale::ShortFormat));
    for (FormatToken &token : tokens)
        if (token.isField(QLatin1Char('y')))
            token.text = QStringLiteral("yyyy");
    return joined(tokens);
}

QString longTimeFormatWithoutZone(const QLocale &locale)
{
    QList<FormatToken> tokens = tokenize(locale.timeFormat(QLocale::LongFormat));
    for (qsizetype i = 0; i < tokens.size();)
        i = tokens.at(i).isField(QLatin1Char('t')) ? removeZone(tokens, i) : i + 1;
    while (!tokens.isEmpty() && tokens.constLast().isBlank())
        tokens.removeLast();
    return joined(tokens);
}
