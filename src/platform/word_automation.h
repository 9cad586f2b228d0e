#pragma once

#include <QString>
#include <QStringList>

// A failure reported by the word processor: a number and a description for the user.
// A default-constructed error (number 0) means success.
struct WordError {
    long number = 0;
    QString description;

    bool failed() const { return number != 0; }
};

// The numbers the word processor sessions report.
namespace WordErrorNumber {
constexpr long InvalidArgument = 5;  // no such document, or a bad index
constexpr long FileNotFound = 53;
constexpr long FileAccess = 75;      // a document could not be opened or saved
constexpr long CannotCreate = 429;   // no word processor could be started
constexpr long Automation = 440;     // the word processor raised an error of its own
constexpr long Cancelled = 18;       // the user cancelled while the request was in hand
constexpr long OfficeStopped = 462;  // the word processor crashed or hung on a document and was ended
}

// The error of a join that finds no word processor to drive.
WordError noWordProcessorError();

// A value, or the error that kept the word processor from giving it.
template <typename T>
struct WordResult {
    T value{};
    WordError error;
};

// Names one of the session's open documents, as the word processor's document collection does.
class WordDocumentRef {
public:
    // 1-based, in the order the documents were added or opened.
    static WordDocumentRef byIndex(int index) { return WordDocumentRef(index, {}); }
    // The full path of the document's file, or its name (the file name without folder).
    static WordDocumentRef byPathOrName(const QString &pathOrName) { return WordDocumentRef(0, pathOrName); }

    int index() const { return m_index; }
    const QString &pathOrName() const { return m_pathOrName; }

private:
    WordDocumentRef(int index, QString pathOrName) : m_index(index), m_pathOrName(std::move(pathOrName)) {}
    int m_index;
    QString m_pathOrName;
};

// How a file goes into a document.
struct WordInsertion {
    // On a new page.
    bool pageBreakBefore = false;
    // On a new page in a page style made from the file's first page style (size, orientation,
    // margins, columns, headers and footers with their first, left and right variants, page-number
    // format), named so when the document has no style of that name; files whose page styles are
    // alike share one. None when empty.
    QString pageStyle;
    // A bookmark where the file begins, named so (a name the document already has gets a
    // number). None when empty.
    QString bookmark;
    // The file's line in the document's contents, marked where the file begins. None when empty.
    QString contentsEntry;
    // The numbering the file has of its own: its paragraphs keep the labels they have in it, a
    // paragraph it does not number getting none from the document before, and its lists, where
    // they would be labelled otherwise, go into list styles of their own named so. Not kept when empty.
    QString ownNumbering;
    // On a new page with an odd number, for double-sided printing: finishPages puts a blank page
    // before it where needed, page numbers running on.
    bool startOnOddPage = false;
};

// The word processor that a WORD join drives, one session per join. Every operation works on
// the session's documents; "active document" and "selection" are those of the session.
// A session is made, used and destroyed on one thread; only abort() comes from another.
class WordApplication {
public:
    virtual ~WordApplication() = default;

    // Starts the word processor.
    virtual WordError create() = 0;
    virtual WordError setVisible(bool visible) = 0;
    // A new empty document, which becomes the active one.
    virtual WordError documentsAdd() = 0;
    // Writes the document to fileName; from then on it answers to that path and its name. Its
    // links to other files are written relative to placedAt, the path the file will finally
    // have (fileName itself unless the file is to be moved), so that they still lead to their
    // files from there.
    virtual WordError saveAs(const WordDocumentRef &document, const QString &fileName, const QString &placedAt) = 0;
    // Opens the file as the active document, with the selection in it.
    virtual WordError documentsOpen(const QString &fileName) = 0;
    // Removes sentence k (1-based) of the active document.
    virtual WordError deleteSentence(int k) = 0;
    // The active document's number of sentences, at least 1.
    virtual WordResult<int> sentencesCount() = 0;
    // The active document's file name.
    virtual WordResult<QString> activeDocumentName() = 0;
    // Selects the whole main text of the active document.
    virtual WordError wholeStory() = 0;
    // Replaces the selection by text.
    virtual WordError typeText(const QString &text) = 0;
    // Closes the document without saving and without asking.
    virtual WordError close(const WordDocumentRef &document) = 0;
    // Inserts the whole file, as the word processor's own "insert a document" does, at the end of
    // the document's main text: in a new plain paragraph of the body, never inside a frame, a table
    // or a list that came before, placed as placement says. A file that does
    // not go in whole (a password, damage, not a document) fails naming it; so does one on which
    // the word processor crashes or hangs (OfficeStopped), after which the session is over.
    virtual WordError insertFile(const WordDocumentRef &document, const QString &fileName,
                                 const WordInsertion &placement) = 0;
    // Puts a table of contents at the end of the document, on a page of its own: a line for every
    // file inserted with a contents entry, with its page number, linked to where it begins.
    virtual WordError insertContents(const WordDocumentRef &document) = 0;
    // Lays the complete document out: a file inserted to start on an odd page gets a blank page
    // before it where the page before is odd too, and the contents get their lines and page numbers.
    virtual WordError finishPages(const WordDocumentRef &document) = 0;
    // The names of the bookmarks insertFile set where files begin, in the order of the files (a
    // name the document had already got a number).
    virtual WordResult<QStringList> startBookmarks(const WordDocumentRef &document) = 0;
    // The active document's characters but spaces and breaks, all its text read whole (the word
    // processor's own count may still be catching up on a document just opened).
    virtual WordResult<qint64> characterCount() = 0;
    // Whether the word processor reads the file only as plain text.
    virtual WordResult<bool> readsAsPlainText(const QString &fileName) = 0;
    // Closes every document without saving and ends the word processor.
    virtual WordError quit() = 0;
    // Ends the word processor at once, from any thread, so that a request in hand returns
    // (failing) however long it would have taken. Later requests fail.
    virtual void abort() = 0;
};
