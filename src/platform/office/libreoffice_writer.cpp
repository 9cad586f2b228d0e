/*
 * Drives a headless LibreOffice process over UNO as a word-processor automation backend, reporting
 * each outcome as a WordError or WordResult. A Session pairs the office process with its open
 * documents. Every public operation runs as a step through the Session's guarded wrappers, which
 * route failures through the office and return noDocument when the target document is not open.
 * create must start the office before documents can be added or opened. quit, or destroying the
 * writer, closes every document through the office's end. Saving stores a copy, choosing the
 * format from the file name's extensions.
 */
#include "platform/office/libreoffice_writer.h"

#include "platform/office/office_session.h"
#include "platform/office/writer_documents.h"
#include "platform/office/writer_text.h"

#include <QFileInfo>
#include <QHash>
#include <QStandardPaths>

#include <com/sun/star/frame/XStorable.hpp>
#include <com/sun/star/io/IOException.hpp>
#include <com/sun/star/text/XTextViewCursor.hpp>
#include <com/sun/star/text/XTextViewCursorSupplier.hpp>
#include <com/sun/star/view/XSelectionSupplier.hpp>

#include <algorithm>

using css::uno::Reference;
using css::uno::UNO_QUERY_THROW;

namespace {

// The save format follows the file's extension; the temporary "x.docx.qly.tmp" keeps that of x.docx,
// and a name without a known extension gets the "WORD File" format.
rtl::OUString saveFilterFor(const QString &fileName)
{
    // Formats are looked up by extension in lowercase.
    static const QHash<QString, const char *> filters{
        {QStringLiteral("doc"), "MS Word 97"},
        {QStringLiteral("docx"), "MS Word 2007 XML"},
        {QStringLiteral("rtf"), "Rich Text Format"},
        {QStringLiteral("odt"), "writer8"},
        {QStringLiteral("fodt"), "OpenDocument Text Flat XML"},
        {QStringLiteral("pdf"), "writer_pdf_Export"},
    };
    // Only the file's own name is split, so dots in folder names never count as extensions.
    // Lowercasing makes "X.DOCX" match "docx".
    QStringList extensions = QFileInfo(fileName).fileName().toLower().split(QLatin1Char('.'));
    // The first piece is the base name and never an extension. For "x.docx.qly.tmp" the pieces
    // left are docx, qly and tmp.
    extensions.removeFirst();
    // Extensions are tried from the last one back, so the rightmost known one wins: tmp and qly
    // are skipped and docx gives "MS Word 2007 XML".
    for (auto extension = extensions.crbegin(); extension != extensions.crend(); ++extension)
        if (filters.contains(*extension))
            return rtl::OUString::createFromAscii(filters.value(*extension));
    // Reached when no piece is known, including a name with no dot at all, whose list is empty
    // after the base name is removed.
    return rtl::OUString("MS Word 97");
}

// The arguments that store a document as the file: its format and, for a PDF, an outline of its
// headings, each bookmark a destination that links can name, and every page.
css::uno::Sequence<css::beans::PropertyValue> storeArguments(const QString &fileName, const QString &placedAt)
{
    // The filter is chosen once and serves both as FilterName and as the test for whether PDF
    // options are added.
    const rtl::OUString filter = saveFilterFor(fileName);
    css::uno::Sequence<css::beans::PropertyValue> arguments =
        properties({property("FilterName", css::uno::Any(filter)), property("Overwrite", css::uno::Any(true)),
                    // What relative links are written against, where the file would be.
                    property("DocumentBaseURL", css::uno::Any(fileUrl(placedAt)))});
    // Formats other than PDF get only the three base arguments.
    if (filter == "writer_pdf_Export")
        appendProperty(arguments,
                       property("FilterData",
                                css::uno::Any(properties({property("ExportBookmarks", css::uno::Any(true)),
                                                          property("ExportBookmarksToPDFDestination",
                                                                   css::uno::Any(true)),
                                                          // The blank pages before documents that
                                                          // start on an odd page.
                                                          property("IsSkipEmptyPages", css::uno::Any(false))}))));
    return arguments;
}

} // namespace

// The office process and the documents it has open, ended together.
struct LibreOfficeWriter::Session {
    // Declared before documents, so it is built first and can be handed to it.
    OfficeSession office;
    WriterDocuments documents{office};

    // Ends the process even when quit was never called.
    ~Session() { end(); }

    void end()
    {
        // Hands office.end the closing of every open document as the step it runs.
        office.end([this] { documents.closeAll(); });
    }

