/*
 * Tests telling word-processor documents by their bytes. IsWordDocumentByContent answers true or
 * false for a readable file and nullopt for one that does not exist, and IsWordDocument then falls
 * back on the file suffix. Fixtures come from the test documents, some altered by replaced into
 * near misses, and each row writes its bytes under a name in a shared temporary folder. Folders
 * and pipes are never documents, and the suffix check and wildcard list are checked as well.
 */
#include "filelist/word_documents.h"
#include "test_documents.h"
#include "test_files.h"

#include <QBuffer>
#include <QDir>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

namespace {

QByteArray document(const char *name)
{
    // An empty read is taken as a missing fixture and stops the run, since a blank document would
    // turn true rows false.
    const QByteArray bytes = readFile(testDocument(QString::fromLatin1(name)));
    if (bytes.isEmpty())
        qFatal("the test document %s is missing", name);
    return bytes;
}

QByteArray replaced(QByteArray bytes, const QByteArray &before, const QByteArray &after)
{
    // Stops if the text is absent, so a changed fixture cannot silently pass as an unaltered copy.
    if (!bytes.contains(before))
        qFatal("nothing to replace: %s", before.constData());
    return bytes.replace(before, after);
}

QByteArray pngPicture()
{
    // An 8×8 image saved as PNG into memory gives bytes that are clearly not a document.
    QImage image(8, 8, QImage::Format_RGB32);
    image.fill(Qt::darkGreen);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// "WordDocument" as a compound file's directory names it: UTF-16LE.
QByteArray utf16(const char *text)
{
    // Each ASCII letter is followed by a zero byte; for example, "AB" becomes 'A', 0, 'B', 0.
    QByteArray bytes;
    for (const char *letter = text; *letter; ++letter)
        bytes.append(*letter).append('\0');
    return bytes;
}

} // namespace

class WordDocumentsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void toldByContent_data();
    void toldByContent();
    void unreadableFilesAreToldByName_data();
    void unreadableFilesAreToldByName();
    void specialFilesAreNoDocuments();
    void suffixesAndWildcards();

private:
    // A single folder serves all tests, so each data row uses its own file name.
    QTemporaryDir m_folder;
};

void WordDocumentsTest::toldByContent_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("isDocument");

    // What the word processor writes, in every format it writes documents and templates in.
    for (const char *suffix : {"doc", "docx", "docm", "dot", "dotx", "odt", "ott", "fodt", "rtf"})
        QTest::newRow(suffix) << QStringLiteral("note.") + QLatin1String(suffix)
                              << document(qPrintable(QStringLiteral("note.") + QLatin1String(suffix))) << true;

    // Names that lie either way: the bytes decide.
    QTest::newRow(".docx named .txt") << "letter.txt" << document("note.docx") << true;
    QTest::newRow(".odt without a suffix") << "letter" << document("note.odt") << true;
    QTest::newRow(".doc named .log") << "letter.log" << document("note.doc") << true;
    QTest::newRow(".rtf named .csv") << "letter.csv" << document("note.rtf") << true;
    QTest::newRow(".fodt named .xml") << "letter.xml" << document("note.fodt") << true;
    QTest::newRow("PNG named .docx") << "picture.docx" << pngPicture() << false;
    QTest::newRow("plain zip named .docx") << "archive.docx" << document("plain.zip") << false;
    QTest::newRow("spreadsheet package named .docx") << "sheet.docx" << document("sheet.xlsx") << false;
    QTest::newRow("OpenDocument spreadsheet named .odt") << "sheet.odt" << document("sheet.ods") << false;
    QTest::newRow("text named .doc") << "notes.doc" << QByteArray("Dear reader,\n") << false;
    QTest::newRow("empty file named .docx") << "empty.docx" << QByteArray("") << false;
    // The RTF header appears only mid-text, so the file must not count as RTF.
    QTest::newRow("text quoting the RTF header") << "quote.rtf" << QByteArray("A file starts with {\\rtf1.\n") << false;

    // Bytes close to a document's that are not one.
    const QByteArray docx = document("note.docx");
    // Half of a real .docx is cut off, so its package is incomplete.
    QTest::newRow("first part of a split .docx") << "note.docx.001" << docx.left(docx.size() / 2) << false;
    // "Workbook0000" has the same twelve letters as "WordDocument", so the file keeps its size and
    // layout but loses the stream name.
    QTest::newRow("compound file without a Word stream") << "book.doc"
                                                         << replaced(document("note.doc"), utf16("WordDocument"), utf16("Workbook0000"))
                                                         << false;
    // Only the declared type changes, from text to spreadsheet.
    QTest::newRow("flat OpenDocument spreadsheet") << "sheet.fodt"
                                                   << replaced(document("note.fodt"), "opendocument.text\"", "opendocument.spreadsheet\"")
                                                   << false;
    // The root element becomes that of a package part rather than a whole document.
    QTest::newRow("part of an OpenDocument package") << "content.xml"
                                                     << replaced(document("note.fodt"), "<office:document ", "<office:document-content ")
                                                     << false;
}

void WordDocumentsTest::toldByContent()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, bytes);
    QFETCH(bool, isDocument);
    const QString path = m_folder.filePath(name);
    writeFileOrFail(path, bytes);

    QCOMPARE(IsWordDocumentByContent(path), std::optional<bool>(isDocument));
    QCOMPARE(IsWordDocument(path), isDocument);
    // The same check goes through the byte-path overload, using the encoded file name.
    QCOMPARE(IsWordDocumentByContent(QFile::encodeName(path)), std::optional<bool>(isDocument));
}

void WordDocumentsTest::unreadableFilesAreToldByName_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("isDocument");
    QTest::newRow(".docx") << "gone.docx" << true;
    QTest::newRow(".ODT") << "gone.ODT" << true;
    QTest::newRow(".txt") << "gone.txt" << false;
}

void WordDocumentsTest::unreadableFilesAreToldByName()
{
    QFETCH(QString, name);
    QFETCH(bool, isDocument);
    const QString path = m_folder.filePath(name);
    // The file was never written, so its content cannot decide. IsWordDocument then goes by the
    // suffix, ignoring case, as ".ODT" shows.
    QCOMPARE(IsWordDocumentByContent(path), std::nullopt);
    QCOMPARE(IsWordDocument(path), isDocument);
}

// A folder or a pipe named as a document is none, and the pipe is never waited on.
void WordDocumentsTest::specialFilesAreNoDocuments()
{
    const QString folder = m_folder.filePath(QStringLiteral("folder.docx"));
    const QString pipe = m_folder.filePath(QStringLiteral("pipe.docx"));
    QVERIFY(QDir().mkdir(folder));
    QCOMPARE(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    for (const QString &path : {folder, pipe}) {
        QCOMPARE(IsWordDocumentByContent(path), std::optional<bool>(false));
        QVERIFY(!IsWordDocument(path));
    }
}

void WordDocumentsTest::suffixesAndWildcards()
{
    QCOMPARE(WordDocumentWildcards(), QStringLiteral("*.doc;*.docx;*.docm;*.dot;*.dotx;*.dotm;*.odt;*.ott;*.fodt;*.rtf"));
    QVERIFY(HasWordDocumentSuffix(QStringLiteral("/a/Letter.DOCX")));
    // Only the last suffix counts.
    QVERIFY(!HasWordDocumentSuffix(QStringLiteral("/a/letter.docx.txt")));
    // A suffix on a folder in the path does not count.
    QVERIFY(!HasWordDocumentSuffix(QStringLiteral("/a.docx/letter")));
}

QTEST_MAIN(WordDocumentsTest)
#include "word_documents_test.moc"
