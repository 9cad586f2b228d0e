#pragma once

#include <QString>
#include <QStringList>

#include <sys/types.h>

// The local pipe a private office listens on, as the office makes it: a socket named
// "OSL_PIPE_<uid>_<name>" in /tmp (or /var/tmp when /tmp cannot be written), folders every
// local user can write to. So before the program speaks to it, it makes sure the socket is the
// office's own; and what a killed office left there is removed by the next join.
namespace OfficePipe {

// A new name nobody can guess: 128 random bits.
QString newName();

// The entries ("OSL_PIPE_..." without folder) of the pipes an office will make when started on
// the profile at profileUrl and told to accept on the pipe `name`: that pipe, and the one that
// makes it the single office of its profile (named by the MD5 of the profile's URL in UTF-16,
// each byte in hexadecimal without leading zero). Known before the office starts, so that they
// can be recorded before they exist.
QStringList expectedSockets(const QString &name, const QString &profileUrl);

enum class State { Missing, Ours, Foreign };
struct Check {
    State state = State::Missing;
    // Foreign: what is wrong, for the user.
    QString problem;
};

// Whether the pipe of that name is there and is a socket of this user on which a process of
// officeGroup listens. Tried with a connection of its own, closed at once.
Check check(const QString &name, pid_t officeGroup);

// The entries ("OSL_PIPE_..." without folder) of the office pipes the process of officeGroup that listens on the
// pipe `name` has made.
QStringList socketsOf(const QString &name, pid_t officeGroup);

// Removes the office pipes of these names that are sockets of this user; any other name or
// entry is left alone.
void removeSockets(const QStringList &names);

} // namespace OfficePipe
