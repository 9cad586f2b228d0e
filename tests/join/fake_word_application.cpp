/*
 * Stands in for the word-processor automation interface in tests, keeping every document as a list
 * of sentence strings in a state object shared through m_state. Each operation first goes through
 * enter, which logs the call, can hold it until abort, and returns any failure the test set for
 * that operation; only when enter succeeds does the operation act on the documents. Adding or
 * opening a document makes it the active one, and closing makes the last one left active.
 * Insertions add marker sentences for page breaks, bookmarks, contents entries and similar
 * placement options, so tests can read back where each one happened.
 */
#include "fake_word_application.h"

#include "filelist/list_cells.h"

#include <QFile>
#include <QRegularExpression>

namespace {
// Errors returned when no document is active, when a document or sentence number cannot be found,
// and after a crash or abort.
const WordError noActiveDocument{4248, QStringLiteral("This command is not available because no document is open.")};
const WordError noSuchMember{WordErrorNumber::InvalidArgument, QStringLiteral("The requested member of the collection does not exist.")};
const WordError connectionLost{WordErrorNumber::Automation, QStringLiteral("The word processor has gone.")};
}

// Logs the call as the operation name, followed by a space and the argument if there is one. If
// the call ends with the hanging text, for example a file name that also ends "documentsOpen
// /in/a.docx", it waits up to a minute for abort. After an abort or a crash every call fails with
// connectionLost; otherwise it returns the error set for the operation in failing, or a default
// one when none was set.
WordError FakeWordApplication::enter(const QString &operation, const QString &argument)
{
    std::unique_lock lock(m_state->mutex);
    const QString call = argument.isEmpty() ? operation : operation + QLatin1Char(' ') + argument;
    m_state->calls << call;
    if (!m_state->hanging.isEmpty() && call.endsWith(m_state->hanging))
        m_state->abortedChanged.wait_for(lock, std::chrono::minutes(1), [this] { return m_state->aborted; });
    if (m_state->aborted || m_crashed)
        return connectionLost;
    return m_state->failing.value(operation);
}

// A positive index is a 1-based position, so index 3 with two documents open gives -1; otherwise
// the first document whose full path or file name equals the reference wins.
int FakeWordApplication::find(const WordDocumentRef &document) const
{
    if (document.index() > 0)
        return document.index() <= m_state->documents.size() ? document.index() - 1 : -1;
    for (int i = 0; i < m_state->documents.size(); ++i) {
        const QString &path = m_state->documents[i].path;
        if (path == document.pathOrName() || FileNameOfPath(path) == document.pathOrName())
            return i;
    }
    return -1;
}

// Crash counts are kept per file name in the shared state: a count of 2 makes two openings or
// insertions of that file crash. Each crash also marks this object as crashed, so all of its later
// calls fail in enter.
WordError FakeWordApplication::crashOn(const QString &fileName)
{
    const std::lock_guard lock(m_state->mutex);
    if (m_state->crashing.value(fileName) <= 0)
        return {};
    --m_state->crashing[fileName];
    m_crashed = true;
    // The documents go with the crashed word processor.
    m_state->documents.clear();
    m_state->active = -1;
    return {WordErrorNumber::OfficeStopped, QStringLiteral("The word processor crashed while reading the document %1.").arg(fileName)};
}

FakeWordState::Document *FakeWordApplication::activeDocument()
{
    return m_state->active >= 0 ? &m_state->documents[m_state->active] : nullptr;
}

WordError FakeWordApplication::create()
{
    return enter(QStringLiteral("create"));
}

WordError FakeWordApplication::setVisible(bool visible)
{
    return enter(QStringLiteral("setVisible"), visible ? QStringLiteral("true") : QStringLiteral("false"));
}

WordError FakeWordApplication::documentsAdd()
{
    if (WordError error = enter(QStringLiteral("documentsAdd")); error.failed())
        return error;
    // A new document has no path and becomes the active one.
    m_state->documents.append(FakeWordState::Document());
    m_state->active = int(m_state->documents.size()) - 1;
    return {};
}

// The third argument is ignored. The sentences are written joined and encoded as UTF-8, and they
// are also stored under the new name in saved, so later opens and insertions of that file read
// them back.
WordError FakeWordApplication::saveAs(const WordDocumentRef &document, const QString &fileName, const QString &)
{
    if (WordError error = enter(QStringLiteral("saveAs"), fileName); error.failed())
        return error;
    const int index = find(document);
    if (index < 0)
        return noSuchMember;
    FakeWordState::Document &saved = m_state->documents[index];
    QFile file(fileName);
    if (!file.open(QIODevice::WriteOnly))
        return {WordErrorNumber::FileAccess, file.errorString()};
    // An export to PDF starts as every PDF file does.
    if (fileName.endsWith(QLatin1String(".pdf")))
        file.write("%PDF-1.7\n");
    file.write(saved.sentences.join(QString()).toUtf8());
    saved.path = fileName;
    m_state->saved.insert(fileName, saved.sentences);
    return {};
}

