#pragma once

#include <QByteArray>

#include <sys/types.h>

// Takes a child process off the network before it starts its program: in a network namespace
// of its own there is only a loopback device that is down, so no address anywhere can be
// reached, while files, and the pipes that are files, stay as they were. A user without the
// right to make one alone makes a user namespace with it that maps only their own ids, so that
// files keep their owners.
class NetworkNamespace {
public:
    // Prepares, in the parent, what the child will write.
    NetworkNamespace();

    // Runs in the child between fork and exec (async-signal-safe calls only). False when the
    // system grants no namespace: the child still has the network then. A namespace made that
    // cannot be given the user's ids ends the child, which would otherwise run as nobody.
    bool enterInChild() const;

private:
    bool m_privileged;
    QByteArray m_userMap;
    QByteArray m_groupMap;
};
