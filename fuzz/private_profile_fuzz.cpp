// Any bytes as a settings file: every key reads within the value limit, and a key written then
// read gives its value on one line while every other line and key stays as it was.
#include "fuzz_files.h"
#include "platform/private_profile.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <QByteArrayList>

#include <cstdint>

namespace {

// The names the program reads and writes, in other letter cases too, and one it never uses.
const char *const sections[] = {"Commondialog", "COMMONDIALOG", "Tips", "Preferences", "Join Wizard"};
const char *const keys[] = {"SaveList", "savelist", "OpenList", "Tip1", "TipCount", "Strip Off"};

const QByteArray byteOrderMark = "\xEF\xBB\xBF";

// A settings file's lines as the reader sees them: a leading byte-order mark skipped, split at LF,
// one CR before it dropped.
QByteArrayList linesOf(QByteArray bytes)
{
    if (bytes.startsWith(byteOrderMark))
        bytes.remove(0, byteOrderMark.size());
    QByteArrayList lines = bytes.split('\n');
    if (lines.constLast().isEmpty())
        lines.removeLast();
    for (QByteArray &line : lines)
        if (line.endsWith('\r'))
            line.chop(1);
    return lines;
}

bool sameName(const QByteArray &a, const char *b)
{
    return QString::fromUtf8(a).compare(QLatin1String(b), Qt::CaseInsensitive) == 0;
}

bool isEntryOf(const QByteArray &line, const char *key)
{
    const qsizetype equals = line.indexOf('=');
    return equals > 0 && sameName(line.left(equals).trimmed(), key);
}

bool isHeaderOf(const QByteArray &line, const char *section)
{
    const QByteArray trimmed = line.trimmed();
    return trimmed.startsWith('[') && trimmed.endsWith(']') && sameName(trimmed.mid(1, trimmed.size() - 2).trimmed(), section);
}

// A value that reads back exactly as written: one line, no blanks or quotes around it, within the
// limit, and in the file's encoding.
bool readsBackExactly(const QString &value)
{
    const QByteArray bytes = value.toLocal8Bit();
    const bool quoted = bytes.size() >= 2 && (bytes.front() == '"' || bytes.front() == '\'') && bytes.back() == bytes.front();
    return !value.contains(QLatin1Char('\r')) && !value.contains(QLatin1Char('\n')) && bytes == bytes.trimmed()
        && !quoted && value.size() <= PrivateProfileValueLimit && QString::fromLocal8Bit(bytes) == value;
}

void expectWithinLimit(const QString &value)
{
    expect(value.size() <= PrivateProfileValueLimit, "a value is longer than the limit", value);
}

// Between the lines before and after a write, only the key's line may change, with a new section
// header and a blank line before it when the section was missing.
void expectOnlyTheKeyChanged(const QByteArrayList &before, const QByteArrayList &after, const char *section, const char *key)
{
    qsizetype prefix = 0;
    while (prefix < before.size() && prefix < after.size() && before[prefix] == after[prefix])
        ++prefix;
    qsizetype suffix = 0;
    while (suffix < before.size() - prefix && suffix < after.size() - prefix
           && before[before.size() - 1 - suffix] == after[after.size() - 1 - suffix])
        ++suffix;
    const QByteArrayList removed = before.mid(prefix, before.size() - prefix - suffix);
    const QByteArrayList added = after.mid(prefix, after.size() - prefix - suffix);
    const QString detail = QString::fromUtf8("-" + removed.join("\n-") + "\n+" + added.join("\n+"));
    expect(removed.size() <= 1 && added.size() <= 3, "a write changed more than its key", detail);
    for (const QByteArray &line : removed)
        expect(isEntryOf(line, key), "a write removed another line", detail);
    for (const QByteArray &line : added)
        expect(line.trimmed().isEmpty() || isHeaderOf(line, section) || isEntryOf(line, key),
               "a write added another line", detail);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzedDataProvider input(data, size);
    const char *section = input.PickValueInArray(sections);
    const char *key = input.PickValueInArray(keys);
    QString value = QString::fromStdString(input.ConsumeRandomLengthString(400));
    const QByteArray before = QByteArray::fromStdString(input.ConsumeRemainingBytesAsString());

    const QString path = throwawayFolder() + QStringLiteral("/Settings.ini");
    expect(writeFile(path, before), "the settings file cannot be made");
    QStringList valuesBefore;
    for (const char *s : sections)
        for (const char *k : keys) {
            valuesBefore << ReadPrivateProfileString(QLatin1String(s), QLatin1String(k), path);
            expectWithinLimit(valuesBefore.last());
        }

    if (!WritePrivateProfileString(QLatin1String(section), QLatin1String(key), value, path)) {
        expect(readFile(path) == before, "a failed write changed the file");
        return 0;
    }
    const QByteArray after = readFile(path);
    expect(after.startsWith(byteOrderMark) == before.startsWith(byteOrderMark),
           "a write added or dropped the byte-order mark");
    expectOnlyTheKeyChanged(linesOf(before), linesOf(after), section, key);
    const QString read = ReadPrivateProfileString(QLatin1String(section), QLatin1String(key), path);
    expectWithinLimit(read);
    expect(!read.contains(QLatin1Char('\r')) && !read.contains(QLatin1Char('\n')), "a written value spans lines", read);
    if (readsBackExactly(value))
        expect(read == value, "a written value reads back otherwise", read + QStringLiteral(" <> ") + value);

    qsizetype probe = 0;
    for (const char *s : sections)
        for (const char *k : keys) {
            const QString now = ReadPrivateProfileString(QLatin1String(s), QLatin1String(k), path);
            const bool written = sameName(s, section) && sameName(k, key);
            expect(written || now == valuesBefore[probe], "a write changed another key",
                   QStringLiteral("[%1] %2").arg(QLatin1String(s), QLatin1String(k)));
            ++probe;
        }
    return 0;
}
