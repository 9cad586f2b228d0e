#pragma once

#include "filelist/list_state.h"

#include <QObject>
#include <QTimer>

#include <chrono>
#include <memory>
#include <vector>

class FileList;
class WordSessionThread;

// The word processor session the window keeps ready while its list is a WORD list: started in
// the background as soon as the list becomes one, so that a join finds it started (or waits for
// the start in hand), and taken back after a join that went well, for the next. It ends when the
// list is no longer a WORD list, after ten idle minutes, and with the window. The office dies
// with the program however the program ends; what a killed one leaves, the next start clears.
class ReadyWordSession : public QObject {
public:
    static constexpr std::chrono::minutes idleLimit{10};

    // Follows the list's type from now on; one at a time.
    explicit ReadyWordSession(FileList &list, QObject *parent = nullptr);
    ~ReadyWordSession() override;
    ReadyWordSession(const ReadyWordSession &) = delete;
    ReadyWordSession &operator=(const ReadyWordSession &) = delete;

    // What a WORD join asks: the ready session (started or starting) for the join to use, or
    // null when there is none; the join then starts its own.
    static std::unique_ptr<WordSessionThread> take();
    // Whether a session left after a join is wanted for the next one.
    static bool wanted();
    // The session of a join that went well, with no document left open in it.
    static void keep(std::unique_ptr<WordSessionThread> session);
    // Told once a join has ended, however it ended: a list that still wants a session gets one.
    static void joinEnded();

    // The session in hand, for the program's own checks.
    const WordSessionThread *session() const { return m_session.get(); }

private:
    void follow(ListType type);
    void start();
    void end();
    void retire(std::unique_ptr<WordSessionThread> session);

    static ReadyWordSession *s_installed;
    bool m_wanted = false;
    bool m_joining = false;
    std::unique_ptr<WordSessionThread> m_session;
    // Sessions on their way out, each ending on its own thread.
    std::vector<std::unique_ptr<WordSessionThread>> m_ending;
    QTimer m_idle;
};
