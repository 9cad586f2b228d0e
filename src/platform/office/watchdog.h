#pragma once

#include <sys/types.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>

// Kills a process group when a request to it takes longer than allowed, so that a process that
// hangs fails the request instead of freezing the program.
class Watchdog {
public:
    Watchdog();
    ~Watchdog();
    Watchdog(const Watchdog &) = delete;
    Watchdog &operator=(const Watchdog &) = delete;

    void arm(pid_t processGroup, std::chrono::seconds timeout);
    void disarm();

    // Whether it has ended the process group.
    bool fired() const { return m_fired.load(); }

private:
    void watch();

    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::optional<std::chrono::steady_clock::time_point> m_deadline;
    pid_t m_processGroup = 0;
    std::atomic<bool> m_fired{false};
    bool m_stopping = false;
    std::thread m_thread;
};

// Arms the watchdog for the lifetime of a request.
class WatchedRequest {
public:
    WatchedRequest(Watchdog &watchdog, pid_t processGroup, std::chrono::seconds timeout) : m_watchdog(watchdog)
    {
        m_watchdog.arm(processGroup, timeout);
    }
    ~WatchedRequest() { m_watchdog.disarm(); }
    WatchedRequest(const WatchedRequest &) = delete;
    WatchedRequest &operator=(const WatchedRequest &) = delete;

private:
    Watchdog &m_watchdog;
};
