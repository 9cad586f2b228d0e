/*
 * Tests the edited copies a join makes of listed files. WriteEditedCopy is checked for one file,
 * with line strips, an added final line break and byte order mark removal. ParseStripCount is
 * checked for the strip fields. MakeEditedCopies is checked for a whole list; it writes numbered
 * copies into qly.tmp.files under the plan's folder. Single-file results are compared with fixed
 * expectations and with referenceEditedCopy, often at several read block sizes, so a line end or
 * mark split between reads must not change the copy. The list tests fill a ListWindowDouble's list
 * from a temporary folder and read the returned JoinPlan: its sources, its insert file, and on
 * failure the message and the removed folder.
 */
#include "edited_copy_reference.h"
#include "file_size_limit.h"
#include "join/copy_edits.h"
#include "join/edited_copies.h"
#include "join/edited_copy.h"
#include "join_test_files.h"
#include "list_window_double.h"
#include "scripted_platform.h"

#include <QDir>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtTest>

#include <cmath>

// Needed so EditingOptions can be a QTest data column and be fetched with QFETCH.
Q_DECLARE_METATYPE(EditingOptions)

namespace {

// Lines ending in CR LF; fourLines is fiveLines without its last line.
const QByteArray fiveLines = "l1\r\nl2\r\nl3\r\nl4\r\nl5\r\n";
const QByteArray fourLines = "l1\r\nl2\r\nl3\r\nl4\r\n";

// The copy written when no line is left. name is the name passed to the writer, not a path.
QByteArray emptyNotice(const char *name)
{
    return QByteArray("Document \"") + name + "\" is empty. Too many lines were stripped off!\r\n";
}

// The reference gets the notice without its CR LF, because its end is chosen like any last line's,
// e.g. LF in an LF file.
QByteArray referenceCopy(const QByteArray &source, double first, double last)
{
    return referenceEditedCopy(source, first, last, emptyNotice("f.txt").chopped(2));
}

// Byte order marks: UTF-8's three bytes, then UTF-16 and UTF-32 in both byte orders. utf32le
// begins with utf16le's two bytes, so telling them apart takes all four.
const QByteArray mark = "\xEF\xBB\xBF";
const QByteArray utf16le = QByteArray("\xFF\xFE", 2);
const QByteArray utf16be = QByteArray("\xFE\xFF", 2);
const QByteArray utf32le = QByteArray("\xFF\xFE\0\0", 4);
const QByteArray utf32be = QByteArray("\0\0\xFE\xFF", 4);

// ASCII text in code units of the given size and byte order.
QByteArray units(const QByteArray &ascii, int size, bool bigEndian)
{
    // Each character fills one unit: in byte 0 for little-endian, in the last byte for big-endian,
    // with zeros elsewhere. units("a", 2, false) is "a\0"; units("a", 4, true) is "\0\0\0a".
    QByteArray text;
    for (const char c : ascii)
        for (int i = 0; i < size; ++i)
            text += (bigEndian ? i == size - 1 : i == 0) ? c : '\0';
    return text;
}
QByteArray le16(const QByteArray &ascii) { return units(ascii, 2, false); }
QByteArray be16(const QByteArray &ascii) { return units(ascii, 2, true); }

// All edits written the plain way, for copies that are not refused.
QByteArray referenceEditedCopy(const QByteArray &source, const CopyEdits &edits)
{
    // value() needs the reference to accept the edits; a refused copy, such as stripping wide
    // text, has no value.
    return referenceEditedCopy(source, edits, emptyNotice("f.txt").chopped(2)).value();
}

// Hears of the copies and lets every one be made.
struct AllCopies : EditedCopiesProgress {
    // Says yes to each copy, so none is stopped.
    bool copying(int, int) override { return true; }
    void copiesDone() override {}
};

// The copies of the window's list as the join command makes them.
JoinPlan makeCopies(ListWindowDouble &window, JoinPlan plan, const EditingOptions &options, QString *failure)
{
    AllCopies progress;
    // The options source is asked once per row and once more for the insert file; here every ask
    // returns the same options.
    return MakeEditedCopies(window.fileList(), std::move(plan), [options] { return options; }, progress, failure);
}

// Starts a TEXT list of a.txt, b.txt and c.txt in folder, each holding bytes.
void listThreeFiles(FileList &list, const QTemporaryDir &folder, const QByteArray &bytes)
{
    list.StartNewList(ListType::Text);
    for (const char *name : {"a.txt", "b.txt", "c.txt"}) {
        writeFileOrFail(folder.filePath(name), bytes);
        list.AppendListItem(folder.filePath(name));
    }
}

} // namespace

class EditedCopiesTest : public QObject {
    Q_OBJECT
private slots:

