#include "platform/libreoffice_writer.h"

#include "platform/network_namespace.h"
#include "platform/office_pipe.h"
#include "platform/owned_temp_folder.h"
#include "platform/platform.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QProcess>
#include <QSaveFile>
#include <QStandardPaths>
#include <QUrl>

#include <com/sun/star/beans/PropertyValue.hpp>
#include <com/sun/star/beans/XMultiPropertyStates.hpp>
#include <com/sun/star/beans/XPropertySet.hpp>
#include <com/sun/star/bridge/UnoUrlResolver.hpp>
#include <com/sun/star/bridge/XUnoUrlResolver.hpp>
#include <com/sun/star/connection/NoConnectException.hpp>
#include <com/sun/star/container/XEnumeration.hpp>
#include <com/sun/star/container/XEnumerationAccess.hpp>
#include <com/sun/star/document/XDocumentInsertable.hpp>
#include <com/sun/star/container/XNameAccess.hpp>
#include <com/sun/star/document/XTypeDetection.hpp>
#include <com/sun/star/document/XUndoManager.hpp>
#include <com/sun/star/document/XUndoManagerSupplier.hpp>
#include <com/sun/star/frame/Desktop.hpp>
#include <com/sun/star/frame/XComponentLoader.hpp>
#include <com/sun/star/frame/XController.hpp>
#include <com/sun/star/frame/XDesktop2.hpp>
#include <com/sun/star/frame/XModel.hpp>
#include <com/sun/star/frame/XStorable.hpp>
#include <com/sun/star/io/IOException.hpp>
#include <com/sun/star/lang/DisposedException.hpp>
#include <com/sun/star/lang/XComponent.hpp>
#include <com/sun/star/lang/XMultiComponentFactory.hpp>
#include <com/sun/star/lang/XServiceInfo.hpp>
#include <com/sun/star/style/BreakType.hpp>
#include <com/sun/star/task/PasswordRequest.hpp>
#include <com/sun/star/task/XInteractionAbort.hpp>
#include <com/sun/star/task/XInteractionHandler.hpp>
#include <com/sun/star/task/XInteractionRequest.hpp>
#include <com/sun/star/text/ControlCharacter.hpp>
#include <com/sun/star/text/XSentenceCursor.hpp>
#include <com/sun/star/text/XTextDocument.hpp>
#include <com/sun/star/text/XTextContent.hpp>
#include <com/sun/star/text/XTextRangeCompare.hpp>
#include <com/sun/star/text/XTextTable.hpp>
#include <com/sun/star/text/XTextViewCursor.hpp>
#include <com/sun/star/text/XTextViewCursorSupplier.hpp>
#include <com/sun/star/uno/XComponentContext.hpp>
#include <com/sun/star/util/XCloseable.hpp>
#include <com/sun/star/view/XSelectionSupplier.hpp>
#include <cppuhelper/bootstrap.hxx>
#include <cppuhelper/implbase1.hxx>
#include <rtl/character.hxx>
#include <rtl/ref.hxx>

#include <signal.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace css = com::sun::star;
using css::uno::Reference;
using css::uno::UNO_QUERY;
using css::uno::UNO_QUERY_THROW;

namespace {

const QString officeFolder = QStringLiteral("/usr/lib/libreoffice/program");
constexpr int quitTimeoutMs = 5000;
// The office ends with this code after setting up a new profile, asking to be started again.
constexpr int restartExitCode = 81;
constexpr int startsAllowed = 3;
const QString profilePrefix = QStringLiteral("office");

// The private profile's settings: no lock files, neither beside the documents nor of the system,
// so that a killed office leaves nothing that stops a later join; no pictures or other content
// fetched from the addresses a document names, which would tell its author when and from where
// it was joined (the office also runs without a network where the system allows); and the pipe
// to accept connections on, here rather than on the command line, where every local user could
// read it.
QByteArray profileSettings(const QString &pipe)
{
    return R"(<?xml version="1.0" encoding="UTF-8"?>
<oor:items xmlns:oor="http://openoffice.org/2001/registry" xmlns:xs="http://www.w3.org/2001/XMLSchema" xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance">
<item oor:path="/org.openoffice.Office.Common/Misc"><prop oor:name="UseLocking" oor:op="fuse"><value>false</value></prop></item>
<item oor:path="/org.openoffice.Office.Common/Misc"><prop oor:name="UseDocumentOOoLockFile" oor:op="fuse"><value>false</value></prop></item>
<item oor:path="/org.openoffice.Office.Common/Misc"><prop oor:name="UseDocumentSystemFileLocking" oor:op="fuse"><value>false</value></prop></item>
<item oor:path="/org.openoffice.Office.Common/Security/Scripting"><prop oor:name="BlockUntrustedRefererLinks" oor:op="fuse"><value>true</value></prop></item>
<item oor:path="/org.openoffice.Setup/Office"><prop oor:name="ooSetupConnectionURL" oor:op="fuse"><value>pipe,name=)"
        + pipe.toLatin1() + R"(;urp;</value></prop></item>
</oor:items>
)";
}
// The record, in the profile's folder, of the pipes the office makes, written before it starts,
// for their removal once it has ended, by this session or, when the program was killed, by the
// next one.
const QString socketsRecord = QStringLiteral("sockets");
// The office's temporary folder, inside its profile's so that it goes with the profile.
const QString temporaryFolder = QStringLiteral("tmp");
// No single request takes this long unless the office hangs; it is then ended.
constexpr std::chrono::seconds requestTimeout{120};
// A document's insertion gets this much longer for every mebibyte of its file: a large document
// that takes its time is not a hang.
constexpr std::chrono::seconds timeoutPerMebibyte{30};
// The copy of a document that the office's insertion does not take whole, stored by the office
// in the session's private folder and inserted in its place.
const QString insertedCopyName = QStringLiteral("inserted.odt");
const rtl::OUString textDocumentService("com.sun.star.text.TextDocument");
const rtl::OUString plainTextType("generic_Text");

