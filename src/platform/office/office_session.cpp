#include "platform/office/office_session.h"

#include "platform/office/network_namespace.h"
#include "platform/office/office_pipe.h"
#include "platform/io_priority.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QUrl>

#include <com/sun/star/bridge/UnoUrlResolver.hpp>
#include <com/sun/star/connection/NoConnectException.hpp>
#include <com/sun/star/frame/Desktop.hpp>

#include <signal.h>
#include <sys/prctl.h>
#include <unistd.h>

using css::uno::Reference;
using css::uno::UNO_QUERY_THROW;

namespace {

constexpr int quitTimeoutMs = 5000;
// The office ends with this code after setting up a new profile, asking to be started again.
constexpr int restartExitCode = 81;
constexpr int startsAllowed = 3;
// How often the office's pipe is looked for while it starts: every moment it is there unseen is
// waited by the join.
constexpr int pipePollMs = 20;
// The kept profiles, one per program that joins at the same time.
const QString profilePrefix = QStringLiteral("office-profile");
// The profiles made afresh for every join before they were kept: one a killed program left goes.
const QString oneJoinProfilePrefix = QStringLiteral("office");
constexpr int profileSlots = 8;
// Written in a kept profile when its office ended by itself, naming the office it was made by;
// removed while an office uses it. A profile without it, or naming another office, may be half
// made or damaged and is made anew.
const QString readyMark = QStringLiteral("ready");
// What an office in use keeps in its profile's folder.
const QString officeLock = QStringLiteral(".lock");
// A document's insertion gets this much longer for every mebibyte of its file: a large document
// that takes its time is not a hang.
constexpr std::chrono::seconds timeoutPerMebibyte{30};
// Nor does the first answer, even on a first start with a new profile on a busy machine.
constexpr std::chrono::seconds connectTimeout{60};

// The private profile's settings: no lock files, neither beside the documents nor of the system,
// so that a killed office leaves nothing that stops a later join; no pictures or other content
// fetched from the addresses a document names, which would tell its author when and from where
// it was joined (the office also runs without a network where the system allows); and the pipe
// to accept connections on, here rather than on the command line, where every local user could
// read it. A kept profile keeps the settings its office wrote (the office starts twice when they
// are missing), one item to a line, with these put in place of its own.
QByteArray profileSettings(const QString &pipe, const QByteArray &kept)
{
    const QByteArray ours = R"(<item oor:path="/org.openoffice.Office.Common/Misc"><prop oor:name="UseLocking" oor:op="fuse"><value>false</value></prop></item>
<item oor:path="/org.openoffice.Office.Common/Misc"><prop oor:name="UseDocumentOOoLockFile" oor:op="fuse"><value>false</value></prop></item>
<item oor:path="/org.openoffice.Office.Common/Misc"><prop oor:name="UseDocumentSystemFileLocking" oor:op="fuse"><value>false</value></prop></item>
<item oor:path="/org.openoffice.Office.Common/Security/Scripting"><prop oor:name="BlockUntrustedRefererLinks" oor:op="fuse"><value>true</value></prop></item>
<item oor:path="/org.openoffice.Setup/Office"><prop oor:name="ooSetupConnectionURL" oor:op="fuse"><value>pipe,name=)"
        + pipe.toLatin1() + R"(;urp;</value></prop></item>
)";
    const QList<QByteArray> ourItems = ours.split('\n');
    QByteArray settings = R"(<?xml version="1.0" encoding="UTF-8"?>
<oor:items xmlns:oor="http://openoffice.org/2001/registry" xmlns:xs="http://www.w3.org/2001/XMLSchema" xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance">
)";
    for (const QByteArray &line : kept.split('\n'))
        if (line.startsWith("<item ") && line.endsWith("</item>") && !line.contains("ooSetupConnectionURL")
            && !ourItems.contains(line))
            settings += line + '\n';
    return settings + ours + "</oor:items>\n";
}
// Larger settings than the office ever writes are not read back.
constexpr qint64 keptSettingsLimit = 4 << 20;
// The record, in the profile's folder, of the pipes the office makes, written before it starts,
// for their removal once it has ended, by this session or, when the program was killed, by the
// next one.
const QString socketsRecord = QStringLiteral("sockets");
// The office's temporary folder, inside its profile's, and the session's own files: emptied
// before and after every session, so that no document's text stays in the kept profile.
const QString temporaryFolder = QStringLiteral("tmp");
const QString sessionFolder = QStringLiteral("session");

