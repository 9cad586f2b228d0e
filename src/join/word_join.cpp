#include "join/word_join.h"

#include "filelist/file_list.h"
#include "filelist/list_cells.h"
#include "filelist/size_text.h"
#include "filelist/word_documents.h"
#include "join/empty_document_notice.h"
#include "join/pdf_outline.h"
#include "join/ready_word_session.h"
#include "join/word_session_thread.h"
#include "platform/owned_folder.h"
#include "platform/platform.h"
#include "platform/word_automation.h"

#include "platform/files/descriptor.h"
#include "platform/files/kernel_copy.h"
#include "platform/files/new_output.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QSet>

#include <algorithm>

#include <cerrno>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <utility>

#include <fcntl.h>

namespace {

const QString temporarySuffix = QStringLiteral(".qly.tmp");

// Numbers and texts of the conversion failures, as the user has always seen them.
const WordError typeMismatch{13, QStringLiteral("Type mismatch")};
const WordError overflow{6, QStringLiteral("Overflow")};

// The join's own folder in the user's private folder: its temporary document, the stripped
// copies and the final document live there, where no other user can reach them, and go with
// the folder (the next join removes the folder of a join that was killed).
const QString folderPrefix = QStringLiteral("word-join");
// A stripped document, stored for its insertion; one at a time.
const QString strippedCopyName = QStringLiteral("stripped.odt");
// The PDF as the word processor exported it, before its outline lists the documents.
const QString exportedPdfName = QStringLiteral("exported.pdf");

// Thrown to leave the main path for the error path at the first failure.
struct JoinFailure {
    WordError error;
};

// Thrown to leave the main path when the user cancelled.
struct JoinCancelled {};

// Thrown when the word processor crashed or hung on the document of a row (0: the insert file);
// the session is over.
struct WordProcessorBroke {
    int row;
    WordError error;
};

// A bookmark name that word processors take from a file name: letters, digits and underscores,
// starting with a letter, short enough that a number can still be added to make it unique.
QString bookmarkNameFor(const QString &fileName)
{
    QString name;
    for (const QChar character : QFileInfo(fileName).completeBaseName()) {
        if (character.isLetterOrNumber())
            name += character;
        else if (!name.isEmpty() && !name.endsWith(QLatin1Char('_')))
            name += QLatin1Char('_');
    }
    while (name.endsWith(QLatin1Char('_')))
        name.chop(1);
    if (name.isEmpty() || !name.at(0).isLetter())
        name.prepend(QStringLiteral("Document_"));
    return name.left(36);
}

bool isPdf(const QString &path)
{
    return path.endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive);
}

// An output the word processor reads back with fewer characters than it wrote lost text when it
// was stored; formats that keep fields and numbering differently may count a few less.
bool keepsItsText(qint64 readBack, qint64 written)
{
    return readBack * 100 >= written * 99;
}

void check(const WordError &error)
{
    if (error.number == WordErrorNumber::Cancelled)
        throw JoinCancelled{};
    if (error.failed())
        throw JoinFailure{error};
}

template <typename T>
T check(WordResult<T> result)
{
    check(result.error);
    return std::move(result.value);
}

// A count typed in an option box, as a 16-bit integer (halves rounded to even).
int toInt16(const QString &text)
{
    bool ok = false;
    const double value = QLocale().toDouble(text.trimmed(), &ok);
    if (!ok)
        throw JoinFailure{typeMismatch};
    const double rounded = std::rint(value);
    if (rounded < std::numeric_limits<qint16>::min() || rounded > std::numeric_limits<qint16>::max())
        throw JoinFailure{overflow};
    return int(rounded);
}

const WordError cannotSave(const QString &path, const QString &reason)
{
    return {WordErrorNumber::FileAccess, QStringLiteral("The document could not be saved as %1: %2").arg(path, reason)};
}