// How long the office may take over the document at path before it counts as hanging.
std::chrono::seconds documentTimeout(const QString &path)
{
    return requestTimeout + timeoutPerMebibyte * (QFileInfo(path).size() >> 20);
}

// What a file the office reads only as plain text holds.
enum class PlainTextContent { Text, DamagedDocument, NoText };

// The office reads a file it knows no format of as plain text. That is right for a text file
// in a WORD list, wrong for anything else: a picture or a broken document would be joined as
// its bytes.
PlainTextContent plainTextContent(const QString &path)
{
    QFile file(path);
    // Unreadable now: the load that follows says why.
    if (!file.open(QIODevice::ReadOnly))
        return PlainTextContent::Text;
    const QByteArray head = file.read(64 * 1024);
    // A zip archive (.docx, .odt), a compound document (.doc) or RTF that the office cannot read.
    static const QByteArray signatures[] = {QByteArrayLiteral("PK\x03\x04"), QByteArrayLiteral("\xD0\xCF\x11\xE0"),
                                            QByteArrayLiteral("{\\rtf")};
    for (const QByteArray &signature : signatures)
        if (head.startsWith(signature))
            return PlainTextContent::DamagedDocument;
    return head.contains('\0') ? PlainTextContent::NoText : PlainTextContent::Text;
}

// The characters of a text but spaces and breaks, which an insertion keeps whatever it does with those.
qint64 visibleCharacters(const rtl::OUString &text)
{
    qint64 count = 0;
    for (sal_Int32 i = 0; i < text.getLength(); ++i)
        if (!rtl::isAsciiWhiteSpace(text[i]) && text[i] != 0xA0 && text[i] != 0x2028 && text[i] != 0x2029)
            ++count;
    return count;
}
// Nor does the first answer, even on a first start with a new profile on a busy machine.
constexpr std::chrono::seconds connectTimeout{60};

rtl::OUString toOU(const QString &text)
{
    return rtl::OUString(reinterpret_cast<const sal_Unicode *>(text.utf16()), sal_Int32(text.size()));
}

QString fromOU(const rtl::OUString &text)
{
    return QString(reinterpret_cast<const QChar *>(text.getStr()), text.getLength());
}

rtl::OUString fileUrl(const QString &path)
{
    return toOU(QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()).toString(QUrl::FullyEncoded));
}

css::beans::PropertyValue property(const char *name, const css::uno::Any &value)
{
    css::beans::PropertyValue result;
    result.Name = rtl::OUString::createFromAscii(name);
    result.Value = value;
    return result;
}

css::uno::Sequence<css::beans::PropertyValue> properties(std::initializer_list<css::beans::PropertyValue> values)
{
    return {values.begin(), sal_Int32(values.size())};
}

void appendProperty(css::uno::Sequence<css::beans::PropertyValue> &values, const css::beans::PropertyValue &value)
{
    values.realloc(values.getLength() + 1);
    values.getArray()[values.getLength() - 1] = value;
}

// The save format follows the file's extension; the temporary "x.docx.qly.tmp" keeps that of x.docx,
// and a name without a known extension gets the "WORD File" format.
rtl::OUString saveFilterFor(const QString &fileName)
{
    static const QHash<QString, const char *> filters{
        {QStringLiteral("doc"), "MS Word 97"},
        {QStringLiteral("docx"), "MS Word 2007 XML"},
        {QStringLiteral("rtf"), "Rich Text Format"},
        {QStringLiteral("odt"), "writer8"},
        {QStringLiteral("fodt"), "OpenDocument Text Flat XML"},
    };
    QStringList extensions = QFileInfo(fileName).fileName().toLower().split(QLatin1Char('.'));
    extensions.removeFirst();
    for (auto extension = extensions.crbegin(); extension != extensions.crend(); ++extension)
        if (filters.contains(*extension))
            return rtl::OUString::createFromAscii(filters.value(*extension));
    return rtl::OUString("MS Word 97");
}

WordError automationError(const QString &what)
{
    return {WordErrorNumber::Automation, what};
}

const WordError noDocument{WordErrorNumber::InvalidArgument, QStringLiteral("No such document is open.")};

// The local UNO runtime, started once per process.
Reference<css::uno::XComponentContext> localContext()
{
    static const Reference<css::uno::XComponentContext> context = [] {
        if (qEnvironmentVariableIsEmpty("URE_BOOTSTRAP"))
            qputenv("URE_BOOTSTRAP", QByteArray("vnd.sun.star.pathname:") + officeFolder.toUtf8() + "/fundamentalrc");
        return cppu::defaultBootstrap_InitialComponentContext();
    }();
    return context;
}

// Kills a process group when a request to it takes longer than allowed, so that a hanging
// office fails the request instead of freezing the program.
class Watchdog {
public:
    Watchdog() : m_thread([this] { watch(); }) {}
    ~Watchdog()
    {
        {
            const std::lock_guard lock(m_mutex);
            m_stopping = true;
        }
        m_changed.notify_one();
        m_thread.join();
    }

    void arm(pid_t processGroup, std::chrono::seconds timeout)
    {
        {
            const std::lock_guard lock(m_mutex);
            m_processGroup = processGroup;
            m_deadline = std::chrono::steady_clock::now() + timeout;
        }
        m_changed.notify_one();
    }

    void disarm()
    {
        const std::lock_guard lock(m_mutex);
        m_deadline.reset();
    }