    void lineModel_data()
    {
        QTest::addColumn<QByteArray>("source");
        QTest::addColumn<double>("first");
        QTest::addColumn<double>("last");
        QTest::addColumn<QByteArray>("expected");

        // first strips that many lines from the top and last that many from the bottom; the kept
        // lines keep their line ends.
        QTest::newRow("first 2 of 5") << fiveLines << 2.0 << 0.0 << QByteArray("l3\r\nl4\r\nl5\r\n");
        QTest::newRow("last 2 of 5") << fiveLines << 0.0 << 2.0 << QByteArray("l1\r\nl2\r\nl3\r\n");
        QTest::newRow("both 2 of 5") << fiveLines << 2.0 << 2.0 << QByteArray("l3\r\n");
        QTest::newRow("count 0 keeps all") << fiveLines << 0.0 << 0.0 << fiveLines;
        // Stripping every line, more lines than there are, or from both ends until they meet
        // leaves the empty-document notice.
        QTest::newRow("first 10 of 10") << fiveLines + fiveLines << 10.0 << 0.0 << emptyNotice("f.txt");
        QTest::newRow("last 10 of 5") << fiveLines << 0.0 << 10.0 << emptyNotice("f.txt");
        QTest::newRow("both meet in the middle") << fourLines << 2.0 << 2.0 << emptyNotice("f.txt");
        QTest::newRow("LF: first 1") << QByteArray("h\nd1\nd2\n") << 1.0 << 0.0 << QByteArray("d1\nd2\n");
        QTest::newRow("LF: last 1") << QByteArray("d1\nd2\nt\n") << 0.0 << 1.0 << QByteArray("d1\nd2\n");
        QTest::newRow("LF: both") << QByteArray("h\nd\nt\n") << 1.0 << 1.0 << QByteArray("d\n");
        QTest::newRow("LF: count 0 keeps all") << QByteArray("a\n\nb\n") << 0.0 << 0.0 << QByteArray("a\n\nb\n");
        // A last line without an end gets the file's kind of end. Here that is LF, since the first
        // end is LF.
        QTest::newRow("LF: no final end gets LF") << QByteArray("h\na\nb") << 1.0 << 0.0 << QByteArray("a\nb\n");
        QTest::newRow("LF: the notice ends LF") << QByteArray("a\nb") << 2.0 << 0.0 << emptyNotice("f.txt").chopped(2) + '\n';
        // A lone CR becomes CR LF, while LF and CR LF stay. The unended d takes the first end's
        // kind, LF.
        QTest::newRow("mixed: each line keeps its kind of end")
            << QByteArray("a\nb\r\nc\rd") << 0.0 << 0.0 << QByteArray("a\nb\r\nc\r\nd\n");
        QTest::newRow("mixed, CR LF first: last line gets CR LF")
            << QByteArray("a\r\nb\nc") << 1.0 << 0.0 << QByteArray("b\nc\r\n");
        // When the first end is a lone CR, it counts as CR LF, so the notice keeps its CR LF.
        QTest::newRow("mixed, CR first: the notice gets CR LF") << QByteArray("a\rb\n") << 1.0 << 1.0 << emptyNotice("f.txt");
        // The lines are "a\r", "\r\n", "b\n" and "\n". Stripping one from each side keeps the
        // middle two.
        QTest::newRow("LF after a lone CR is its own line end") << QByteArray("a\r\r\nb\n\n") << 1.0 << 1.0 << QByteArray("\r\nb\n");
        QTest::newRow("last line without end") << QByteArray("a\r\nb") << 0.0 << 0.0 << QByteArray("a\r\nb\r\n");
        QTest::newRow("lone CR ends a line") << QByteArray("a\rb\r") << 0.0 << 0.0 << QByteArray("a\r\nb\r\n");
        // "a\r", "\r\n", "\r\n" and "b" are four lines, blank ones included, so the two blank
        // middle lines remain.
        QTest::newRow("empty lines count") << QByteArray("a\r\r\n\r\nb") << 1.0 << 1.0 << QByteArray("\r\n\r\n");
        // An empty file has no lines, so even counts of 0 give the notice.
        QTest::newRow("empty file") << QByteArray() << 0.0 << 0.0 << emptyNotice("f.txt");
        // In the fractional rows, s is the first kept line and e the last. All five fit s = first
        // + 1 and e = lines − last, rounded half to even: 2.5 → 2, 3.5 → 4, 4.5 → 4.
        QTest::newRow("first 1.5: s = 2") << fiveLines << 1.5 << 0.0 << QByteArray("l2\r\nl3\r\nl4\r\nl5\r\n");
        QTest::newRow("first 2.5: s = 4") << fiveLines << 2.5 << 0.0 << QByteArray("l4\r\nl5\r\n");
        QTest::newRow("last 0.5 of 5: e = 4") << fiveLines << 0.0 << 0.5 << QByteArray("l1\r\nl2\r\nl3\r\nl4\r\n");
        QTest::newRow("last 0.5 of 4: e = 4") << fourLines << 0.0 << 0.5 << fourLines;
        QTest::newRow("last 1.5 of 4: e = 2") << fourLines << 0.0 << 1.5 << QByteArray("l1\r\nl2\r\n");
    }
    void lineModel()
    {
        QFETCH(QByteArray, source);
        QFETCH(double, first);
        QFETCH(double, last);
        QFETCH(QByteArray, expected);
        QTemporaryDir temp;
        const QString sourcePath = temp.filePath("f.txt");
        const QString copyPath = temp.filePath("copy");
        QVERIFY(writeFile(sourcePath, source));
        QVERIFY(writeFile(copyPath, QByteArray(100, 'x'))); // replaced, not appended to
        // An empty string means success. "f.txt" is the name the notice uses.
        QCOMPARE(WriteEditedCopy(sourcePath, copyPath, {first, last}, "f.txt"), QString());
        QCOMPARE(readFile(copyPath), expected);
        // The source itself is left unchanged.
        QCOMPARE(readFile(sourcePath), source);
    }

