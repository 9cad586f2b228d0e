/*
 * Keeps a word processor session ready in the background for the most recently constructed
 * instance, which the static calls reach through s_installed. The list's type drives it: a WORD
 * list starts a session, and any other type ends it. The idle timer also ends it. A join borrows
 * the session with take(), which also blocks restarts while the join runs. The join returns it
 * with keep(), or it is retired if it is unwanted or already replaced, and joinEnded() then starts
 * a fresh one if still wanted. Retired sessions stay owned in m_ending until their background end
 * reports back.
 */
#include "join/ready_word_session.h"

#include "filelist/file_list.h"
#include "join/word_session_thread.h"
#include "platform/platform.h"
#include "platform/word_automation.h"

#include <algorithm>

ReadyWordSession *ReadyWordSession::s_installed = nullptr;

ReadyWordSession::ReadyWordSession(FileList &list, QObject *parent) : QObject(parent)
{
    s_installed = this;
    m_idle.setSingleShot(true);
    m_idle.setInterval(idleLimit);
    connect(&m_idle, &QTimer::timeout, this, [this] { end(); });
    connect(&list, &FileList::listTypeChanged, this, [this](ListType type) { follow(type); });
    // The signal only reports later changes, so the current type is applied once here.
    follow(list.listType());
}

// The program is ending: a session that is still starting is stopped at once, one that is ready
// ends politely, so that its profile is whole for the next run.
ReadyWordSession::~ReadyWordSession()
{
    if (s_installed == this)
        s_installed = nullptr;
    if (m_session && m_session->starting())
        m_session->abort();
    m_session.reset();
    m_ending.clear();
}

void ReadyWordSession::follow(ListType type)
{
    m_wanted = type == ListType::Word;
    // While a join holds the session, no second one starts; joinEnded starts it afterwards.
    if (!m_wanted)
        end();
    else if (!m_session && !m_joining)
        start();
}

void ReadyWordSession::start()
{
    m_session = std::make_unique<WordSessionThread>([] { return Platform::instance().createWordApplication(); },
                                                    [] { return false; });
    m_session->startInBackground();
    m_idle.start();
}

void ReadyWordSession::end()
{
    m_idle.stop();
    // Moving out leaves m_session null; retire ignores a null, so ending twice does nothing.
    retire(std::move(m_session));
}

// Lets the session end on its own thread, keeping it until it has.
void ReadyWordSession::retire(std::unique_ptr<WordSessionThread> session)
{
    if (!session)
        return;
    WordSessionThread *ending = session.get();
    // Kept before the end begins, so the object outlives its background end; the callback then
    // drops it by pointer.
    m_ending.push_back(std::move(session));
    ending->endInBackground(this, [this, ending] {
        std::erase_if(m_ending, [ending](const auto &kept) { return kept.get() == ending; });
    });
}

std::unique_ptr<WordSessionThread> ReadyWordSession::take()
{
    if (!s_installed)
        return nullptr;
    s_installed->m_joining = true;
    s_installed->m_idle.stop();
    return std::move(s_installed->m_session);
}

bool ReadyWordSession::wanted()
{
    return s_installed && s_installed->m_wanted;
}

void ReadyWordSession::keep(std::unique_ptr<WordSessionThread> session)
{
    if (!s_installed || !session)
        return;
    // Replaces the join's cancel check, so the kept session no longer consults the finished join.
    session->setCancelled([] { return false; });
    if (s_installed->m_session || !s_installed->m_wanted) {
        s_installed->retire(std::move(session));
        return;
    }
    s_installed->m_session = std::move(session);
    s_installed->m_idle.start();
}

void ReadyWordSession::joinEnded()
{
    if (!s_installed)
        return;
    s_installed->m_joining = false;
    if (s_installed->m_wanted && !s_installed->m_session)
        s_installed->start();
}