// Which office made a profile: its program, by path, size and time, and its version record.
QByteArray officeIdentity(const QString &program)
{
    const QFileInfo binary(program);
    QFile version(binary.absolutePath() + QStringLiteral("/versionrc"));
    QByteArray identity = QFile::encodeName(binary.absoluteFilePath()) + '\n' + QByteArray::number(binary.size())
                          + '\n' + QByteArray::number(binary.lastModified().toMSecsSinceEpoch()) + '\n';
    if (version.open(QIODevice::ReadOnly))
        identity += version.read(64 * 1024);
    return identity;
}

QByteArray fileStart(const QString &path, qint64 size)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.read(size) : QByteArray();
}

// How long the office may take over the document at path before it counts as hanging.
std::chrono::seconds documentTimeout(const QString &path)
{
    return requestTimeout + timeoutPerMebibyte * (QFileInfo(path).size() >> 20);
}

} // namespace

WordError automationError(const QString &what)
{
    return {WordErrorNumber::Automation, what};
}

void OfficeSession::abort()
{
    m_aborted = true;
    if (const pid_t group = m_officeGroup.load(); group > 0)
        ::kill(-group, SIGKILL);
}

// A request that failed because the office was ended for not answering says so.
WordError OfficeSession::lostError(const QString &otherwise, std::chrono::seconds timeout) const
{
    if (m_watchdog.fired())
        return automationError(QStringLiteral("LibreOffice Writer stopped answering and was ended after %1 seconds.")
                                   .arg(timeout.count()));
    return automationError(otherwise);
}

WordError OfficeSession::guardedOn(const QString &path, const std::function<WordError()> &step)
{
    const std::chrono::seconds timeout = documentTimeout(path);
    const WordError error = guarded(step, timeout);
    if (!error.failed() || m_aborted)
        return error;
    if (m_watchdog.fired())
        return {WordErrorNumber::OfficeStopped,
                QStringLiteral("LibreOffice Writer stopped answering while reading the document %1 and was ended "
                               "after %2 seconds.")
                    .arg(path)
                    .arg(timeout.count())};
    if (!officeRuns())
        return {WordErrorNumber::OfficeStopped,
                QStringLiteral("LibreOffice Writer crashed while reading the document %1.").arg(path)};
    return error;
}

bool OfficeSession::officeRuns()
{
    return m_office.state() == QProcess::Running && !m_office.waitForFinished(500);
}

// Starts on a kept profile when there is a sound one of this office; one on which the office does
// not start is made anew, and the office started once more.
WordError OfficeSession::start(const QString &program)
{
    // The bridge writes to the office's pipe from a thread of its own: an office that dies in the
    // middle of a write must fail that call, not end this program with SIGPIPE.
    ::signal(SIGPIPE, SIG_IGN);
    QString problem;
    // Whatever a killed program left in a free profile goes first: its office died with it (see
    // prepareProcess), its pipes did not.
    OwnedFolder::removeAbandonedPrivate(oneJoinProfilePrefix, removeRecordedSockets);
    m_profile = OwnedFolder::claimSlot(profilePrefix, profileSlots, &problem, removeRecordedSockets);
    if (m_profile.isNull())
        return {WordErrorNumber::CannotCreate,
                QStringLiteral("No folder for LibreOffice Writer's profile: %1").arg(problem)};
    m_identity = officeIdentity(program);
    const bool kept = fileStart(m_profile.filePath(readyMark), m_identity.size() + 1) == m_identity
                      && !QFileInfo::exists(m_profile.filePath(officeLock));
    const WordError error = startOn(program, kept);
    if (!error.failed() || !kept || m_aborted)
        return error;
    stopOffice();
    return startOn(program, false);
}

WordError OfficeSession::startOn(const QString &program, bool keptProfile)
{
    const QString pipe = OfficePipe::newName();
    if (!prepareProfile(pipe, keptProfile))
        return {WordErrorNumber::CannotCreate,
                QStringLiteral("No folder for LibreOffice Writer's profile: \"%1\" cannot be written.")
                    .arg(m_profile.path())};
    prepareProcess(program);
    if (const WordError error = launch(); error.failed())
        return error;
    return connect(pipe);
}

