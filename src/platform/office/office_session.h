#pragma once

#include "platform/office/uno_values.h"
#include "platform/office/watchdog.h"
#include "platform/owned_folder.h"
#include "platform/word_automation.h"

#include <QDeadlineTimer>
#include <QProcess>
#include <QStringList>

#include <com/sun/star/bridge/XUnoUrlResolver.hpp>
#include <com/sun/star/frame/XDesktop2.hpp>
#include <com/sun/star/lang/DisposedException.hpp>

#include <atomic>
#include <chrono>
#include <functional>

// No single request takes this long unless the office hangs; it is then ended.
constexpr std::chrono::seconds requestTimeout{120};

WordError automationError(const QString &what);

// A private, headless office process: started on a profile of its own in the program's private
// cache folder (kept between sessions, never shared by two at once), off the network where the system allows, reached through a pipe checked to be
// its own, and ended (killed when it must) with its pipes removed. Every request to it runs as a
// guarded step, which a hanging office fails instead of freezing the program.
class OfficeSession {
public:
    OfficeSession() = default;
    OfficeSession(const OfficeSession &) = delete;
    OfficeSession &operator=(const OfficeSession &) = delete;

    // Starts the office program and connects to it.
    WordError start(const QString &program);
    // Ends the office: closeDocuments runs first, while it still answers; kills it when it does not
    // end in time.
    void end(const std::function<void()> &closeDocuments);
    // Kills the office at once; safe from another thread.
    void abort();

    // Whether the office still runs; a failure that came from it dying leaves it a moment to be
    // seen as ended.
    bool officeRuns();

    const css::uno::Reference<css::uno::XComponentContext> &remote() const { return m_remote; }
    const css::uno::Reference<css::frame::XDesktop2> &desktop() const { return m_desktop; }
    // A file in the session's own folder inside the profile, which goes with the session.
    QString sessionFilePath(const QString &name) const;

    // Runs a step, turning whatever the office throws into the session's error.
    template <typename Step>
    WordError guarded(Step step, std::chrono::seconds timeout = requestTimeout)
    {
        if (!m_desktop.is())
            return automationError(QStringLiteral("LibreOffice Writer is not running."));
        try {
            const WatchedRequest watched(m_watchdog, processGroup(), timeout);
            return step();
        } catch (const css::lang::DisposedException &) {
            return lostError(QStringLiteral("The connection to LibreOffice Writer was lost."), timeout);
        } catch (const css::uno::Exception &exception) {
            return lostError(QStringLiteral("LibreOffice Writer reported an error: %1").arg(fromOU(exception.Message)),
                             timeout);
        }
    }

    // A step on the document at path that failed because the office crashed or hung names the
    // document; the session is over then, and the join may go on without it in a new one.
    WordError guardedOn(const QString &path, const std::function<WordError()> &step);

private:
    pid_t processGroup() const { return m_officeGroup.load(); }
    WordError lostError(const QString &otherwise, std::chrono::seconds timeout) const;
    WordError startOn(const QString &program, bool keptProfile);
    bool prepareProfile(const QString &pipe, bool keptProfile);
    bool stopOffice();
    QString profileUrl() const;
    bool writeProfileSettings(const QString &pipe) const;
    void prepareProcess(const QString &program);
    WordError launch();
    WordError connect(const QString &pipe);
    bool handshake(const css::uno::Reference<css::bridge::XUnoUrlResolver> &resolver, const rtl::OUString &url);
    WordError waitForOffice(int &starts, const QDeadlineTimer &deadline);
    void recordSockets(const QString &pipe);
    bool writeSocketsRecord() const;
    static void removeRecordedSockets(const QString &folder);

    OwnedFolder m_profile;
    // The office the profile is for, as its ready mark names it.
    QByteArray m_identity;
    // Whether the office answered once, in this start.
    bool m_connected = false;
    QProcess m_office;
    // Read by abort() from another thread.
    std::atomic<pid_t> m_officeGroup{0};
    std::atomic<bool> m_aborted{false};
    css::uno::Reference<css::uno::XComponentContext> m_remote;
    css::uno::Reference<css::frame::XDesktop2> m_desktop;
    // The office's pipes, by their names in the pipe folder.
    QStringList m_sockets;
    Watchdog m_watchdog;
};
