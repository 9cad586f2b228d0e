// Writes keys to a settings file as the program does, one call per key, in a process of its own,
// so that tests can give it a file size limit (a full disk) or run two of it at once.
//
//   settings_writer <file> <file size limit in bytes, or -> <section> <key=value | key++>...
//
// "key++" adds one to the key's number, read and written under one hold of the lock.
// Exits with 0 when every write reported success, 1 when one did not.

#include "platform/private_profile.h"

#include <QCoreApplication>
#include <QStringList>

#include <csignal>
#include <sys/resource.h>

int main(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() < 4)
        return 2;
    if (arguments[2] != QLatin1String("-")) {
        // Writes beyond the limit then fail with EFBIG, as on a full disk, instead of ending us.
        std::signal(SIGXFSZ, SIG_IGN);
        const rlim_t limit = arguments[2].toULongLong();
        const rlimit fileSize{limit, limit};
        if (setrlimit(RLIMIT_FSIZE, &fileSize) != 0)
            return 2;
    }
    bool allWritten = true;
    const QString &section = arguments[3];
    for (const QString &entry : arguments.mid(4)) {
        if (entry.endsWith(QLatin1String("++"))) {
            const QString key = entry.chopped(2);
            allWritten = UpdatePrivateProfileStrings(arguments[1], [&](const PrivateProfileLookup &lookup) {
                return QList<PrivateProfileEntry>{{section, key, QString::number(lookup(section, key).toInt() + 1)}};
            }) && allWritten;
            continue;
        }
        const qsizetype equals = entry.indexOf(QLatin1Char('='));
        allWritten = WritePrivateProfileString(section, entry.left(equals), entry.mid(equals + 1), arguments[1])
                  && allWritten;
    }
    return allWritten ? 0 : 1;
}
