/*
 * Keeps the one installed Platform in a file-scope pointer that instance() hands out and install()
 * swaps. The open and reveal helpers go through it and show a warning when the platform call
 * fails. The filter functions read a "description|patterns|description|patterns" string, turning
 * it into Qt's "description (patterns)" lines or taking a plain suffix from it.
 */
#include "platform/platform.h"

namespace {
Platform *installedPlatform = nullptr;
}

Platform &Platform::instance()
{
    // The program installs its platform before anything can ask for one.
    if (!installedPlatform)
        qFatal("No platform is installed");
    return *installedPlatform;
}

// Returns the platform it replaces so that a caller can put it back; installing null makes any
// later instance() stop the program.
Platform *Platform::install(Platform *platform)
{
    Platform *previous = installedPlatform;
    installedPlatform = platform;
    return previous;
}

void OpenWithDefaultProgram(QWidget *owner, const QString &pathOrUrl)
{
    Platform &platform = Platform::instance();
    if (!platform.openWithDefaultProgram(pathOrUrl))
        platform.showMessage(owner,
                             QStringLiteral("Unable to open (%1)!\r\rThis desktop has no program for it, or the "
                                            "program could not be started.")
                                 .arg(pathOrUrl),
                             MessageIcon::Exclamation);
}

void RevealInFileManager(QWidget *owner, const QString &path)
{
    Platform &platform = Platform::instance();
    if (!platform.revealInFileManager(path))
        platform.showMessage(owner,
                             QStringLiteral("Unable to show (%1) in its folder!\r\rThis desktop has no file "
                                            "manager, or it could not be started.")
                                 .arg(path),
                             MessageIcon::Exclamation);
}

QStringList qtNameFilters(const QString &windowsFilter)
{
    const QStringList parts = windowsFilter.split(QLatin1Char('|'));
    QStringList filters;
    // Parts pair up as description then patterns; an unpaired last part is dropped. Example:
    // "Text|*.txt;*.*" gives "Text (*.txt *)".
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QStringList patterns = parts.at(i + 1).split(QLatin1Char(';'), Qt::SkipEmptyParts);
        // "*.*" means every file on the system these filters come from, names without a dot too.
        for (QString &pattern : patterns)
            if (pattern == QLatin1String("*.*"))
                pattern = QStringLiteral("*");
        filters << QStringLiteral("%1 (%2)").arg(parts.at(i), patterns.join(QLatin1Char(' ')));
    }
    return filters;
}

QString filterSuffix(const QString &windowsFilter, int filterIndex)
{
    const QStringList parts = windowsFilter.split(QLatin1Char('|'));
    // filterIndex counts from 1: index 2 reads part 3, the patterns of the second pair; index 0
    // would give -1 and is refused.
    const qsizetype patternAt = 2 * qsizetype(filterIndex) - 1;
    if (filterIndex < 1 || patternAt >= parts.size())
        return {};
    const QString &pattern = parts.at(patternAt);
    // Only a single "*.ext" pattern yields a suffix: "*.odt" gives "odt", while "*.*", "*.tar.gz"
    // and "*.a;*.b" give an empty string.
    const QString suffix = pattern.mid(2);
    const bool plain = pattern.startsWith(QLatin1String("*.")) && !suffix.isEmpty()
                       && !suffix.contains(QLatin1Char('*')) && !suffix.contains(QLatin1Char('?'))
                       && !suffix.contains(QLatin1Char('.')) && !suffix.contains(QLatin1Char(';'));
    return plain ? suffix : QString();
}
