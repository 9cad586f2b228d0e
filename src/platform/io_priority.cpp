#include "platform/io_priority.h"

#include <sys/syscall.h>
#include <unistd.h>

namespace {

// The kernel's I/O priority interface, which the C library does not wrap.
constexpr int whoProcess = 1;
constexpr int whoGroup = 2;
constexpr int idleClass = 3;
constexpr int classShift = 13;
// No class of its own: the priority follows the process's CPU niceness, as by default.
constexpr int defaultPriority = 0;

int ioPriority()
{
    return int(::syscall(SYS_ioprio_get, whoProcess, 0));
}

void setIoPriority(int which, int who, int priority)
{
    // A system without priorities just runs the work at its usual pace.
    ::syscall(SYS_ioprio_set, which, who, priority);
}

} // namespace

BackgroundIoPriority::BackgroundIoPriority() : m_previous(ioPriority())
{
    setIoPriority(whoProcess, 0, idleClass << classShift);
}

BackgroundIoPriority::~BackgroundIoPriority()
{
    setIoPriority(whoProcess, 0, m_previous < 0 ? defaultPriority : m_previous);
}

void RestoreIoPriority(pid_t processGroup)
{
    if (processGroup > 0)
        setIoPriority(whoGroup, int(processGroup), defaultPriority);
}