// The steps run in order: configured failure, crash, then lookup, so a crashing file crashes even
// when it is not known. A saved file takes the place of a file of the same name in files, and with
// savedFilesLoseText set its last sentence is dropped on opening.
WordError FakeWordApplication::documentsOpen(const QString &fileName)
{
    if (WordError error = enter(QStringLiteral("documentsOpen"), fileName); error.failed())
        return error;
    if (WordError crash = crashOn(fileName); crash.failed())
        return crash;
    // A file the session saved is found as long as it is on disk.
    const bool savedHere = m_state->saved.contains(fileName) && QFile::exists(fileName);
    if (!m_state->files.contains(fileName) && !savedHere)
        return {WordErrorNumber::FileNotFound, QStringLiteral("Word cannot find %1").arg(fileName)};
    QStringList sentences = savedHere ? m_state->saved.value(fileName) : m_state->files.value(fileName);
    if (savedHere && m_state->savedFilesLoseText && !sentences.isEmpty())
        sentences.removeLast();
    m_state->documents.append(FakeWordState::Document{fileName, sentences});
    m_state->active = int(m_state->documents.size()) - 1;
    return {};
}

WordError FakeWordApplication::deleteSentence(int k)
{
    if (WordError error = enter(QStringLiteral("deleteSentence"), QString::number(k)); error.failed())
        return error;
    FakeWordState::Document *document = activeDocument();
    if (!document)
        return noActiveDocument;
    // An empty document still has its one empty sentence, which deleting leaves in place.
    if (k == 1 && document->sentences.isEmpty())
        return {};
    // Sentence numbers are 1-based: with three sentences, k may run from 1 to 3.
    if (k < 1 || k > document->sentences.size())
        return noSuchMember;
    document->sentences.removeAt(k - 1);
    return {};
}

WordResult<int> FakeWordApplication::sentencesCount()
{
    if (WordError error = enter(QStringLiteral("sentencesCount")); error.failed())
        return {0, error};
    FakeWordState::Document *document = activeDocument();
    if (!document)
        return {0, noActiveDocument};
    // An empty document still reports one sentence, the same empty sentence that deleteSentence
    // leaves in place.
    return {std::max(1, int(document->sentences.size())), {}};
}

WordResult<QString> FakeWordApplication::activeDocumentName()
{
    if (WordError error = enter(QStringLiteral("activeDocumentName")); error.failed())
        return {{}, error};
    FakeWordState::Document *document = activeDocument();
    if (!document)
        return {{}, noActiveDocument};
    return {FileNameOfPath(document->path), {}};
}

WordError FakeWordApplication::wholeStory()
{
    if (WordError error = enter(QStringLiteral("wholeStory")); error.failed())
        return error;
    FakeWordState::Document *document = activeDocument();
    if (!document)
        return noActiveDocument;
    document->wholeSelected = true;
    return {};
}

WordError FakeWordApplication::typeText(const QString &text)
{
    if (WordError error = enter(QStringLiteral("typeText"), text); error.failed())
        return error;
    FakeWordState::Document *document = activeDocument();
    if (!document)
        return noActiveDocument;
    // The double knows no other selection than the whole story: typing elsewhere is a fault.
    if (!document->wholeSelected)
        return {WordErrorNumber::InvalidArgument, QStringLiteral("Nothing is selected.")};
    // Typing replaces every sentence with the one typed text and clears the selection, so a second
    // typeText needs another wholeStory first.
    document->sentences = {text};
    document->wholeSelected = false;
    return {};
}

WordError FakeWordApplication::close(const WordDocumentRef &document)
{
    if (WordError error = enter(QStringLiteral("close"), document.pathOrName()); error.failed())
        return error;
    const int index = find(document);
    if (index < 0)
        return noSuchMember;
    m_state->documents.removeAt(index);
    // The last remaining document becomes active, or none when the list is now empty, because 0 -
    // 1 gives -1.
    m_state->active = int(m_state->documents.size()) - 1;
    return {};
}