    template <typename Step>
    WordError guarded(Step step)
    {
        // Whatever the step returns, or any failure reported by office.guarded, becomes the
        // result.
        return office.guarded(step);
    }

    // A step on the active document.
    template <typename Step>
    WordError onActive(Step step)
    {
        return guarded([&]() -> WordError {
            OpenDocument *document = documents.activeDocument();
            // With no active document, the step is not run.
            return document ? step(*document) : noDocument;
        });
    }

    // A step on the document given.
    template <typename Step>
    WordError on(const WordDocumentRef &document, Step step)
    {
        return guarded([&]() -> WordError {
            const int index = documents.find(document);
            // A negative index means the document is not open here. Otherwise the step gets the
            // index for documents.at.
            return index >= 0 ? step(index) : noDocument;
        });
    }

    // What read tells of the active document, as a guarded step.
    template <typename T, typename Read>
    WordResult<T> readActive(Read read)
    {
        // The value stays default-constructed whenever the error is set.
        WordResult<T> result;
        result.error = onActive([&](const OpenDocument &document) -> WordError {
            // read runs only when an active document exists.
            result.value = read(document);
            return {};
        });
        return result;
    }
};

// The returned writer is not started; create must run before anything else.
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
    // Stops the office without closing the documents through end.
    m_session->office.abort();
}

QString LibreOfficeWriter::officeBinary()
{
    // The office itself rather than its launcher, which would start it as a child of its own
    // that outlives a killed program.
    const QString office = officeProgramFolder + QStringLiteral("/soffice.bin");
    // Falls back to the launcher or a program found on the path when soffice.bin is not executable
    // in the program folder.
    return QFileInfo(office).isExecutable() ? office : officeProgram();
}

QString LibreOfficeWriter::officeProgram()
{
    const QString bundled = officeProgramFolder + QStringLiteral("/soffice");
    if (QFileInfo(bundled).isExecutable())
        return bundled;
    // Empty when no soffice is on the path, which create reports as no word processor.
    return QStandardPaths::findExecutable(QStringLiteral("soffice"));
}

WordError LibreOfficeWriter::create()
{
    const QString program = officeBinary();
    // Nothing is started when no program was found.
    if (program.isEmpty())
        return noWordProcessorError();
    const WordError error = m_session->office.start(program);
    // A failed start still ends the session, so a partly started office is not left behind.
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
        // Asking to hide the window succeeds and changes nothing.
        return {};
    });
}

WordError LibreOfficeWriter::documentsAdd()
{
    // Loads a new blank Writer document from the factory URL, with no file path.
    return m_session->guarded(
        [this] { return m_session->documents.load(rtl::OUString("private:factory/swriter"), {}, false); });
}

WordError LibreOfficeWriter::saveAs(const WordDocumentRef &document, const QString &fileName, const QString &placedAt)
{
    // Only an IOException from storing is reported as a file access error; any other failure goes
    // through the guard.
    return m_session->on(document, [&](int index) -> WordError {
        OpenDocument &saved = m_session->documents.at(index);
        try {
            // A copy to the file: the document stays unattached, so nothing locks the file.
            Reference<css::frame::XStorable>(saved.component, UNO_QUERY_THROW)
                ->storeToURL(fileUrl(fileName), storeArguments(fileName, placedAt));
        } catch (const css::io::IOException &) {
            return {WordErrorNumber::FileAccess, QStringLiteral("The document could not be saved as %1").arg(fileName)};
        }
        // The path is recorded only after a successful store.
        saved.path = fileName;
        return {};
    });
}

WordError LibreOfficeWriter::documentsOpen(const QString &fileName)
{
    return m_session->office.guardedOn(fileName, [&]() -> WordError {
        // A missing file is reported as FileNotFound before the office tries to load it.
        if (!QFileInfo(fileName).isFile())
            return {WordErrorNumber::FileNotFound, QStringLiteral("File not found: %1").arg(fileName)};
        return m_session->documents.load(fileUrl(fileName), fileName, true);
    });
}

WordError LibreOfficeWriter::deleteSentence(int k)
{
    return m_session->onActive([k](const OpenDocument &document) -> WordError {
        // Sentences are found afresh on each call, and k counts from 1. With three sentences, k=3
        // deletes sentences[2] and k=4 is an invalid argument.
        const std::vector<Sentence> sentences = sentencesOf(document.text());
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
        // At least 1, matching deleteSentence, which accepts sentence 1 of an empty text.
        return std::max(1, int(sentencesOf(document.text()).size()));
    });
}