    // Lines and CR LF pairs split across read blocks must give the very same copy.
    void blockBoundariesDoNotMatter()
    {
        QTemporaryDir temp;
        const QString sourcePath = temp.filePath("f.txt");
        const QString copyPath = temp.filePath("copy");
        // A fixed seed makes a failing round repeat on every run.
        QRandomGenerator random(20240611);
        const char alphabet[] = {'a', 'b', '\r', '\n'};
        // The counts include 0, a fraction and 40, which is more lines than most of these short
        // sources hold.
        const double counts[] = {0, 1, 2, 3, 2.5, 40};
        for (int round = 0; round < 300; ++round) {
            QByteArray source;
            const int size = random.bounded(60);
            for (int i = 0; i < size; ++i)
                source += alphabet[random.bounded(4)];
            const double first = counts[random.bounded(6)];
            const double last = counts[random.bounded(6)];
            QVERIFY(writeFile(sourcePath, source));
            // Block 1 splits every CR LF pair across reads; 4096 reads each source in one go.
            for (qsizetype block : {1, 2, 3, 7, 4096}) {
                QCOMPARE(WriteEditedCopy(sourcePath, copyPath, {first, last}, "f.txt", block), QString());
                // Percent-encoding makes CR and LF visible in the failure message.
                if (readFile(copyPath) != referenceCopy(source, first, last))
                    QFAIL(qPrintable(QStringLiteral("source %1, first %2, last %3, block %4")
                                         .arg(QString::fromLatin1(source.toPercentEncoding()))
                                         .arg(first)
                                         .arg(last)
                                         .arg(block)));
            }
        }
    }

    // The line-break and mark edits alone keep every other byte; with strips they act around
    // the unchanged line model.
    void lineBreakAndMarkEdits_data()
    {
        QTest::addColumn<QByteArray>("source");
        QTest::addColumn<bool>("strip");
        QTest::addColumn<double>("first");
        QTest::addColumn<double>("last");
        QTest::addColumn<bool>("ensureBreak");
        QTest::addColumn<bool>("dropMark");
        QTest::addColumn<QByteArray>("expected");

        // Without strips, only the final line end and a leading UTF-8 mark can change, and a lone
        // CR stays a lone CR.
        QTest::newRow("ends CR LF") << QByteArray("a\r\nb\r\n") << false << 0.0 << 0.0 << true << true << QByteArray("a\r\nb\r\n");
        QTest::newRow("ends LF") << QByteArray("a\nb\n") << false << 0.0 << 0.0 << true << true << QByteArray("a\nb\n");
        QTest::newRow("ends CR") << QByteArray("a\rb\r") << false << 0.0 << 0.0 << true << true << QByteArray("a\rb\r");
        QTest::newRow("no break, CR LF file") << QByteArray("a\r\nb") << false << 0.0 << 0.0 << true << false << QByteArray("a\r\nb\r\n");
        QTest::newRow("no break, LF file") << QByteArray("a\nb") << false << 0.0 << 0.0 << true << false << QByteArray("a\nb\n");
        QTest::newRow("no break, CR file") << QByteArray("a\rb") << false << 0.0 << 0.0 << true << false << QByteArray("a\rb\r");
        QTest::newRow("the first line end decides") << QByteArray("a\nb\r\nc") << false << 0.0 << 0.0 << true << false << QByteArray("a\nb\r\nc\n");
        // A file with no line end at all gets CR LF.
        QTest::newRow("no line end at all") << QByteArray("one") << false << 0.0 << 0.0 << true << false << QByteArray("one\r\n");
        // Nothing is added to an empty file, nor after a mark that stands alone (next rows).
        QTest::newRow("empty stays empty") << QByteArray() << false << 0.0 << 0.0 << true << true << QByteArray();
        QTest::newRow("mark alone, kept, stays") << mark << false << 0.0 << 0.0 << true << false << mark;
        QTest::newRow("mark alone, dropped") << mark << false << 0.0 << 0.0 << true << true << QByteArray();
        QTest::newRow("mark dropped, break added") << mark + "one" << false << 0.0 << 0.0 << true << true << QByteArray("one\r\n");
        QTest::newRow("mark kept, break added") << mark + "one" << false << 0.0 << 0.0 << true << false << mark + "one\r\n";
        // With ensureBreak off, the unended b stays unended.
        QTest::newRow("mark dropped only") << mark + "a\nb" << false << 0.0 << 0.0 << false << true << QByteArray("a\nb");
        QTest::newRow("mark inside stays") << "a" + mark + "b\n" << false << 0.0 << 0.0 << true << true << "a" + mark + "b\n";
        // removeByteOrderMark alone keeps a UTF-16 mark; wideText shows when a wide mark goes.
        QTest::newRow("UTF-16 mark stays") << QByteArray("\xFF\xFEx") << false << 0.0 << 0.0 << false << true << QByteArray("\xFF\xFEx");
        // Two of the mark's three bytes are ordinary text, so the break is added after them.
        QTest::newRow("half a mark is text") << QByteArray("\xEF\xBB") << false << 0.0 << 0.0 << true << true << QByteArray("\xEF\xBB\r\n");
        QTest::newRow("both off: bytes as they are") << mark + "a\nb" << false << 0.0 << 0.0 << false << false << mark + "a\nb";

        QTest::newRow("strip first: mark off, line 1 still counted")
            << mark + "h\r\nx\r\ny" << true << 1.0 << 0.0 << true << true << QByteArray("x\r\ny\r\n");
        QTest::newRow("strip last: kept first line loses its mark")
            << mark + "a\r\nb\r\n" << true << 0.0 << 1.0 << true << true << QByteArray("a\r\n");
        QTest::newRow("strip, mark kept: it goes with line 1")
            << mark + "h\r\nx" << true << 1.0 << 0.0 << true << false << QByteArray("x\r\n");
        QTest::newRow("strip keeps LF line ends, LF file")
            << QByteArray("a\nb") << true << 0.0 << 0.0 << true << false << QByteArray("a\nb\n");
        // The line model turns a lone CR into CR LF, unlike the plain edits above.
        QTest::newRow("strip rewrites CR line ends, CR file")
            << QByteArray("a\rb") << true << 0.0 << 0.0 << true << false << QByteArray("a\r\nb\r\n");
        QTest::newRow("strip leaves nothing: the notice")
            << mark + "a\r\n" << true << 1.0 << 0.0 << true << true << emptyNotice("f.txt");
    }
    void lineBreakAndMarkEdits()
    {
        QFETCH(QByteArray, source);
        QFETCH(bool, strip);
        QFETCH(double, first);
        QFETCH(double, last);
        QFETCH(bool, ensureBreak);
        QFETCH(bool, dropMark);
        QFETCH(QByteArray, expected);
        CopyEdits edits;
        if (strip)
            edits.lines = StripCounts{first, last};
        edits.ensureFinalLineBreak = ensureBreak;
        edits.removeByteOrderMark = dropMark;
        QTemporaryDir temp;
        const QString sourcePath = temp.filePath("f.txt");
        const QString copyPath = temp.filePath("copy");
        QVERIFY(writeFile(sourcePath, source));
        QVERIFY(writeFile(copyPath, QByteArray(100, 'x')));
        QCOMPARE(WriteEditedCopy(sourcePath, copyPath, edits, "f.txt"), QString());
        QCOMPARE(readFile(copyPath), expected);
        // The reference must give the same bytes, so the random rounds below compare against
        // behaviour these rows pin down.
        QCOMPARE(referenceEditedCopy(source, edits), expected);
    }

