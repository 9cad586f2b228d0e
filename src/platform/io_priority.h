#pragma once

#include <sys/types.h>

// While it lives, the calling thread, and every process it starts meanwhile, reads and writes the
// disk only when nothing else wants it (where the system's disk scheduler honours priorities), so
// that work started in the background does not slow the program's window.
class BackgroundIoPriority {
public:
    BackgroundIoPriority();
    ~BackgroundIoPriority();
    BackgroundIoPriority(const BackgroundIoPriority &) = delete;
    BackgroundIoPriority &operator=(const BackgroundIoPriority &) = delete;

private:
    int m_previous;
};

// Gives every process of the group the disk as any other process has it again.
void RestoreIoPriority(pid_t processGroup);