WordResult<QString> LibreOfficeWriter::activeDocumentName()
{
    return m_session->readActive<QString>([](const OpenDocument &document) { return document.name(); });
}

WordError LibreOfficeWriter::wholeStory()
{
    return m_session->onActive([](const OpenDocument &document) -> WordError {
        const Reference<css::text::XText> text = document.text();
        // gotoStart collapses the cursor and gotoEnd(true) extends it, so it spans the whole text.
        // Selecting it through the controller makes this the view's selection.
        const Reference<css::text::XTextCursor> whole = text->createTextCursor();
        whole->gotoStart(false);
        whole->gotoEnd(true);
        Reference<css::view::XSelectionSupplier>(document.controller(), UNO_QUERY_THROW)
            ->select(css::uno::Any(Reference<css::text::XTextRange>(whole.get())));
        return {};
    });
}

WordError LibreOfficeWriter::typeText(const QString &typed)
{
    return m_session->onActive([&typed](const OpenDocument &document) -> WordError {
        // Typing goes through the view cursor, so the text replaces whatever is selected. After
        // wholeStory, it replaces the whole text.
        const Reference<css::text::XTextViewCursor> cursor =
            Reference<css::text::XTextViewCursorSupplier>(document.controller(), UNO_QUERY_THROW)->getViewCursor();
        cursor->setString(toOU(typed));
        // Collapsing to the end puts the next typing after this text rather than over it.
        cursor->collapseToEnd();
        return {};
    });
}

WordError LibreOfficeWriter::close(const WordDocumentRef &document)
{
    return m_session->on(document, [this](int index) -> WordError {
        // Documents are closed by index, so the one to close is found first.
        m_session->documents.close(index);
        return {};
    });
}

WordError LibreOfficeWriter::insertFile(const WordDocumentRef &document, const QString &fileName,
                                        const WordInsertion &placement)
{
    return m_session->office.guardedOn(fileName, [&]() -> WordError {
        const int index = m_session->documents.find(document);
        // An unknown document is reported before a missing file.
        if (index < 0)
            return noDocument;
        if (!QFileInfo(fileName).isFile())
            return {WordErrorNumber::FileNotFound, QStringLiteral("File not found: %1").arg(fileName)};
        return m_session->documents.insertWhole(m_session->documents.at(index), fileName, placement);
    });
}

WordError LibreOfficeWriter::insertContents(const WordDocumentRef &document)
{
    return m_session->on(document, [this](int index) -> WordError {
        OpenDocument &target = m_session->documents.at(index);
        ::insertContents(target.component, target.holdsInsertedFile);
        // Marks the document so finishPages updates the contents around the odd-page starts.
        target.hasContents = true;
        return {};
    });
}

WordError LibreOfficeWriter::finishPages(const WordDocumentRef &document)
{
    return m_session->on(document, [this](int index) -> WordError {
        const OpenDocument &target = m_session->documents.at(index);
        // The contents first, whose length moves what follows; then their page numbers again.
        if (target.hasContents)
            updateContents(target.component);
        // Without contents, only the odd-page starts are applied.
        startOnOddPages(target.component, target.controller(), target.oddPageStarts);
        if (target.hasContents)
            updateContents(target.component);
        return {};
    });
}

WordResult<QStringList> LibreOfficeWriter::startBookmarks(const WordDocumentRef &document)
{
    WordResult<QStringList> result;
    result.error = m_session->on(document, [&](int index) -> WordError {
        // Copies the list of start bookmarks kept for the document.
        result.value = m_session->documents.at(index).startBookmarks;
        return {};
    });
    return result;
}

WordResult<qint64> LibreOfficeWriter::characterCount()
{
    // Counts the visible text characters of the active document's component.
    return m_session->readActive<qint64>(
        [](const OpenDocument &document) { return visibleTextCharacters(document.component); });
}

WordResult<bool> LibreOfficeWriter::readsAsPlainText(const QString &fileName)
{
    WordResult<bool> result;
    result.error = m_session->office.guardedOn(fileName, [&]() -> WordError {
        // True only when the office detects the file's type as "generic_Text".
        result.value = m_session->documents.detectedType(fileName) == QLatin1String("generic_Text");
        return {};
    });
    return result;
}

WordError LibreOfficeWriter::quit()
{
    // Always reports success; failures while ending are not returned.
    m_session->end();
    return {};
}