// Readies the profile: its settings, the record of the pipes the office will make, and its empty
// temporary and session folders; a profile not kept is emptied first. It is not marked ready
// while an office uses it.
bool OfficeSession::prepareProfile(const QString &pipe, bool keptProfile)
{
    if (!QFile::remove(m_profile.filePath(readyMark)) && QFileInfo::exists(m_profile.filePath(readyMark)))
        return false;
    if (keptProfile) {
        QDir(m_profile.filePath(temporaryFolder)).removeRecursively();
        QDir(m_profile.filePath(sessionFolder)).removeRecursively();
    } else {
        m_profile.removeContents();
    }
    m_sockets = OfficePipe::expectedSockets(pipe, profileUrl());
    return writeProfileSettings(pipe) && writeSocketsRecord() && QDir().mkpath(m_profile.filePath(temporaryFolder))
           && QDir().mkpath(m_profile.filePath(sessionFolder));
}

QString OfficeSession::sessionFilePath(const QString &name) const
{
    return m_profile.filePath(sessionFolder + QLatin1Char('/') + name);
}

QString OfficeSession::profileUrl() const
{
    return QUrl::fromLocalFile(m_profile.path()).toString();
}

bool OfficeSession::writeProfileSettings(const QString &pipe) const
{
    const QString path = m_profile.filePath(QStringLiteral("user/registrymodifications.xcu"));
    QSaveFile settings(path);
    const QByteArray bytes = profileSettings(pipe, fileStart(path, keptSettingsLimit));
    return QDir().mkpath(m_profile.filePath(QStringLiteral("user"))) && settings.open(QIODevice::WriteOnly)
        && settings.write(bytes) == bytes.size() && settings.commit();
}

void OfficeSession::prepareProcess(const QString &program)
{
    m_office.setProgram(program);
    m_office.setArguments({QStringLiteral("--headless"), QStringLiteral("--invisible"), QStringLiteral("--nologo"),
                           QStringLiteral("--norestore"), QStringLiteral("-env:UserInstallation=") + profileUrl()});
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("TMPDIR"), m_profile.filePath(temporaryFolder));
    m_office.setProcessEnvironment(environment);
    m_office.setStandardOutputFile(QProcess::nullDevice());
    m_office.setStandardErrorFile(QProcess::nullDevice());
    const pid_t ourProcess = ::getpid();
    const NetworkNamespace offline;
    m_office.setChildProcessModifier([ourProcess, offline] {
        // A group of its own, so that the office and the processes it starts end together.
        ::setpgid(0, 0);
        // The office starts with the broken-pipe signal as a shell would give it.
        ::signal(SIGPIPE, SIG_DFL);
        // Killed when the thread that started it ends, and so with the program however it ends.
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (::getppid() != ourProcess)
            ::_exit(1);
        // Where the system grants no namespace, the profile's settings alone keep documents
        // from fetching what they name.
        offline.enterInChild();
    });
}

WordError OfficeSession::launch()
{
    if (m_aborted)
        return automationError(QStringLiteral("LibreOffice Writer was stopped."));
    m_office.start();
    if (!m_office.waitForStarted())
        return {WordErrorNumber::CannotCreate,
                QStringLiteral("LibreOffice Writer could not be started: %1").arg(m_office.errorString())};
    m_officeGroup = pid_t(m_office.processId());
    // An abort that came while it started did not know whom to stop.
    if (m_aborted)
        ::kill(-m_officeGroup, SIGKILL);
    return {};
}

WordError OfficeSession::connect(const QString &pipe)
{
    try {
        const Reference<css::bridge::XUnoUrlResolver> resolver = css::bridge::UnoUrlResolver::create(localContext());
        const rtl::OUString url = toOU(QStringLiteral("uno:pipe,name=%1;urp;StarOffice.ComponentContext").arg(pipe));
        const QDeadlineTimer deadline(std::chrono::duration_cast<std::chrono::milliseconds>(connectTimeout));
        int starts = 1;
        while (!m_desktop.is()) {
            // Only ever the office's own pipe: a socket someone else made at its name could
            // take the documents, or hold the join for ever.
            const OfficePipe::Check pipeCheck = OfficePipe::check(pipe, processGroup());
            if (pipeCheck.state == OfficePipe::State::Foreign)
                return {WordErrorNumber::CannotCreate,
                        QStringLiteral("LibreOffice Writer cannot be reached safely: %1").arg(pipeCheck.problem)};
            if (pipeCheck.state == OfficePipe::State::Ours && handshake(resolver, url))
                break;
            if (const WordError error = waitForOffice(starts, deadline); error.failed())
                return error;
        }
        recordSockets(pipe);
        return {};
    } catch (const css::uno::Exception &exception) {
        return {WordErrorNumber::CannotCreate,
                QStringLiteral("LibreOffice Writer could not be reached: %1").arg(fromOU(exception.Message))};
    }
}