    // Whether it has ended the office.
    bool fired() const { return m_fired.load(); }

private:
    void watch()
    {
        std::unique_lock lock(m_mutex);
        while (!m_stopping) {
            if (!m_deadline) {
                m_changed.wait(lock);
            } else if (m_changed.wait_until(lock, *m_deadline) == std::cv_status::timeout && m_deadline
                       && std::chrono::steady_clock::now() >= *m_deadline) {
                if (m_processGroup > 0)
                    ::kill(-m_processGroup, SIGKILL);
                m_fired = true;
                m_deadline.reset();
            }
        }
    }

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
    WatchedRequest(Watchdog &watchdog, pid_t processGroup, std::chrono::seconds timeout = requestTimeout)
        : m_watchdog(watchdog)
    {
        m_watchdog.arm(processGroup, timeout);
    }
    ~WatchedRequest() { m_watchdog.disarm(); }
    WatchedRequest(const WatchedRequest &) = delete;
    WatchedRequest &operator=(const WatchedRequest &) = delete;

private:
    Watchdog &m_watchdog;
};

// A listed document, opened to be inserted: what its insertion must bring in.
struct SourceDocument {
    Reference<css::lang::XComponent> component;
    // The import filter its type detection names; empty when the office chooses.
    rtl::OUString filter;
    // Every character the office counts, headers and footers too, which an insertion leaves behind.
    qint64 characters = 0;
    // The letters of the main text outside tables, which any whole insertion brings in.
    qint64 visibleBodyCharacters = 0;
};

struct OpenDocument {
    Reference<css::lang::XComponent> component;
    QString path;
    // Whether a file was inserted into it: the next one starts a paragraph of its own.
    bool holdsInsertedFile = false;

    Reference<css::text::XText> text() const
    {
        return Reference<css::text::XTextDocument>(component, UNO_QUERY_THROW)->getText();
    }
    Reference<css::frame::XController> controller() const
    {
        return Reference<css::frame::XModel>(component, UNO_QUERY_THROW)->getCurrentController();
    }
    QString name() const { return QFileInfo(path).fileName(); }
};

// One sentence of the main text: from its start to the next sentence's start or the end of its
// paragraph, with the paragraph and the outermost table that hold it.
struct Sentence {
    Reference<css::text::XTextCursor> range;
    Reference<css::text::XTextContent> paragraph;
    Reference<css::text::XTextTable> table;
};

void collectParagraphSentences(const Reference<css::text::XTextContent> &paragraph,
                               const Reference<css::text::XTextTable> &table, std::vector<Sentence> &sentences)
{
    const Reference<css::text::XTextRange> whole = paragraph->getAnchor();
    const Reference<css::text::XText> text = whole->getText();
    const Reference<css::text::XTextRangeCompare> compare(text, UNO_QUERY_THROW);
    const Reference<css::text::XTextRange> end = whole->getEnd();
    const Reference<css::text::XSentenceCursor> cursor(text->createTextCursorByRange(whole->getStart()),
                                                       UNO_QUERY_THROW);
    const Reference<css::text::XTextRange> position(cursor, UNO_QUERY_THROW);
    for (;;) {
        const Reference<css::text::XTextRange> start = position->getStart();
        // The cursor may report a move without moving, or move on into the next paragraph.
        const bool moved = cursor->gotoNextSentence(false) && compare->compareRegionStarts(start, position) == 1
                           && compare->compareRegionStarts(position, end) == 1;
        const Reference<css::text::XTextCursor> range = text->createTextCursorByRange(start);
        range->gotoRange(moved ? position->getStart() : end, true);
        if (!range->getString().trim().isEmpty())
            sentences.push_back({range, paragraph, table});
        if (!moved)
            return;
    }
}

// The sentences of the text, first to last, those in its tables' cells (row by row) included.
void collectSentences(const Reference<css::text::XText> &text, const Reference<css::text::XTextTable> &outerTable,
                      std::vector<Sentence> &sentences)
{
    const Reference<css::container::XEnumeration> parts =
        Reference<css::container::XEnumerationAccess>(text, UNO_QUERY_THROW)->createEnumeration();
    while (parts->hasMoreElements()) {
        const Reference<css::lang::XServiceInfo> part(parts->nextElement(), UNO_QUERY);
        if (const Reference<css::text::XTextTable> table(part, UNO_QUERY); table.is()) {
            for (const rtl::OUString &cell : table->getCellNames())
                collectSentences(Reference<css::text::XText>(table->getCellByName(cell), UNO_QUERY_THROW),
                                 outerTable.is() ? outerTable : table, sentences);
        } else if (part.is() && part->supportsService(rtl::OUString("com.sun.star.text.Paragraph"))) {
            collectParagraphSentences(Reference<css::text::XTextContent>(part, UNO_QUERY_THROW), outerTable,
                                      sentences);
        }
    }
}

std::vector<Sentence> sentencesOf(const Reference<css::text::XText> &text)
{
    std::vector<Sentence> sentences;
    collectSentences(text, {}, sentences);
    return sentences;
}

bool isBlank(const Reference<css::text::XTextTable> &table)
{
    for (const rtl::OUString &cell : table->getCellNames())
        if (!Reference<css::text::XText>(table->getCellByName(cell), UNO_QUERY_THROW)->getString().trim().isEmpty())
            return false;
    return true;
}

// Deletes the sentence; a paragraph it leaves empty goes too, unless it ends its text (a text
// keeps its last paragraph), and so does a table it leaves without text.
void deleteSentence(const Sentence &sentence)
{
    sentence.range->setString(rtl::OUString());
    const Reference<css::text::XTextRange> paragraph = sentence.paragraph->getAnchor();
    const Reference<css::text::XText> text = paragraph->getText();
    const bool endsItsText =
        Reference<css::text::XTextRangeCompare>(text, UNO_QUERY_THROW)->compareRegionEnds(paragraph, text->getEnd()) == 0;
    if (paragraph->getString().isEmpty() && !endsItsText)
        sentence.paragraph->dispose();
    if (sentence.table.is() && isBlank(sentence.table))
        sentence.table->dispose();
}

