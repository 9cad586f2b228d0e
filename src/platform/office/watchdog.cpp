/*
 * A background thread waits for the deadline that arm sets and kills the whole process group once
 * it passes; disarm clears the deadline. Every change is made under the mutex.
 */
#include "platform/office/watchdog.h"

#include <signal.h>

Watchdog::Watchdog() : m_thread([this] { watch(); }) {}

Watchdog::~Watchdog()
{
    {
        const std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_changed.notify_one();
    m_thread.join();
}

void Watchdog::arm(pid_t processGroup, std::chrono::seconds timeout)
{
    {
        const std::lock_guard lock(m_mutex);
        m_processGroup = processGroup;
        m_deadline = std::chrono::steady_clock::now() + timeout;
    }
    m_changed.notify_one();
}

void Watchdog::disarm()
{
    const std::lock_guard lock(m_mutex);
    m_deadline.reset();
}

void Watchdog::watch()
{
    std::unique_lock lock(m_mutex);
    while (!m_stopping) {
        if (!m_deadline) {
            m_changed.wait(lock);
        } else if (m_changed.wait_until(lock, *m_deadline) == std::cv_status::timeout && m_deadline
                   && std::chrono::steady_clock::now() >= *m_deadline) {
            // Group 0 is skipped, because kill(0) would signal this program's own group.
            if (m_processGroup > 0)
                ::kill(-m_processGroup, SIGKILL);
            m_fired = true;
            m_deadline.reset();
        }
    }
}