    // Text with a UTF-16 or UTF-32 mark is read in its code units, whatever the block size; a
    // later file's wide mark goes only when it is the first file's.
    void wideText_data()
    {
        QTest::addColumn<QByteArray>("source");
        QTest::addColumn<bool>("ensureBreak");
        QTest::addColumn<QByteArray>("firstFileMark");
        QTest::addColumn<QByteArray>("expected");
        const QByteArray none;
        const auto newRow = [](const char *name, const QByteArray &source, bool ensureBreak,
                               const QByteArray &firstFileMark, const QByteArray &expected) {
            QTest::newRow(name) << source << ensureBreak << firstFileMark << expected;
        };
        // In wide text the break is added in the file's own code units. It is of the first line
        // end's kind, or CR LF when there is none.
        newRow("16 LE ends LF: unchanged", utf16le + le16("a\nb\n"), true, none, utf16le + le16("a\nb\n"));
        newRow("16 LE ends CR LF: unchanged", utf16le + le16("a\r\n"), true, none, utf16le + le16("a\r\n"));
        newRow("16 LE no break: its own LF", utf16le + le16("a\nb"), true, none, utf16le + le16("a\nb\n"));
        newRow("16 LE no break: its own CR LF", utf16le + le16("a\r\nb"), true, none, utf16le + le16("a\r\nb\r\n"));
        newRow("16 BE no line end: CR LF", utf16be + be16("ab"), true, none, utf16be + be16("ab\r\n"));
        newRow("16 BE ends LF: unchanged", utf16be + be16("a\n"), true, none, utf16be + be16("a\n"));
        newRow("32 LE no break: its own LF", utf32le + units("a\nb", 4, false), true, none,
               utf32le + units("a\nb\n", 4, false));
        newRow("32 BE no break: its own CR", utf32be + units("a\rb", 4, true), true, none,
               utf32be + units("a\rb\r", 4, true));
        // The LE unit 0x0D0A holds a CR byte and an LF byte but is one character. The text
        // therefore has no line end and gets CR LF.
        newRow("16 LE U+0D0A is no line end", utf16le + QByteArray("\x0A\x0D", 2), true, none,
               utf16le + QByteArray("\x0A\x0D", 2) + le16("\r\n"));
        // Three bytes after a UTF-16 mark are not whole units, so the file is copied unchanged
        // with no break added.
        newRow("16 LE odd size stays", utf16le + QByteArray("a\0b", 3), true, none, utf16le + QByteArray("a\0b", 3));
        newRow("16 LE mark alone stays", utf16le, true, none, utf16le);
        // firstFileMark is the mark of the list's first file. A later file's wide mark is dropped
        // only when it equals that mark.
        newRow("same mark as the first file: dropped", utf16le + le16("x\n"), false, utf16le, le16("x\n"));
        newRow("dropped, break added", utf16le + le16("x"), true, utf16le, le16("x\r\n"));
        newRow("other mark than the first file's: kept", utf16be + be16("x"), false, utf16le, utf16be + be16("x"));
        newRow("first file without mark: kept", utf16le + le16("x"), false, none, utf16le + le16("x"));
        // utf32le starts with utf16le's bytes, yet the two marks are not equal, so the mark stays.
        newRow("32 LE mark is not 16 LE's", utf32le + units("x", 4, false), false, utf16le, utf32le + units("x", 4, false));
        newRow("UTF-8 mark goes whatever the first file's", mark + "x", false, none, QByteArray("x"));
    }
    void wideText()
    {
        QFETCH(QByteArray, source);
        QFETCH(bool, ensureBreak);
        QFETCH(QByteArray, firstFileMark);
        QFETCH(QByteArray, expected);
        CopyEdits edits;
        edits.ensureFinalLineBreak = ensureBreak;
        edits.removeByteOrderMark = true;
        edits.firstFileMark = firstFileMark;
        QTemporaryDir temp;
        const QString sourcePath = temp.filePath("f.txt");
        const QString copyPath = temp.filePath("copy");
        QVERIFY(writeFile(sourcePath, source));
        // Odd block sizes split code units and marks between reads.
        for (qsizetype block : {1, 2, 3, 5, 4096}) {
            QCOMPARE(WriteEditedCopy(sourcePath, copyPath, edits, "f.txt", block), QString());
            QCOMPARE(readFile(copyPath), expected);
        }
        QCOMPARE(referenceEditedCopy(source, edits), expected);
    }

