/*
 * Keeps the recent list files as the keys List1 to List8 of their own section. Reading keeps the
 * non-empty values in key order and drops repeats. Each change goes through UpdateIniStrings: its
 * callback reads the current list through the given lookup, applies the change, and returns the
 * whole section to write back.
 */
#include "settings/recent_lists.h"

#include "settings/settings_file.h"

#include <functional>

namespace {

const QString section = QStringLiteral("RecentLists");

QString keyOf(int number)
{
    return QStringLiteral("List") + QString::number(number);
}

QStringList readWith(const PrivateProfileLookup &lookup)
{
    QStringList paths;
    // An empty key does not end the loop, so gaps are skipped. For example, List1=a, List2 empty,
    // List3=a and List4=b read as [a, b].
    for (int number = 1; number <= RecentLists::Limit; ++number)
        if (const QString path = lookup(section, keyOf(number)); !path.isEmpty() && !paths.contains(path))
            paths << path;
    return paths;
}

// Every key is written, the unused ones empty, so that no entry of an older, longer list stays.
QList<PrivateProfileEntry> entriesOf(const QStringList &paths)
{
    QList<PrivateProfileEntry> entries;
    for (int number = 1; number <= RecentLists::Limit; ++number)
        entries.append({section, keyOf(number), number <= paths.size() ? paths.at(number - 1) : QString()});
    return entries;
}

void update(const std::function<void(QStringList &)> &change)
{
    UpdateIniStrings([&change](const PrivateProfileLookup &lookup) {
        QStringList paths = readWith(lookup);
        change(paths);
        // Capping at Limit here drops the oldest entry when add puts a ninth path in front of a
        // full list of eight.
        return entriesOf(paths.mid(0, RecentLists::Limit));
    });
}

} // namespace

namespace RecentLists {

QStringList read()
{
    const QString path = SettingsFilePath();
    return readWith([&path](const QString &inSection, const QString &key) {
        return ReadIniString(inSection, key, path);
    });
}

void add(const QString &path)
{
    if (path.isEmpty() || !ReadsBackUnchanged(path))
        return;
    update([&path](QStringList &paths) {
        paths.removeAll(path);
        paths.prepend(path);
    });
}

void remove(const QString &path)
{
    update([&path](QStringList &paths) { paths.removeAll(path); });
}

void clear()
{
    update([](QStringList &paths) { paths.clear(); });
}

} // namespace RecentLists