// Puts the stored document in place of the output: copied into a new file of the output's
// folder (the one opened when the join was prepared, when there is one) that replaces the output
// only once it is complete, so that no link there is written through and a failure leaves the
// previous output as it was. A partial file made under a name is recorded in recordPath first.
void publish(const QString &stored, const QString &outputPath, int outputFolder, const QString &recordPath)
{
    QFile document(stored);
    if (!document.open(QIODevice::ReadOnly))
        throw JoinFailure{cannotSave(outputPath, document.errorString())};
    const std::string path = QFile::encodeName(outputPath).toStdString();
    const auto failed = [&outputPath](const std::string &reason) {
        return JoinFailure{cannotSave(outputPath, QString::fromLocal8Bit(reason))};
    };
    const Descriptor record(::open(QFile::encodeName(recordPath).constData(),
                                   O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
    if (record.get() < 0)
        throw failed(std::strerror(errno));
    std::string error;
    const Descriptor openedNow(outputFolder >= 0 ? -1 : NewOutput::openFolder(path, error));
    const int folder = outputFolder >= 0 ? outputFolder : openedNow.get();
    if (folder < 0)
        throw failed(error);
    const std::unique_ptr<NewOutput> output = NewOutput::create(folder, NewOutput::nameOf(path), error, record.get());
    if (!output || !copyRest(document.handle(), output->fd(), error) || !output->commit(error))
        throw failed(error);
}

QString qlyDescription(const WordError &error)
{
    QString description = error.description;
    description.replace(QStringLiteral("Microsoft Word"), QStringLiteral("QLY"));
    description.replace(QStringLiteral("Word"), QStringLiteral("QLY"));
    return description;
}

QString errorMessage(const WordError &error)
{
    return QStringLiteral("Unexpected Error Occured!\r\rError Information:\r(%1) %2\r")
        .arg(error.number)
        .arg(qlyDescription(error));
}

class WordJoin {
public:
    WordJoin(const FileList &list, const WordJoinRequest &request, JoinObserver &observer)
        : m_list(list), m_request(request), m_observer(observer)
    {
    }

    WordJoinResult run()
    {
        try {
            makeOwnFolder();
            joinAll();
            m_result.outcome = JoinOutcome::Joined;
        } catch (const JoinFailure &failure) {
            reportFailure(failure.error);
            m_result.outcome = JoinOutcome::Failed;
        } catch (const JoinCancelled &) {
            finishCancelled();
            m_result.outcome = JoinOutcome::Cancelled;
        }
        return m_result;
    }

private:
    QString outputPath() const { return m_request.outputPath; }
    QString outputName() const { return FileNameOfPath(outputPath()); }
    // A PDF is exported from a joined document that the word processor stores as OpenDocument
    // text, in the join's folder only.
    bool exportsPdf() const { return isPdf(outputPath()); }
    // Both named after the output, so that the word processor picks the output's format for both
    // (OpenDocument text for a PDF).
    QString temporaryName() const
    {
        return outputName() + (exportsPdf() ? QStringLiteral(".odt") : QString()) + temporarySuffix;
    }
    QString temporaryPath() const { return m_folder.filePath(temporaryName()); }
    // The output's extensions on a name of the join's own, which no other file of its folder has.
    QString storedOutputPath() const
    {
        const qsizetype dot = outputName().indexOf(QLatin1Char('.'));
        return m_folder.filePath(QStringLiteral("document") + (dot >= 0 ? outputName().mid(dot) : QString()));
    }
    // The joined document as stored and read back: the output itself, or what a PDF is exported from.
    QString storedDocumentPath() const
    {
        return exportsPdf() ? m_folder.filePath(QStringLiteral("document.odt")) : storedOutputPath();
    }
    WordDocumentRef temporaryDocument() const { return WordDocumentRef::byPathOrName(temporaryPath()); }

    void makeOwnFolder()
    {
        // A join killed while it published may have left its partial output beside the output.
        QString error;
        m_folder = OwnedFolder::createPrivate(folderPrefix, OwnedFolder::Lifetime::RemovedWithLastCopy, &error,
                                              OwnedFolder::removePartialOutput);
        if (m_folder.isNull())
            throw JoinFailure{{WordErrorNumber::FileAccess,
                               QStringLiteral("Path/File access error: the private folder for temporary files "
                                              "cannot be created (%1).")
                                   .arg(error)}};
    }

    // Joins the list; when the word processor breaks on a document, it is started again and
    // the join begins anew, the document taking the other route once and then, if the user
    // agrees, left out.
    void joinAll()
    {
        for (;;) {
            try {
                joinOnce();
                break;
            } catch (const WordProcessorBroke &broke) {
                endBrokenSession();
                decideAfter(broke);
                // The new session joins from the first document again.
                m_writtenKilobytes = 0;
                report(m_writtenKilobytes);
            }
        }
        finishOutput();
    }

    void joinOnce()
    {
        reportStarting(true);
        startWordProcessor();
        reportStarting(false);
        m_bookmarkedFiles.clear();
        const int rowCount = m_list.count();
        for (int row = 1; row <= rowCount; ++row) {
            if (cancelled())
                throw JoinCancelled{};
            const EditingOptions options = m_request.readOptions();
            if (row == 1)
                startContents(options);
            if (!m_leftOut.contains(row)) {
                onDocument(row, [&] { joinDocument(row, options); });
                // Between two documents that are joined, whichever were left out.
                if (options.insertBetweenFiles && row < lastJoinedRow())
                    onDocument(0, [&] { insertDocument(options.insertBetweenFilesValue, {}); });
            }
            showProgress(row);
            QCoreApplication::processEvents();
        }
        if (cancelled())
            throw JoinCancelled{};
    }

    // A contents page, when asked for, goes first, before any document.
    void startContents(const EditingOptions &options)
    {
        m_contents = options.contentsPage;
        m_firstAfterContents = m_contents;
        m_oddPages = false;
        if (m_contents)
            check(m_word->insertContents(temporaryDocument()));
    }

    bool cancelled() const { return m_request.cancelled && m_request.cancelled(); }

    int lastJoinedRow() const
    {
        int row = m_list.count();
        while (row > 0 && m_leftOut.contains(row))
            --row;
        return row;
    }

    // Runs the work on a row's document; a word processor that breaks on it says which.
    template <typename Work>
    void onDocument(int row, Work work)
    {
        try {
            work();
        } catch (const JoinFailure &failure) {
            if (failure.error.number == WordErrorNumber::OfficeStopped)
                throw WordProcessorBroke{row, failure.error};
            throw;
        }
    }

    // A broken session is ended at once: there is nothing left in it to save.
    void endBrokenSession()
    {
        m_word->abort();
        m_word.reset();
    }

    // After the word processor broke on a document: the other route once, then, when the user
    // agrees, the others without it. Anything else fails the join naming the document.
    void decideAfter(const WordProcessorBroke &broke)
    {
        if (broke.row == 0)
            throw JoinFailure{broke.error};
        if (!m_otherRoute.contains(broke.row)) {
            m_otherRoute.insert(broke.row);
            return;
        }
        const QString question = broke.error.description
                                 + QStringLiteral("\r\rJoin the other documents without it?");
        if (!joinWithout(question))
            throw JoinFailure{broke.error};
        m_leftOut.insert(broke.row);
    }

    bool joinWithout(const QString &question) const
    {
        if (m_request.skipFailedDocuments)
            return *m_request.skipFailedDocuments;
        return Platform::instance().showMessage(nullptr, question, MessageIcon::Question, MessageButtons::YesNo)
            == MessageAnswer::Yes;
    }

    // Stores the joined document, has the word processor open it again to check that its text
    // is all there, and puts it in place of the output.
    void finishOutput()
    {
        if (m_contents || m_oddPages)
            check(m_word->finishPages(WordDocumentRef::byPathOrName(temporaryName())));
        const QList<PdfOutlineEntry> outline =
            exportsPdf() && !m_bookmarkedFiles.isEmpty() ? pdfOutline() : QList<PdfOutlineEntry>();
        const qint64 written = check(m_word->characterCount());
        check(m_word->saveAs(WordDocumentRef::byPathOrName(temporaryName()), storedDocumentPath(), outputPath()));
        checkStoredOutput(written);
        if (exportsPdf())
            exportPdf(outline);
        // A Cancel taken while the document was being stored keeps the previous output.
        if (cancelled())
            throw JoinCancelled{};
        publish(storedOutputPath(), outputPath(), m_request.outputFolder,
                m_folder.filePath(OwnedFolder::partialOutputRecordName));
        m_savedOutput = true;
        endSession();
        m_folder = {};
        m_result.leftOut = leftOutPaths();
        warnOfPlainText();
    }

    // The PDF's outline: an entry for each document with a bookmark, named after its file and
    // leading to where it begins (a bookmark is a destination in the PDF).
    QList<PdfOutlineEntry> pdfOutline()
    {
        const QStringList bookmarks = check(m_word->startBookmarks(WordDocumentRef::byPathOrName(temporaryName())));
        if (bookmarks.size() != m_bookmarkedFiles.size())
            throw JoinFailure{notExported(QStringLiteral("not every document has its bookmark"))};
        QList<PdfOutlineEntry> outline;
        for (qsizetype i = 0; i < bookmarks.size(); ++i)
            outline.append({m_bookmarkedFiles[i], bookmarks[i]});
        return outline;
    }

    // The stored document, checked, exported as the PDF the output is to be, with the outline
    // (when there is one) written into the exported file.
    void exportPdf(const QList<PdfOutlineEntry> &outline)
    {
        const QString exportedPath = outline.isEmpty() ? storedOutputPath() : m_folder.filePath(exportedPdfName);
        check(m_word->saveAs(WordDocumentRef::byPathOrName(storedDocumentPath()), exportedPath, outputPath()));
        QFile exported(exportedPath);
        if (!exported.open(QIODevice::ReadOnly) || !exported.read(5).startsWith("%PDF-"))
            throw JoinFailure{notExported({})};
        if (outline.isEmpty())
            return;
        if (const QString reason = WritePdfWithOutline(exportedPath, storedOutputPath(), outline); !reason.isEmpty())
            throw JoinFailure{notExported(QStringLiteral("its outline could not be written: %1").arg(reason))};
    }

    WordError notExported(const QString &reason) const
    {
        return {WordErrorNumber::FileAccess,
                QStringLiteral("The joined document could not be exported as the PDF %1%2; it was not saved.")
                    .arg(outputName(), reason.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(reason))};
    }

    // The stored document opened read-only as the output's format reads it; the session's quit
    // closes it.
    void checkStoredOutput(qint64 written)
    {
        if (const WordError error = m_word->documentsOpen(storedDocumentPath()); error.failed()) {
            if (error.number == WordErrorNumber::Cancelled)
                throw JoinCancelled{};
            throw JoinFailure{{WordErrorNumber::FileAccess,
                               QStringLiteral("The joined document cannot be opened again as %1 (%2); it was not saved.")
                                   .arg(outputName(), error.description)}};
        }
        const qint64 readBack = check(m_word->characterCount());
        if (!keepsItsText(readBack, written))
            throw JoinFailure{{WordErrorNumber::FileAccess,
                               QStringLiteral("The joined document lost text when it was stored as %1: %2 of its %3 "
                                              "characters were read back; it was not saved.")
                                   .arg(outputName())
                                   .arg(readBack)
                                   .arg(written)}};
    }

    QStringList leftOutPaths() const
    {
        QList<int> rows = m_leftOut.values();
        std::sort(rows.begin(), rows.end());
        QStringList paths;
        for (const int row : rows)
            paths << m_list.cell(row, FileList::FilepathCell);
        return paths;
    }

    // A window that keeps a session ready keeps this one for the next join, its documents
    // closed; otherwise it ends.
    void endSession()
    {
        if (ReadyWordSession::wanted() && closeEveryDocument()) {
            ReadyWordSession::keep(std::move(m_word));
            return;
        }
        check(m_word->quit());
        m_word.reset();
    }

    bool closeEveryDocument()
    {
        for (;;)
            if (const WordError error = m_word->close(WordDocumentRef::byIndex(1)); error.failed())
                return error.number == WordErrorNumber::InvalidArgument;
    }

    // The documents' work runs on a thread of its own, so that the wizard stays alive and a
    // Cancel is taken at once whatever the word processor is doing. The session the window keeps
    // ready is taken when there is one, still starting or started.
    void startWordProcessor()
    {
        if ((m_word = ReadyWordSession::take())) {
            m_word->setCancelled([this] { return cancelled(); });
            // One whose office went away while it waited gives way to a new one.
            if (!m_word->create().failed() && !m_word->setVisible(false).failed() && !m_word->documentsAdd().failed())
                return storeTemporaryDocument();
            if (cancelled())
                throw JoinCancelled{};
            m_word->abort();
            m_word.reset();
        }
        m_word = std::make_unique<WordSessionThread>([] { return Platform::instance().createWordApplication(); },
                                                     [this] { return cancelled(); });
        const WordError error = m_word->create();
        // A session that failed to start is no session: there is nothing to quit.
        if (error.failed()) {
            m_word.reset();
            check(error);
        }
        check(m_word->setVisible(false));
        check(m_word->documentsAdd());
        storeTemporaryDocument();
    }

    void storeTemporaryDocument()
    {
        check(m_word->saveAs(WordDocumentRef::byIndex(1), temporaryPath(), temporaryPath()));
    }

    void joinDocument(int row, const EditingOptions &options)
    {
        const QString path = m_list.cell(row, FileList::FilepathCell);
        const WordInsertion placement = placementOf(row, path, options);
        const bool skipped = options.skipFirstFile && row == 1;
        if (((options.stripFirstLines || options.stripLastLines) && !skipped) || m_otherRoute.contains(row))
            insertStrippedCopy(path, skipped ? EditingOptions() : options, placement);
        else
            insertDocument(path, placement);
    }

    // Where the row's document goes: its page, its page style and its bookmark, named after its
    // file whichever copy of it goes in.
    WordInsertion placementOf(int row, const QString &path, const EditingOptions &options)
    {
        WordInsertion placement;
        // The first document joined starts after the contents page.
        placement.pageBreakBefore = (options.pageBreakBetweenFiles && row > 1) || std::exchange(m_firstAfterContents, false);
        const QString fileName = FileNameOfPath(path);
        if (options.keepPageLayout)
            placement.pageStyle = fileName;
        if (options.bookmarkEachDocument) {
            placement.bookmark = bookmarkNameFor(fileName);
            m_bookmarkedFiles << fileName;
        }
        if (m_contents)
            placement.contentsEntry = fileName;
        if (options.restartNumbering)
            placement.ownNumbering = fileName;
        placement.startOnOddPage = options.oddPageStart;
        m_oddPages = m_oddPages || options.oddPageStart;
        return placement;
    }

    // The document goes in whole, by the word processor's own insertion, never copied and pasted.
    void insertDocument(const QString &path, const WordInsertion &placement)
    {
        notePlainText(path);
        check(m_word->insertFile(temporaryDocument(), path, placement));
    }

    // Strips an opened copy of the document (when asked to), which is never saved back, stores
    // it in the join's private folder and inserts what was stored.
    void insertStrippedCopy(const QString &path, const EditingOptions &options, const WordInsertion &placement)
    {
        notePlainText(path);
        check(m_word->documentsOpen(path));
        if (options.stripFirstLines)
            stripFirstSentences(options.stripFirstLinesValue);
        if (options.stripLastLines)
            stripLastSentences(options.stripLastLinesValue);
        const QString copy = m_folder.filePath(strippedCopyName);
        check(m_word->saveAs(WordDocumentRef::byPathOrName(path), copy, copy));
        check(m_word->close(WordDocumentRef::byPathOrName(copy)));
        check(m_word->insertFile(temporaryDocument(), copy, placement));
    }

    // A file whose name says it is a word-processor document, but which the word processor only
    // reads as plain text, is joined as text; the user is told at the end.
    void notePlainText(const QString &path)
    {
        if (!HasWordDocumentSuffix(path) || m_plainTextDocuments.contains(path))
            return;
        if (check(m_word->readsAsPlainText(path)))
            m_plainTextDocuments << path;
    }

    void warnOfPlainText() const
    {
        if (m_plainTextDocuments.isEmpty())
            return;
        Platform::instance().showMessage(
            nullptr,
            QStringLiteral("These files were joined as plain text: LibreOffice Writer found no document in them "
                           "although their names say they are documents.\r\r")
                + m_plainTextDocuments.join(QLatin1Char('\r')),
            MessageIcon::Exclamation);
    }

    void stripFirstSentences(const QString &countText)
    {
        const int count = toInt16(countText);
        for (int done = 0; done < count; ++done)
            check(m_word->deleteSentence(1));
    }

    // Deletes from the end; the last sentence left is replaced by a note, so that the output
    // still shows where the document went.
    void stripLastSentences(const QString &countText)
    {
        check(m_word->wholeStory());
        int last = check(m_word->sentencesCount());
        const int count = toInt16(countText);
        for (int done = 0; done < count; ++done) {
            check(m_word->wholeStory());
            if (check(m_word->sentencesCount()) == 1) {
                const QString name = check(m_word->activeDocumentName());
                check(m_word->typeText(EmptyDocumentNotice(name)));
                return;
            }
            check(m_word->deleteSentence(last));
            --last;
        }
    }

    // The written size grows by the row's listed size, whether or not it was joined; a size
    // that is no number fails the join.
    void showProgress(int row)
    {
        m_filesDone = row;
        const std::optional<double> size = KilobytesInText(m_list.cell(row, FileList::FilesizeCell));
        if (!size)
            throw JoinFailure{typeMismatch};
        m_writtenKilobytes = qint64(std::rint(double(m_writtenKilobytes) + *size));
        report(m_writtenKilobytes);
    }

    void report(qint64 writtenKilobytes, bool startingWordProcessor = false, bool failed = false)
    {
        JoinProgress progress;
        progress.filesDone = startingWordProcessor ? 0 : m_filesDone;
        progress.fileCount = m_list.count();
        progress.listedKilobytesDone = writtenKilobytes;
        progress.startingWordProcessor = startingWordProcessor;
        progress.failed = failed;
        m_observer.progressed(progress);
    }

    // While the word processor starts, and once it has: nothing is joined yet.
    void reportStarting(bool starting) { report(-1, starting); }

    // Ends a cancelled join: the session (aborted if it does not end at once) and the join's
    // folder go, the output stays as it was; nothing is reported but "[Cancelled]".
    void finishCancelled()
    {
        if (m_word) {
            if (m_word->quit().failed())
                m_word->abort();
            m_word.reset();
        }
        m_folder = {};
    }

    // The session ends before the user is told: a message waits for the user, and the word
    // processor should not outlive the join meanwhile.
    void reportFailure(const WordError &error)
    {
        m_result.failure = qlyDescription(error);
        report(-1, false, true);
        if (m_word) {
            if (m_word->quit().failed())
                m_word->abort();
            m_word.reset();
        }
        Platform &platform = Platform::instance();
        platform.showMessage(nullptr, errorMessage(error), MessageIcon::Error);
        // Only an output this join wrote counts: a file left by an earlier join proves nothing.
        if (m_savedOutput && QFile::exists(outputPath()))
            platform.showMessage(nullptr,
                                 QStringLiteral("Although this error occured, your file was saved successfully to:\r")
                                     + outputPath(),
                                 MessageIcon::Information);
        m_folder = {};
    }

    const FileList &m_list;
    const WordJoinRequest &m_request;
    JoinObserver &m_observer;
    WordJoinResult m_result;
    // The last row whose progress was shown, and the written size shown with it.
    int m_filesDone = 0;
    qint64 m_writtenKilobytes = 0;
    OwnedFolder m_folder;
    std::unique_ptr<WordSessionThread> m_word;
    QStringList m_plainTextDocuments;
    // Rows that go in through a stored copy after the word processor broke on them, and rows
    // the user chose to leave out.
    QSet<int> m_otherRoute;
    QSet<int> m_leftOut;
    bool m_savedOutput = false;
    // Whether the output starts with a contents page (decided when the join starts), and whether
    // the next document is the first after it.
    bool m_contents = false;
    bool m_firstAfterContents = false;
    // Whether a document is to start on an odd page, which only the laid-out output tells.
    bool m_oddPages = false;
    // The file names of the documents joined with a bookmark, in order, for a PDF's outline.
    QStringList m_bookmarkedFiles;
};

} // namespace

WordJoinResult JoinWordList(const FileList &list, const WordJoinRequest &request, JoinObserver &observer)
{
    WordJoinResult result = WordJoin(list, request, observer).run();
    ReadyWordSession::joinEnded();
    return result;
}