    // Lines are not counted in code units wider than a byte: stripping them is refused with the
    // file named, and counts of 0 copy the file as it is.
    void wideTextIsNotStripped()
    {
        QTemporaryDir temp;
        const QString sourcePath = temp.filePath("wide.txt");
        const QString copyPath = temp.filePath("copy");
        const QByteArray source = utf16le + le16("head\ndata\n");
        QVERIFY(writeFile(sourcePath, source));

        // The refusal names the full source path, not the name passed for the notice.
        QCOMPARE(WriteEditedCopy(sourcePath, copyPath, StripCounts{1, 0}, "wide.txt"),
                 QStringLiteral("lines cannot be stripped off \"%1\": it is UTF-16 LE text.").arg(sourcePath));
        // Counts of 0 copy wide text byte for byte, mark included. Narrow text with counts of 0
        // still goes through the line model, as the "last line without end" row shows.
        QCOMPARE(WriteEditedCopy(sourcePath, copyPath, StripCounts{0, 0}, "wide.txt"), QString());
        QCOMPARE(readFile(copyPath), source);
    }

    // The mark and the first line end may be split across reads as well.
    void blockBoundariesDoNotMatterForLineBreakAndMark()
    {
        QTemporaryDir temp;
        const QString sourcePath = temp.filePath("f.txt");
        const QString copyPath = temp.filePath("copy");
        QRandomGenerator random(20261215);
        // The alphabet includes the UTF-8 mark's three bytes, so marks may be whole, partial,
        // split between reads or in mid-text.
        const char alphabet[] = {'a', '\r', '\n', '\xEF', '\xBB', '\xBF'};
        for (int round = 0; round < 300; ++round) {
            // Half the sources begin with a whole mark.
            QByteArray source = random.bounded(2) ? mark : QByteArray();
            const int size = random.bounded(12);
            for (int i = 0; i < size; ++i)
                source += alphabet[random.bounded(6)];
            CopyEdits edits;
            // One round in three also strips 0 to 2 lines at each end.
            if (random.bounded(3) == 0)
                edits.lines = StripCounts{double(random.bounded(3)), double(random.bounded(3))};
            edits.ensureFinalLineBreak = random.bounded(2);
            edits.removeByteOrderMark = random.bounded(2);
            QVERIFY(writeFile(sourcePath, source));
            for (qsizetype block : {1, 2, 3, 4, 4096}) {
                QCOMPARE(WriteEditedCopy(sourcePath, copyPath, edits, "f.txt", block), QString());
                if (readFile(copyPath) != referenceEditedCopy(source, edits))
                    // One arg() pass: the percent-encoded source holds "%" itself.
                    QFAIL(qPrintable(QStringLiteral("source %1, strip %2, break %3, mark %4, block %5")
                                         .arg(QString::fromLatin1(source.toPercentEncoding()),
                                              QString::number(edits.lines.has_value()),
                                              QString::number(edits.ensureFinalLineBreak),
                                              QString::number(edits.removeByteOrderMark), QString::number(block))));
            }
        }
    }

    // A full disk, made with a file size limit, is reported whichever way the bytes go.
    void fullDiskIsReported_data()
    {
        QTest::addColumn<bool>("strip");
        QTest::addColumn<bool>("ensureBreak");
        // Each row takes a different way of writing the bytes, as its name says, and all must
        // report the full disk.
        QTest::newRow("line model") << true << false;
        QTest::newRow("bytes as they are, through the kernel") << false << false;
        QTest::newRow("bytes as they are, break watched first") << false << true;
    }
    void fullDiskIsReported()
    {
        QFETCH(bool, strip);
        QFETCH(bool, ensureBreak);
        QTemporaryDir temp;
        const QString sourcePath = temp.filePath("f.txt");
        const QString copyPath = temp.filePath("copy");
        QByteArray source;
        // 16-byte lines up to 256 KiB make 16384 lines. A mark goes in front and an unended "end"
        // after them.
        while (source.size() < (256 << 10))
            source += "a line of text\r\n";
        QVERIFY(writeFile(sourcePath, mark + source + "end"));
        CopyEdits edits;
        if (strip)
            edits.lines = StripCounts{1, 1};
        edits.ensureFinalLineBreak = ensureBreak;
        edits.removeByteOrderMark = true;

        QString failure;
        {
            // Limits file size to 64 KiB while limit is in scope, so the 256 KiB copy must hit the
            // limit. The enclosing block lifts the limit before the checks.
            const FileSizeLimit limit(64 << 10);
            failure = WriteEditedCopy(sourcePath, copyPath, edits, "f.txt", 4096);
        }

        // The message must name the copy and carry the system's error text for a file over the
        // size limit.
        QVERIFY2(failure.contains(copyPath) && failure.contains("File too large"), qPrintable(failure));
    }