// Connects through the office's pipe; false when it does not take the connection yet. An
// office that takes it but never answers is ended when the deadline passes.
bool OfficeSession::handshake(const Reference<css::bridge::XUnoUrlResolver> &resolver, const rtl::OUString &url)
{
    try {
        const WatchedRequest watched(m_watchdog, processGroup(), connectTimeout);
        m_remote.set(resolver->resolve(url), UNO_QUERY_THROW);
        m_desktop = css::frame::Desktop::create(m_remote);
        m_connected = true;
        // Started in the background or not, the office now works at the usual priority.
        RestoreIoPriority(processGroup());
        return true;
    } catch (const css::connection::NoConnectException &) {
        return false;
    }
}

// Gives the office a moment to make its pipe, starting it again when it asks for that; an
// error once it has ended, was stopped, or took too long.
WordError OfficeSession::waitForOffice(int &starts, const QDeadlineTimer &deadline)
{
    const bool ended = m_office.waitForFinished(pipePollMs);
    const bool restart = ended && !m_aborted && m_office.exitStatus() == QProcess::NormalExit
                         && m_office.exitCode() == restartExitCode && starts < startsAllowed;
    if (restart) {
        ++starts;
        return launch();
    }
    if (ended || m_aborted || deadline.hasExpired() || m_watchdog.fired())
        return {WordErrorNumber::CannotCreate, QStringLiteral("LibreOffice Writer did not answer.")};
    return {};
}

// Adds the pipes the office made beyond those expected to the record, so that they go with it
// however it ends.
void OfficeSession::recordSockets(const QString &pipe)
{
    const qsizetype recorded = m_sockets.size();
    for (const QString &name : OfficePipe::socketsOf(pipe, processGroup()))
        if (!m_sockets.contains(name))
            m_sockets << name;
    // Without the record only the clean-up after a killed program misses them.
    if (m_sockets.size() > recorded)
        writeSocketsRecord();
}

bool OfficeSession::writeSocketsRecord() const
{
    QSaveFile record(m_profile.filePath(socketsRecord));
    const QByteArray bytes = QFile::encodeName(m_sockets.join(QLatin1Char('\n')));
    return record.open(QIODevice::WriteOnly) && record.write(bytes) == bytes.size() && record.commit();
}

// The clean-up of a profile folder whose program was killed: the pipes its record names.
void OfficeSession::removeRecordedSockets(const QString &folder)
{
    QFile record(folder + QLatin1Char('/') + socketsRecord);
    if (record.open(QIODevice::ReadOnly))
        OfficePipe::removeSockets(QFile::decodeName(record.readAll()).split(QLatin1Char('\n')));
}

void OfficeSession::end(const std::function<void()> &closeDocuments)
{
    if (m_desktop.is()) {
        try {
            const WatchedRequest watched(m_watchdog, processGroup(), requestTimeout);
            closeDocuments();
            m_desktop->terminate();
        } catch (const css::uno::Exception &) {
            // The office going away while it answers is what ending it means.
        }
        m_desktop.clear();
        m_remote.clear();
    }
    const bool endedByItself = stopOffice();
    if (m_profile.isNull())
        return;
    QDir(m_profile.filePath(temporaryFolder)).removeRecursively();
    QDir(m_profile.filePath(sessionFolder)).removeRecursively();
    // Only an office that started on the profile and ended by itself leaves it whole. A mark that
    // cannot be written loses nothing: the next start makes the profile anew.
    if (endedByItself && !QFileInfo::exists(m_profile.filePath(officeLock))) {
        QSaveFile mark(m_profile.filePath(readyMark));
        if (mark.open(QIODevice::WriteOnly) && mark.write(m_identity) == m_identity.size())
            static_cast<void>(mark.commit());
    }
    m_profile = {};
}

// Ends the office process, killing it when it does not end in time, and removes its pipes; true
// when it had answered and ended by itself.
bool OfficeSession::stopOffice()
{
    bool killed = false;
    if (m_office.state() != QProcess::NotRunning && !m_office.waitForFinished(m_aborted ? 0 : quitTimeoutMs)) {
        ::kill(-processGroup(), SIGKILL);
        m_office.waitForFinished(quitTimeoutMs);
        killed = true;
    }
    const bool endedByItself = m_connected && !killed && !m_aborted && !m_watchdog.fired()
                               && m_office.exitStatus() == QProcess::NormalExit && m_office.exitCode() == 0;
    m_connected = false;
    m_officeGroup = 0;
    // A killed office leaves its pipes behind.
    OfficePipe::removeSockets(m_sockets);
    m_sockets.clear();
    return endedByItself;
}