// Makes a new paragraph at the end of the text (or takes the text's only, empty one when
// nothing was put into it yet) and clears it of the paragraph before it: the default paragraph
// style, no list, no direct formatting. Returns a cursor in it.
Reference<css::text::XTextCursor> plainParagraphAtEnd(const Reference<css::text::XText> &text, bool startNewParagraph,
                                                      bool pageBreakBefore)
{
    if (startNewParagraph)
        text->insertControlCharacter(text->getEnd(), css::text::ControlCharacter::PARAGRAPH_BREAK, false);
    const Reference<css::text::XTextCursor> cursor = text->createTextCursorByRange(text->getEnd());
    Reference<css::beans::XMultiPropertyStates>(cursor, UNO_QUERY_THROW)->setAllPropertiesToDefault();
    const Reference<css::beans::XPropertySet> paragraph(cursor, UNO_QUERY_THROW);
    paragraph->setPropertyValue(rtl::OUString("ParaStyleName"), css::uno::Any(rtl::OUString("Standard")));
    if (pageBreakBefore)
        paragraph->setPropertyValue(rtl::OUString("BreakType"), css::uno::Any(css::style::BreakType_PAGE_BEFORE));
    return cursor;
}

// Notes whether loading a document asked for its password, and declines every question.
class PasswordWatch : public cppu::WeakImplHelper1<css::task::XInteractionHandler> {
public:
    bool passwordAsked() const { return m_passwordAsked; }

    void SAL_CALL handle(const Reference<css::task::XInteractionRequest> &request) override
    {
        css::task::PasswordRequest password;
        if (request->getRequest() >>= password)
            m_passwordAsked = true;
        for (const Reference<css::task::XInteractionContinuation> &choice : request->getContinuations())
            if (const Reference<css::task::XInteractionAbort> abort(choice, UNO_QUERY); abort.is())
                abort->select();
    }

private:
    std::atomic<bool> m_passwordAsked{false};
};

} // namespace

struct LibreOfficeWriter::Session {
    std::unique_ptr<OwnedTempFolder> profile;
    QProcess office;
    // Read by abort() from another thread.
    std::atomic<pid_t> officeGroup{0};
    std::atomic<bool> aborted{false};
    Reference<css::uno::XComponentContext> remote;
    Reference<css::frame::XDesktop2> desktop;
    std::vector<OpenDocument> documents;
    int active = -1;
    // The office's pipes, by their names in the pipe folder.
    QStringList sockets;
    Watchdog watchdog;

    ~Session() { end(); }

    pid_t processGroup() const { return officeGroup.load(); }

    void abort()
    {
        aborted = true;
        if (const pid_t group = officeGroup.load(); group > 0)
            ::kill(-group, SIGKILL);
    }

    // Runs a step, turning whatever the office throws into the session's error.
    template <typename Step>
    WordError guarded(Step step, std::chrono::seconds timeout = requestTimeout)
    {
        if (!desktop.is())
            return automationError(QStringLiteral("LibreOffice Writer is not running."));
        try {
            const WatchedRequest watched(watchdog, processGroup(), timeout);
            return step();
        } catch (const css::lang::DisposedException &) {
            return lostError(QStringLiteral("The connection to LibreOffice Writer was lost."), timeout);
        } catch (const css::uno::Exception &exception) {
            return lostError(QStringLiteral("LibreOffice Writer reported an error: %1").arg(fromOU(exception.Message)),
                             timeout);
        }
    }

    // A request that failed because the office was ended for not answering says so.
    WordError lostError(const QString &otherwise, std::chrono::seconds timeout) const
    {
        if (watchdog.fired())
            return automationError(QStringLiteral("LibreOffice Writer stopped answering and was ended after %1 seconds.")
                                       .arg(timeout.count()));
        return automationError(otherwise);
    }

    // A step on the document at path that failed because the office crashed or hung names the
    // document; the session is over then, and the join may go on without it in a new one.
    WordError guardedOn(const QString &path, const std::function<WordError()> &step)
    {
        const std::chrono::seconds timeout = documentTimeout(path);
        const WordError error = guarded(step, timeout);
        if (!error.failed() || aborted)
            return error;
        if (watchdog.fired())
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

    OpenDocument *activeDocument() { return active >= 0 ? &documents[size_t(active)] : nullptr; }

    // What read tells of the active document, as a guarded step.
    template <typename T, typename Read>
    WordResult<T> readActive(Read read)
    {
        WordResult<T> result;
        result.error = guarded([&]() -> WordError {
            const OpenDocument *document = activeDocument();
            if (!document)
                return noDocument;
            result.value = read(*document);
            return {};
        });
        return result;
    }

    int find(const WordDocumentRef &document) const
    {
        if (document.index() > 0)
            return document.index() <= int(documents.size()) ? document.index() - 1 : -1;
        for (size_t i = 0; i < documents.size(); ++i)
            if (documents[i].path == document.pathOrName() || documents[i].name() == document.pathOrName())
                return int(i);
        return -1;
    }

    WordError start(const QString &program)
    {
        // Whatever a killed program left: its office died with it (see below), its profile and
        // pipes did not.
        OwnedTempFolder::removeAbandoned(profilePrefix, removeRecordedSockets);
        profile = std::make_unique<OwnedTempFolder>(profilePrefix);
        const QString pipe = OfficePipe::newName();
        const QString profileUrl = QUrl::fromLocalFile(profile->path()).toString();
        sockets = OfficePipe::expectedSockets(pipe, profileUrl);
        if (!profile->isValid() || !writeProfileSettings(pipe) || !writeSocketsRecord()
            || !QDir().mkpath(profile->filePath(temporaryFolder)))
            return {WordErrorNumber::CannotCreate,
                    QStringLiteral("No folder for LibreOffice Writer's profile: %1").arg(profile->error())};
        office.setProgram(program);
        office.setArguments({QStringLiteral("--headless"), QStringLiteral("--invisible"), QStringLiteral("--nologo"),
                             QStringLiteral("--norestore"), QStringLiteral("-env:UserInstallation=") + profileUrl});
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("TMPDIR"), profile->filePath(temporaryFolder));
        office.setProcessEnvironment(environment);
        office.setStandardOutputFile(QProcess::nullDevice());
        office.setStandardErrorFile(QProcess::nullDevice());
        const pid_t ourProcess = ::getpid();
        const NetworkNamespace offline;
        office.setChildProcessModifier([ourProcess, offline] {
            // A group of its own, so that the office and the processes it starts end together.
            ::setpgid(0, 0);
            // Killed when the thread that started it ends, and so with the program however it ends.
            ::prctl(PR_SET_PDEATHSIG, SIGKILL);
            if (::getppid() != ourProcess)
                ::_exit(1);
            // Where the system grants no namespace, the profile's settings alone keep documents
            // from fetching what they name.
            offline.enterInChild();
        });
        if (const WordError error = launch(); error.failed())
            return error;
        return connect(pipe);
    }