    void stripCounts_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("isNumber");
        QTest::addColumn<double>("count");
        // Blanks are trimmed and a fraction is kept. A negative number is accepted but strips
        // nothing; letters or empty text are no number.
        QTest::newRow("blanks around") << " 3 " << true << 3.0;
        QTest::newRow("fraction") << "2.5" << true << 2.5;
        QTest::newRow("negative strips nothing") << "-4" << true << 0.0;
        QTest::newRow("letters") << "abc" << false << 0.0;
        QTest::newRow("empty") << "" << false << 0.0;
    }
    void stripCounts()
    {
        QFETCH(QString, text);
        QFETCH(bool, isNumber);
        QFETCH(double, count);
        const std::optional<double> parsed = ParseStripCount(text);
        QCOMPARE(parsed.has_value(), isNumber);
        if (isNumber)
            QCOMPARE(*parsed, count);
    }

    void copiesOfTheListWithSkipFirstFile()
    {
        ScriptedPlatform platform;
        QTemporaryDir temp;
        ListWindowDouble window;
        FileList &list = window.fileList();
        list.StartNewList(ListType::Text);
        QVERIFY(writeFile(temp.filePath("a.txt"), "a1\r\na2\r\na3"));
        QVERIFY(writeFile(temp.filePath("b.txt"), "b1\rb2\rb3\r"));
        for (const char *name : {"a.txt", "b.txt", "a.txt"})
            list.AppendListItem(temp.filePath(name));

        JoinPlan plan;
        // The copies go into qly.tmp.files inside this folder.
        plan.folder = OwnedFolder::at(temp.path());
        QString failure = "not run";

        // As the checks below show, rows 2 and 3 lose one line at each end, and row 1 is spared.
        plan = makeCopies(window, plan, editingOptions("1", "1", true), &failure);

        QCOMPARE(failure, QString());
        const QString folder = temp.path() + "/qly.tmp.files/";
        // Copies are numbered by row in five digits with .qly, so a.txt, listed twice, gets two
        // copies.
        QCOMPARE(plan.sources, (QStringList{folder + "00001.qly", folder + "00002.qly", folder + "00003.qly"}));
        QVERIFY(plan.madeCopies);
        // The spared row 1 still gets its missing final CR LF.
        QCOMPARE(readFile(plan.sources[0]), QByteArray("a1\r\na2\r\na3\r\n"));
        // b.txt's lone CRs make three lines. b2 remains, now ending in CR LF.
        QCOMPARE(readFile(plan.sources[1]), QByteArray("b2\r\n"));
        QCOMPARE(readFile(plan.sources[2]), QByteArray("a2\r\n"));
    }

    // Row 1 keeps its mark, later rows and the insert file lose theirs; the insert file gets a
    // copy only for these two options, never for the strips.
    void copiesOfTheListWithLineBreakAndMarkOptions_data()
    {
        QTest::addColumn<EditingOptions>("options");
        QTest::addColumn<QByteArrayList>("expectedCopies");
        QTest::addColumn<QByteArray>("expectedInsert");

        // "sep.txt" is only a name here. The test slot puts in the real path, since the temporary
        // folder exists only there.
        EditingOptions both = editingOptions({}, {}, false, "sep.txt");
        both.ensureFinalLineBreak = true;
        both.removeByteOrderMarks = true;
        // Row 1 keeps its mark and gains LF, its first end. b loses its mark. c keeps its lone CRs
        // and gains CR. The insert file loses its mark and gains CR LF.
        QTest::newRow("both options") << both << QByteArrayList{mark + "a1\na2\n", "b1\r\n", "c1\rc2\r"}
                                      << QByteArray("--\r\n");
        EditingOptions bothWithStrips = both;
        bothWithStrips.stripFirstLines = true;
        bothWithStrips.stripFirstLinesValue = "1";
        bothWithStrips.skipFirstFile = true;
        // One first line is stripped from rows 2 and 3. b's only line goes, leaving the notice
        // naming b.txt, and c keeps c2 with CR LF.
        QTest::newRow("both with strips, first file spared")
            << bothWithStrips << QByteArrayList{mark + "a1\na2\n", emptyNotice("b.txt"), "c2\r\n"}
            << QByteArray("--\r\n");
        EditingOptions stripsOnly = editingOptions("0", {}, false, "sep.txt");
        // "0" strips nothing but still runs the line model: row 1 gains LF, the marks stay, and
        // c's CRs become CR LF. No insert copy is made.
        QTest::newRow("strips only: insert file as it is")
            << stripsOnly << QByteArrayList{mark + "a1\na2\n", mark + "b1\r\n", "c1\r\nc2\r\n"} << QByteArray();
    }
    void copiesOfTheListWithLineBreakAndMarkOptions()
    {
        QFETCH(EditingOptions, options);
        QFETCH(QByteArrayList, expectedCopies);
        QFETCH(QByteArray, expectedInsert);
        ScriptedPlatform platform;
        QTemporaryDir temp;
        ListWindowDouble window;
        FileList &list = window.fileList();
        list.StartNewList(ListType::Text);
        const QList<QPair<const char *, QByteArray>> files{
            {"a.txt", mark + "a1\na2"}, {"b.txt", mark + "b1\r\n"}, {"c.txt", "c1\rc2"}};
        for (const auto &[name, bytes] : files) {
            QVERIFY(writeFile(temp.filePath(name), bytes));
            list.AppendListItem(temp.filePath(name));
        }
        QVERIFY(writeFile(temp.filePath("sep.txt"), mark + "--"));
        // Replaces the name in the row's options with the file's real path.
        options.insertBetweenFilesValue = temp.filePath("sep.txt");

        JoinPlan plan;
        plan.folder = OwnedFolder::at(temp.path());
        plan.insertFile = options.insertBetweenFilesValue;
        QString failure = "not run";

        plan = makeCopies(window, plan, options, &failure);

        QCOMPARE(failure, QString());
        QCOMPARE(plan.sources.size(), 3);
        for (int row = 1; row <= 3; ++row)
            QCOMPARE(readFile(plan.sources[row - 1]), expectedCopies[row - 1]);
        // A null expectedInsert means the plan must keep the original insert file.
        if (expectedInsert.isNull()) {
            QCOMPARE(plan.insertFile, std::optional<QString>(temp.filePath("sep.txt")));
        } else {
            QCOMPARE(plan.insertFile, std::optional<QString>(plan.insertCopyPath()));
            QCOMPARE(readFile(plan.insertCopyPath()), expectedInsert);
        }
        // The insert file itself is left unchanged in every row.
        QCOMPARE(readFile(temp.filePath("sep.txt")), mark + "--");
    }

    // UTF-16 files that end in a line break come through whole but for a later file's mark, which
    // goes only when it is the first file's.
    void copiesOfWideFiles()
    {
        ScriptedPlatform platform;
        QTemporaryDir temp;
        ListWindowDouble window;
        FileList &list = window.fileList();
        list.StartNewList(ListType::Text);
        const QList<QPair<const char *, QByteArray>> files{{"a.txt", utf16le + le16("a1\r\na2\r\n")},
                                                           {"b.txt", utf16le + le16("b1\n")},
                                                           {"c.txt", utf16be + be16("c1")}};
        for (const auto &[name, bytes] : files) {
            QVERIFY(writeFile(temp.filePath(name), bytes));
            list.AppendListItem(temp.filePath(name));
        }
        EditingOptions options = editingOptions({}, {}, false);
        options.ensureFinalLineBreak = true;
        options.removeByteOrderMarks = true;
        JoinPlan plan;
        plan.folder = OwnedFolder::at(temp.path());
        QString failure = "not run";

        plan = makeCopies(window, plan, options, &failure);

        QCOMPARE(failure, QString());
        // Row 1 is unchanged: its mark stays and it already ends in a break.
        QCOMPARE(readFile(plan.sources[0]), files[0].second);
        // Row 2 has the same UTF-16 LE mark as row 1, so its mark is dropped.
        QCOMPARE(readFile(plan.sources[1]), le16("b1\n"));
        // Row 3 has a different mark, which is kept, and gains CR LF in big-endian units.
        QCOMPARE(readFile(plan.sources[2]), utf16be + be16("c1\r\n"));
    }

    // The options are read afresh for every row, then once more for the insert file.
    void readsTheOptionsBeforeEveryRow()
    {
        ScriptedPlatform platform;
        QTemporaryDir temp;
        ListWindowDouble window;
        FileList &list = window.fileList();
        listThreeFiles(list, temp, "l1\r\nl2\r\nl3\r\n");
        QVERIFY(writeFile(temp.filePath("sep.txt"), "--"));
        int reads = 0;
        // Read r strips r - 1 lines; only the fourth asks for a final line break.
        const EditingOptionsSource readOptions = [&] {
            ++reads;
            EditingOptions options = editingOptions(QString::number(reads - 1), {}, false, temp.filePath("sep.txt"));
            options.ensureFinalLineBreak = reads == 4;
            return options;
        };
        JoinPlan plan;
        plan.folder = OwnedFolder::at(temp.path());
        plan.insertFile = temp.filePath("sep.txt");
        QString failure = "not run";
        AllCopies progress;

        plan = MakeEditedCopies(list, plan, readOptions, progress, &failure);

        QCOMPARE(failure, QString());
        // Three rows plus the insert file make exactly four reads.
        QCOMPARE(reads, 4);
        QCOMPARE(plan.sources.size(), 3);
        // Row r strips r − 1 lines from the top.
        QCOMPARE(readFile(plan.sources[0]), QByteArray("l1\r\nl2\r\nl3\r\n"));
        QCOMPARE(readFile(plan.sources[1]), QByteArray("l2\r\nl3\r\n"));
        QCOMPARE(readFile(plan.sources[2]), QByteArray("l3\r\n"));
        QCOMPARE(plan.insertFile, std::optional<QString>(plan.insertCopyPath()));
        // The fourth read's break reaches the insert file. Its strip count of 3 does not, since
        // strips are never applied to the insert file.
        QCOMPARE(readFile(plan.insertCopyPath()), QByteArray("--\r\n"));
    }

    void failureStopsAndRemovesTheCopies_data()
    {
        QTest::addColumn<QString>("firstCount");
        QTest::addColumn<bool>("secondFileMissing");
        QTest::addColumn<QString>("failure");
        QTest::newRow("count not a number") << "abc" << false << "Strip off first lines: \"abc\" is not a number";
        // The %1 is filled with b.txt's path.
        QTest::newRow("file vanished") << "1" << true << "\"%1\" cannot be read: No such file or directory";
    }
    void failureStopsAndRemovesTheCopies()
    {
        QFETCH(QString, firstCount);
        QFETCH(bool, secondFileMissing);
        QFETCH(QString, failure);
        ScriptedPlatform platform;
        QTemporaryDir temp;
        ListWindowDouble window;
        FileList &list = window.fileList();
        listThreeFiles(list, temp, "x\r\ny\r\n");
        if (secondFileMissing)
            QFile::remove(temp.filePath("b.txt"));
        // Row 1 is spared, so a bad count only shows at row 2, after a copy has been made.

        JoinPlan plan;
        plan.folder = OwnedFolder::at(temp.path());
        QString failed;
        plan = makeCopies(window, plan, editingOptions(firstCount, QString(), true), &failed);

        // Both failures are at row 2 and name b.txt.
        QCOMPARE(failed, failure.arg(temp.filePath("b.txt")));
        // On failure the plan has no sources, and the copies folder is gone, row 1's copy
        // included.
        QVERIFY(plan.sources.isEmpty());
        QVERIFY(!QFileInfo::exists(temp.path() + "/qly.tmp.files"));
    }

    // Two long files in a row are copied at once, on two threads: the copies are those made one
    // after the other, and of two failures the first row's is told.
    void longFilesAreCopiedTwoAtATime_data()
    {
        QTest::addColumn<qint64>("firstSize");
        QTest::addColumn<QStringList>("missing");
        QTest::addColumn<QString>("failure");
        const qint64 mebibyte = qint64(1) << 20;
        QTest::newRow("each at the size") << mebibyte << QStringList() << QString();
        QTest::newRow("first one byte under") << mebibyte - 1 << QStringList() << QString();
        QTest::newRow("second of a pair missing") << mebibyte << QStringList{"b.txt"} << "b.txt";
        QTest::newRow("both of a pair missing") << mebibyte << QStringList{"a.txt", "b.txt"} << "a.txt";
    }
    void longFilesAreCopiedTwoAtATime()
    {
        QFETCH(qint64, firstSize);
        QFETCH(QStringList, missing);
        QFETCH(QString, failure);
        ScriptedPlatform platform;
        QTemporaryDir temp;
        ListWindowDouble window;
        FileList &list = window.fileList();
        list.StartNewList(ListType::Text);
        QList<qint64> sizes;
        QList<QByteArray> contents;
        for (const char *name : {"a.txt", "b.txt", "c.txt"}) {
            // a.txt takes the row's size; b.txt and c.txt are exactly 1 MiB.
            const qint64 size = sizes.isEmpty() ? firstSize : qint64(1) << 20;
            QByteArray bytes;
            for (int line = 0; bytes.size() < size; ++line)
                bytes += name + QByteArray::number(line) + "\r\n";
            // Cut to the exact size, so a file may end in mid-line.
            bytes.truncate(size);
            QVERIFY(writeFile(temp.filePath(name), bytes));
            list.AppendListItem(temp.filePath(name));
            // sizes, passed to MakeEditedCopies in list order, are the written sizes, even for
            // files removed below.
            sizes << size;
            contents << bytes;
        }
        for (const QString &name : missing)
            QVERIFY(QFile::remove(temp.filePath(name)));

        JoinPlan plan;
        plan.folder = OwnedFolder::at(temp.path());
        QString failed;
        AllCopies progress;
        const EditingOptions options = editingOptions("1", QString(), false);
        // The last argument gives each row's size in list order.
        plan = MakeEditedCopies(list, std::move(plan), [options] { return options; }, progress, &failed, sizes);

        if (!failure.isEmpty()) {
            // With both a.txt and b.txt gone, a.txt's failure is the one told, since it is the
            // earlier row's.
            QCOMPARE(failed, QStringLiteral("\"%1\" cannot be read: No such file or directory").arg(temp.filePath(failure)));
            QVERIFY(plan.sources.isEmpty());
            QVERIFY(!QFileInfo::exists(temp.path() + "/qly.tmp.files"));
            return;
        }
        QCOMPARE(failed, QString());
        QCOMPARE(plan.sources.size(), 3);
        // Each copy must equal the one written alone with one first line stripped, whether or not
        // it was made alongside another.
        for (int row = 0; row < 3; ++row)
            QCOMPARE(readFile(plan.sources[row]), referenceCopy(contents[row], 1, 0));
    }
};

QTEST_MAIN(EditedCopiesTest)
#include "edited_copies_test.moc"