WordError FakeWordApplication::insertFile(const WordDocumentRef &document, const QString &fileName,
                                          const WordInsertion &placement)
{
    if (WordError error = enter(QStringLiteral("insertFile"), fileName); error.failed())
        return error;
    // The target document is looked up before the crash check, so a missing document does not use
    // up a crash count.
    const int index = find(document);
    if (index < 0)
        return noSuchMember;
    if (WordError crash = crashOn(fileName); crash.failed())
        return crash;
    // A file the session saved is found as long as it is on disk.
    const bool savedHere = m_state->saved.contains(fileName) && QFile::exists(fileName);
    if (!m_state->files.contains(fileName) && !savedHere)
        return {WordErrorNumber::FileNotFound, QStringLiteral("Word cannot find %1").arg(fileName)};
    QStringList &sentences = m_state->documents[index].sentences;
    // Markers go in a fixed order before the inserted file's sentences: page break, page style,
    // bookmark, contents entry, own numbering, then odd page.
    if (placement.pageBreakBefore)
        sentences << pageBreak;
    if (!placement.pageStyle.isEmpty())
        sentences << pageStyleMark(placement.pageStyle);
    if (!placement.bookmark.isEmpty())
        sentences << bookmarkMark(placement.bookmark);
    if (!placement.contentsEntry.isEmpty())
        sentences << contentsEntryMark(placement.contentsEntry);
    if (!placement.ownNumbering.isEmpty())
        sentences << ownNumberingMark(placement.ownNumbering);
    if (placement.startOnOddPage)
        sentences << oddPageMark;
    sentences += savedHere ? m_state->saved.value(fileName) : m_state->files.value(fileName);
    return {};
}

WordError FakeWordApplication::insertContents(const WordDocumentRef &document)
{
    if (WordError error = enter(QStringLiteral("insertContents")); error.failed())
        return error;
    const int index = find(document);
    if (index < 0)
        return noSuchMember;
    // Only a placeholder goes in here; finishPages fills it in later from the contents entries.
    m_state->documents[index].sentences << contentsMark;
    return {};
}

WordError FakeWordApplication::finishPages(const WordDocumentRef &document)
{
    if (WordError error = enter(QStringLiteral("finishPages")); error.failed())
        return error;
    const int index = find(document);
    if (index < 0)
        return noSuchMember;
    QStringList &sentences = m_state->documents[index].sentences;
    // Only the first placeholder is replaced, by every sentence that starts with the contents
    // entry prefix, joined by spaces; with no entries the list is empty.
    const qsizetype contents = sentences.indexOf(contentsMark);
    if (contents >= 0)
        sentences[contents] = QStringLiteral("<contents: %1>")
                              .arg(sentences.filter(QRegularExpression("^<contents entry ")).join(QLatin1Char(' ')));
    return {};
}

WordResult<QStringList> FakeWordApplication::startBookmarks(const WordDocumentRef &document)
{
    if (WordError error = enter(QStringLiteral("startBookmarks")); error.failed())
        return {{}, error};
    const int index = find(document);
    if (index < 0)
        return {{}, noSuchMember};
    QStringList names;
    // Names come back in the order their bookmark markers appear, and the document is left
    // unchanged.
    const QRegularExpression mark(QStringLiteral("^<bookmark (.*)>$"));
    for (const QString &sentence : m_state->documents[index].sentences)
        if (const QRegularExpressionMatch found = mark.match(sentence); found.hasMatch())
            names << found.captured(1);
    return {names, {}};
}

WordResult<qint64> FakeWordApplication::characterCount()
{
    if (WordError error = enter(QStringLiteral("characterCount")); error.failed())
        return {0, error};
    FakeWordState::Document *document = activeDocument();
    if (!document)
        return {0, noActiveDocument};
    // The length of all sentences joined, in UTF-16 code units, so an empty document gives 0 even
    // though sentencesCount reports 1.
    return {document->sentences.join(QString()).size(), {}};
}

WordResult<bool> FakeWordApplication::readsAsPlainText(const QString &fileName)
{
    if (WordError error = enter(QStringLiteral("readsAsPlainText"), fileName); error.failed())
        return {false, error};
    // True only for file names listed in plainText.
    return {m_state->plainText.contains(fileName), {}};
}

WordError FakeWordApplication::quit()
{
    if (WordError error = enter(QStringLiteral("quit")); error.failed())
        return error;
    m_state->documents.clear();
    m_state->active = -1;
    m_state->quitCalled = true;
    return {};
}

// The flag is set under the mutex so that a waiting enter sees it, and the notification is sent
// after the lock is released. The flag stays set, so every later call through this shared state
// fails with connectionLost.
void FakeWordApplication::abort()
{
    {
        const std::lock_guard lock(m_state->mutex);
        m_state->aborted = true;
    }
    m_state->abortedChanged.notify_all();
}