    bool writeProfileSettings(const QString &pipe) const
    {
        QFile settings(profile->filePath(QStringLiteral("user/registrymodifications.xcu")));
        const QByteArray bytes = profileSettings(pipe);
        return QDir().mkpath(profile->filePath(QStringLiteral("user"))) && settings.open(QIODevice::WriteOnly)
            && settings.write(bytes) == bytes.size() && settings.flush();
    }

    WordError launch()
    {
        if (aborted)
            return automationError(QStringLiteral("LibreOffice Writer was stopped."));
        office.start();
        if (!office.waitForStarted())
            return {WordErrorNumber::CannotCreate, QStringLiteral("LibreOffice Writer could not be started: %1")
                                                       .arg(office.errorString())};
        officeGroup = pid_t(office.processId());
        // An abort that came while it started did not know whom to stop.
        if (aborted)
            ::kill(-officeGroup, SIGKILL);
        return {};
    }

    WordError connect(const QString &pipe)
    {
        try {
            const Reference<css::bridge::XUnoUrlResolver> resolver =
                css::bridge::UnoUrlResolver::create(localContext());
            const rtl::OUString url = toOU(QStringLiteral("uno:pipe,name=%1;urp;StarOffice.ComponentContext").arg(pipe));
            const QDeadlineTimer deadline(std::chrono::duration_cast<std::chrono::milliseconds>(connectTimeout));
            int starts = 1;
            while (!desktop.is()) {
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

    // The arguments every load passes: hidden, macros never run, always a text document (a .csv
    // too, not a spreadsheet), the listed documents read-only so that they are never locked.
    static css::uno::Sequence<css::beans::PropertyValue> loadArguments(bool readOnly)
    {
        return properties({property("Hidden", css::uno::Any(true)),
                           property("MacroExecutionMode", css::uno::Any(sal_Int16(0))),
                           property("DocumentService", css::uno::Any(rtl::OUString("com.sun.star.text.TextDocument"))),
                           property("ReadOnly", css::uno::Any(readOnly))});
    }

    // Connects through the office's pipe; false when it does not take the connection yet. An
    // office that takes it but never answers is ended when the deadline passes.
    bool handshake(const Reference<css::bridge::XUnoUrlResolver> &resolver, const rtl::OUString &url)
    {
        try {
            const WatchedRequest watched(watchdog, processGroup(), connectTimeout);
            remote.set(resolver->resolve(url), UNO_QUERY_THROW);
            desktop = css::frame::Desktop::create(remote);
            return true;
        } catch (const css::connection::NoConnectException &) {
            return false;
        }
    }

    // Gives the office a moment to make its pipe, starting it again when it asks for that; an
    // error once it has ended, was stopped, or took too long.
    WordError waitForOffice(int &starts, const QDeadlineTimer &deadline)
    {
        const bool ended = office.waitForFinished(100);
        const bool restart = ended && !aborted && office.exitStatus() == QProcess::NormalExit
                             && office.exitCode() == restartExitCode && starts < startsAllowed;
        if (restart) {
            ++starts;
            return launch();
        }
        if (ended || aborted || deadline.hasExpired() || watchdog.fired())
            return {WordErrorNumber::CannotCreate, QStringLiteral("LibreOffice Writer did not answer.")};
        return {};
    }

    // Adds the pipes the office made beyond those expected to the record, so that they go with
    // it however it ends.
    void recordSockets(const QString &pipe)
    {
        const qsizetype recorded = sockets.size();
        for (const QString &name : OfficePipe::socketsOf(pipe, processGroup()))
            if (!sockets.contains(name))
                sockets << name;
        // Without the record only the clean-up after a killed program misses them.
        if (sockets.size() > recorded)
            writeSocketsRecord();
    }

    bool writeSocketsRecord() const
    {
        QSaveFile record(profile->filePath(socketsRecord));
        const QByteArray bytes = QFile::encodeName(sockets.join(QLatin1Char('\n')));
        return record.open(QIODevice::WriteOnly) && record.write(bytes) == bytes.size() && record.commit();
    }

    // The clean-up of a profile folder whose program was killed: the pipes its record names.
    static void removeRecordedSockets(const QString &folder)
    {
        QFile record(folder + QLatin1Char('/') + socketsRecord);
        if (record.open(QIODevice::ReadOnly))
            OfficePipe::removeSockets(QFile::decodeName(record.readAll()).split(QLatin1Char('\n')));
    }

    WordError load(const rtl::OUString &url, const QString &path, bool readOnly)
    {
        const Reference<css::frame::XComponentLoader> loader(desktop, UNO_QUERY_THROW);
        Reference<css::lang::XComponent> component;
        try {
            component = loader->loadComponentFromURL(url, rtl::OUString("_blank"), 0, loadArguments(readOnly));
        } catch (const css::uno::Exception &) {
            return unreadable(path);
        }
        if (!component.is() || !Reference<css::text::XTextDocument>(component, UNO_QUERY).is()) {
            closeComponent(component);
            return unreadable(path);
        }
        documents.push_back({component, path});
        active = int(documents.size()) - 1;
        return {};
    }

    // A failure that came from the office dying leaves it a moment to be seen as ended.
    bool officeRuns() { return office.state() == QProcess::Running && !office.waitForFinished(500); }

    // Why the office could not read the document at path, for the user.
    WordError unreadable(const QString &path) { return unreadable(path, std::nullopt); }
    WordError unreadable(const QString &path, std::optional<bool> passwordAsked)
    {
        if (path.isEmpty())
            return automationError(QStringLiteral("LibreOffice Writer could not make a new document."));
        if (!officeRuns())
            return {WordErrorNumber::OfficeStopped,
                    QStringLiteral("LibreOffice Writer crashed while reading the document %1.").arg(path)};
        if (QFile file(path); !file.open(QIODevice::ReadOnly))
            return {WordErrorNumber::FileAccess,
                    QStringLiteral("The document %1 cannot be read: %2.").arg(path, file.errorString())};
        if (passwordAsked.value_or(false) || (!passwordAsked && asksForPassword(path)))
            return {WordErrorNumber::FileAccess, QStringLiteral("The document %1 is protected by a password.").arg(path)};
        if (detectedType(path).isEmpty())
            return notADocument(path);
        return damaged(path);
    }

    static WordError notADocument(const QString &path)
    {
        return {WordErrorNumber::FileAccess,
                QStringLiteral("The file %1 is not a document LibreOffice Writer can read.").arg(path)};
    }

    static WordError damaged(const QString &path)
    {
        return {WordErrorNumber::FileAccess,
                QStringLiteral("The document %1 is damaged: LibreOffice Writer could not read it.").arg(path)};
    }

    // The import filter the office's type detection names for a type, when it reads into a text
    // document; empty otherwise (the load then leaves the choice to the office).
    rtl::OUString textFilterFor(const rtl::OUString &type)
    {
        const auto service = [this](const char *name) {
            return Reference<css::container::XNameAccess>(
                remote->getServiceManager()->createInstanceWithContext(rtl::OUString::createFromAscii(name), remote),
                UNO_QUERY_THROW);
        };
        const auto valueOf = [](const css::uno::Any &entry, const char *name) {
            css::uno::Sequence<css::beans::PropertyValue> values;
            entry >>= values;
            rtl::OUString value;
            for (const css::beans::PropertyValue &each : std::as_const(values))
                if (each.Name.equalsAscii(name))
                    each.Value >>= value;
            return value;
        };
        const Reference<css::container::XNameAccess> types = service("com.sun.star.document.TypeDetection");
        if (type.isEmpty() || !types->hasByName(type))
            return {};
        const rtl::OUString filter = valueOf(types->getByName(type), "PreferredFilter");
        const Reference<css::container::XNameAccess> filters = service("com.sun.star.document.FilterFactory");
        if (filter.isEmpty() || !filters->hasByName(filter)
            || valueOf(filters->getByName(filter), "DocumentService") != textDocumentService)
            return {};
        return filter;
    }

    // Opens the document at path hidden and read-only through the filter its type detection
    // names, to know what its insertion must bring in; the reason when it cannot be read.
    WordError openSource(const QString &path, SourceDocument &source)
    {
        const rtl::OUString type = toOU(detectedType(path));
        if (type.isEmpty())
            return unreadable(path);
        if (type == plainTextType) {
            const PlainTextContent content = plainTextContent(path);
            if (content == PlainTextContent::DamagedDocument)
                return damaged(path);
            if (content == PlainTextContent::NoText)
                return notADocument(path);
        }
        source.filter = textFilterFor(type);
        const rtl::Reference<PasswordWatch> watch(new PasswordWatch);
        css::uno::Sequence<css::beans::PropertyValue> arguments = loadArguments(true);
        appendProperty(arguments, property("InteractionHandler",
                                           css::uno::Any(Reference<css::task::XInteractionHandler>(watch.get()))));
        if (!source.filter.isEmpty())
            appendProperty(arguments, property("FilterName", css::uno::Any(source.filter)));
        try {
            source.component = Reference<css::frame::XComponentLoader>(desktop, UNO_QUERY_THROW)
                                   ->loadComponentFromURL(fileUrl(path), rtl::OUString("_blank"), 0, arguments);
        } catch (const css::uno::Exception &) {
            source.component.clear();
        }
        const Reference<css::text::XTextDocument> text(source.component, UNO_QUERY);
        if (!text.is()) {
            closeComponent(source.component);
            source.component.clear();
            return unreadable(path, watch->passwordAsked());
        }
        source.visibleBodyCharacters = visibleCharacters(text->getText()->getString());
        source.characters = characterCount(source.component);
        return {};
    }

    static qint64 characterCount(const Reference<css::lang::XComponent> &document)
    {
        sal_Int32 count = 0;
        Reference<css::beans::XPropertySet>(document, UNO_QUERY_THROW)->getPropertyValue(rtl::OUString("CharacterCount")) >>= count;
        return count;
    }

    // Inserts the file at the end of the target through filter; whether all of the source went in.
    bool insertedWhole(OpenDocument &target, const Reference<css::text::XTextCursor> &cursor, const QString &file,
                       const rtl::OUString &filter, const SourceDocument &source)
    {
        const qint64 before = characterCount(target.component);
        try {
            Reference<css::document::XDocumentInsertable>(cursor, UNO_QUERY_THROW)
                ->insertDocumentFromURL(fileUrl(file), filter.isEmpty() ? css::uno::Sequence<css::beans::PropertyValue>()
                                                                        : properties({property("FilterName", css::uno::Any(filter))}));
        } catch (const css::lang::DisposedException &) {
            throw;
        } catch (const css::uno::Exception &) {
            return false;
        }
        const qint64 added = characterCount(target.component) - before;
        // Headers and footers never come along; every letter of the body does.
        if (added >= source.visibleBodyCharacters && (source.characters == 0 || added > 0))
            return true;
        if (added > 0)
            Reference<css::document::XUndoManagerSupplier>(target.component, UNO_QUERY_THROW)->getUndoManager()->undo();
        return false;
    }

    // Inserts the document at path whole at the end of the target: through the import filter its
    // type detection names, or, where the office's insertion leaves out part of it (it does for
    // some .docx and for flat OpenDocument files), through a copy the office stores of it.
    WordError insertWhole(OpenDocument &target, const QString &path, bool pageBreakBefore)
    {
        SourceDocument source;
        if (const WordError error = openSource(path, source); error.failed())
            return error;
        const std::shared_ptr<void> closeSource(nullptr, [&source](void *) { closeComponent(source.component); });
        const Reference<css::text::XText> text = target.text();
        plainParagraphAtEnd(text, target.holdsInsertedFile, pageBreakBefore);
        target.holdsInsertedFile = true;
        const auto atEnd = [&text] { return text->createTextCursorByRange(text->getEnd()); };
        if (insertedWhole(target, atEnd(), path, source.filter, source))
            return {};
        const QString copy = profile->filePath(insertedCopyName);
        Reference<css::frame::XStorable>(source.component, UNO_QUERY_THROW)
            ->storeToURL(fileUrl(copy), properties({property("FilterName", css::uno::Any(rtl::OUString("writer8"))),
                                                   property("Overwrite", css::uno::Any(true))}));
        const bool whole = insertedWhole(target, atEnd(), copy, rtl::OUString("writer8"), source);
        // Should this fail, the copy goes with the session's folder.
        QFile::remove(copy);
        if (whole)
            return {};
        return {WordErrorNumber::FileAccess,
                QStringLiteral("The document %1 could not be inserted whole: LibreOffice Writer took in less than its "
                               "%2 characters.")
                    .arg(path)
                    .arg(source.characters)};
    }

    bool asksForPassword(const QString &path)
    {
        const rtl::Reference<PasswordWatch> watch(new PasswordWatch);
        css::uno::Sequence<css::beans::PropertyValue> arguments = loadArguments(true);
        appendProperty(arguments,
                       property("InteractionHandler", css::uno::Any(Reference<css::task::XInteractionHandler>(watch.get()))));
        try {
            closeComponent(Reference<css::frame::XComponentLoader>(desktop, UNO_QUERY_THROW)
                               ->loadComponentFromURL(fileUrl(path), rtl::OUString("_blank"), 0, arguments));
        } catch (const css::uno::Exception &) {
            // A document that asks for a password fails to load once the question is declined.
        }
        return watch->passwordAsked();
    }

    // The office's name for the file's type, after looking into it; empty when it knows none.
    QString detectedType(const QString &path)
    {
        const Reference<css::document::XTypeDetection> detection(
            remote->getServiceManager()->createInstanceWithContext(rtl::OUString("com.sun.star.document.TypeDetection"),
                                                                   remote),
            UNO_QUERY_THROW);
        css::uno::Sequence<css::beans::PropertyValue> descriptor = properties({property("URL", css::uno::Any(fileUrl(path)))});
        return fromOU(detection->queryTypeByDescriptor(descriptor, true));
    }

    static void closeComponent(const Reference<css::lang::XComponent> &component)
    {
        if (!component.is())
            return;
        const Reference<css::util::XCloseable> closeable(component, UNO_QUERY);
        if (closeable.is())
            closeable->close(true);
        else
            component->dispose();
    }

    // Closes the documents unsaved and ends the office; kills it when it does not end in time.
    void end()
    {
        if (desktop.is()) {
            try {
                const WatchedRequest watched(watchdog, processGroup());
                for (const OpenDocument &document : documents)
                    closeComponent(document.component);
                documents.clear();
                desktop->terminate();
            } catch (const css::uno::Exception &) {
                // The office going away while it answers is what ending it means.
            }
            desktop.clear();
            remote.clear();
        }
        documents.clear();
        active = -1;
        if (office.state() != QProcess::NotRunning && !office.waitForFinished(aborted ? 0 : quitTimeoutMs)) {
            ::kill(-processGroup(), SIGKILL);
            office.waitForFinished(quitTimeoutMs);
        }
        officeGroup = 0;
        // A killed office leaves its pipes behind.
        OfficePipe::removeSockets(sockets);
        sockets.clear();
        profile.reset();
    }
};

std::unique_ptr<WordApplication> LibreOfficeWriter::newSession()
{
    return std::make_unique<LibreOfficeWriter>();
}

LibreOfficeWriter::LibreOfficeWriter()
    : m_session(std::make_unique<Session>())
{
}

LibreOfficeWriter::~LibreOfficeWriter() = default;

void LibreOfficeWriter::abort()
{
    m_session->abort();
}

QString LibreOfficeWriter::officeBinary()
{
    // The office itself rather than its launcher, which would start it as a child of its own
    // that outlives a killed program.
    const QString office = officeFolder + QStringLiteral("/soffice.bin");
    return QFileInfo(office).isExecutable() ? office : officeProgram();
}

QString LibreOfficeWriter::officeProgram()
{
    const QString bundled = officeFolder + QStringLiteral("/soffice");
    if (QFileInfo(bundled).isExecutable())
        return bundled;
    return QStandardPaths::findExecutable(QStringLiteral("soffice"));
}

WordError LibreOfficeWriter::create()
{
    const QString program = officeBinary();
    if (program.isEmpty())
        return noWordProcessorError();
    const WordError error = m_session->start(program);
    if (error.failed())
        m_session->end();
    return error;
}

WordError LibreOfficeWriter::setVisible(bool visible)
{
    return m_session->guarded([visible]() -> WordError {
        // The office runs headless: there is no window to show.
        if (visible)
            return automationError(QStringLiteral("LibreOffice Writer runs without a window here."));
        return {};
    });
}

WordError LibreOfficeWriter::documentsAdd()
{
    return m_session->guarded([this] { return m_session->load(rtl::OUString("private:factory/swriter"), {}, false); });
}

WordError LibreOfficeWriter::saveAs(const WordDocumentRef &document, const QString &fileName, const QString &placedAt)
{
    return m_session->guarded([&]() -> WordError {
        const int index = m_session->find(document);
        if (index < 0)
            return noDocument;
        OpenDocument &saved = m_session->documents[size_t(index)];
        const css::uno::Sequence<css::beans::PropertyValue> arguments =
            properties({property("FilterName", css::uno::Any(saveFilterFor(fileName))),
                        property("Overwrite", css::uno::Any(true)),
                        // What relative links are written against, where the file would be.
                        property("DocumentBaseURL", css::uno::Any(fileUrl(placedAt)))});
        try {
            // A copy to the file: the document stays unattached, so nothing locks the file.
            Reference<css::frame::XStorable>(saved.component, UNO_QUERY_THROW)->storeToURL(fileUrl(fileName), arguments);
        } catch (const css::io::IOException &) {
            return {WordErrorNumber::FileAccess, QStringLiteral("The document could not be saved as %1").arg(fileName)};
        }
        saved.path = fileName;
        return {};
    });
}

WordError LibreOfficeWriter::documentsOpen(const QString &fileName)
{
    return m_session->guardedOn(fileName, [&]() -> WordError {
        if (!QFileInfo(fileName).isFile())
            return {WordErrorNumber::FileNotFound, QStringLiteral("File not found: %1").arg(fileName)};
        return m_session->load(fileUrl(fileName), fileName, true);
    });
}

WordError LibreOfficeWriter::deleteSentence(int k)
{
    return m_session->guarded([&]() -> WordError {
        const OpenDocument *document = m_session->activeDocument();
        if (!document)
            return noDocument;
        const std::vector<Sentence> sentences = sentencesOf(document->text());
        // A text without sentences still counts one, empty, which deleting leaves in place.
        if (sentences.empty() && k == 1)
            return {};
        if (k < 1 || k > int(sentences.size()))
            return {WordErrorNumber::InvalidArgument, QStringLiteral("The document has no sentence %1.").arg(k)};
        ::deleteSentence(sentences[size_t(k - 1)]);
        return {};
    });
}

WordResult<int> LibreOfficeWriter::sentencesCount()
{
    return m_session->readActive<int>([](const OpenDocument &document) {
        return std::max(1, int(sentencesOf(document.text()).size()));
    });
}

WordResult<QString> LibreOfficeWriter::activeDocumentName()
{
    return m_session->readActive<QString>([](const OpenDocument &document) { return document.name(); });
}

WordError LibreOfficeWriter::wholeStory()
{
    return m_session->guarded([&]() -> WordError {
        const OpenDocument *document = m_session->activeDocument();
        if (!document)
            return noDocument;
        const Reference<css::text::XText> text = document->text();
        const Reference<css::text::XTextCursor> whole = text->createTextCursor();
        whole->gotoStart(false);
        whole->gotoEnd(true);
        Reference<css::view::XSelectionSupplier>(document->controller(), UNO_QUERY_THROW)
            ->select(css::uno::Any(Reference<css::text::XTextRange>(whole.get())));
        return {};
    });
}

WordError LibreOfficeWriter::typeText(const QString &typed)
{
    return m_session->guarded([&]() -> WordError {
        const OpenDocument *document = m_session->activeDocument();
        if (!document)
            return noDocument;
        const Reference<css::text::XTextViewCursor> cursor =
            Reference<css::text::XTextViewCursorSupplier>(document->controller(), UNO_QUERY_THROW)->getViewCursor();
        cursor->setString(toOU(typed));
        cursor->collapseToEnd();
        return {};
    });
}

WordError LibreOfficeWriter::close(const WordDocumentRef &document)
{
    return m_session->guarded([&]() -> WordError {
        const int index = m_session->find(document);
        if (index < 0)
            return noDocument;
        const Reference<css::lang::XComponent> component = m_session->documents[size_t(index)].component;
        m_session->documents.erase(m_session->documents.begin() + index);
        m_session->active = int(m_session->documents.size()) - 1;
        Session::closeComponent(component);
        return {};
    });
}

WordError LibreOfficeWriter::insertFile(const WordDocumentRef &document, const QString &fileName, bool pageBreakBefore)
{
    return m_session->guardedOn(fileName, [&]() -> WordError {
        const int index = m_session->find(document);
        if (index < 0)
            return noDocument;
        if (!QFileInfo(fileName).isFile())
            return {WordErrorNumber::FileNotFound, QStringLiteral("File not found: %1").arg(fileName)};
        return m_session->insertWhole(m_session->documents[size_t(index)], fileName, pageBreakBefore);
    });
}

WordResult<qint64> LibreOfficeWriter::characterCount()
{
    return m_session->readActive<qint64>(
        [](const OpenDocument &document) { return Session::characterCount(document.component); });
}

WordResult<bool> LibreOfficeWriter::readsAsPlainText(const QString &fileName)
{
    WordResult<bool> result;
    result.error = m_session->guardedOn(fileName, [&]() -> WordError {
        result.value = m_session->detectedType(fileName) == QLatin1String("generic_Text");
        return {};
    });
    return result;
}

WordError LibreOfficeWriter::quit()
{
    m_session->end();
    return {};
}
