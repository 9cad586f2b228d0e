/*
 * Tests the clipboard side of a list: the exact text of a one-row entry and of the whole list, how
 * entry text is parsed back into paths, and what CopyListItems, PasteListItem and
 * CopyListToClipboard do to the list, the scripted clipboard and the recorded messages. Every test
 * starts from the three-row text list that init builds out of 1 KB files in a fresh temporary
 * folder. ScriptedPlatform holds the clipboard text and records message boxes instead of showing
 * them. rows() counts from 0, while cell() and the positions handed to CopyListItems count from 1.
 */
#include "persistence/clipboard_format.h"
#include "persistence/list_file_format.h"
#include "persistence/clipboard_transfer.h"
#include "list_window_double.h"
#include "scripted_platform.h"
#include "test_files.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Cells go in column order: name, size, date, path.
ListRow makeRow(const QString &name, const QString &size, const QString &date, const QString &path)
{
    return ListRow{{name, size, date, path}};
}


} // namespace

class ClipboardTransferTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();

    void entryAndListTextAreExact();
    void entryPath_data();
    void entryPath();

    void cutAndPasteMovesRowToBottom();
    void copyAndPasteAddsADuplicate();
    void pasteRejectsInvalidEntry_data();
    void pasteRejectsInvalidEntry();
    void onlyRowsThatPasteBackAreCopied_data();
    void onlyRowsThatPasteBackAreCopied();
    void pasteIntoFullListSaysSo_data();
    void pasteIntoFullListSaysSo();
    void nothingToCopyLeavesClipboard();
    void copyListPutsTheListText();

private:
    // Absolute path of a file in this test's own temporary folder.
    QString fileIn(const QString &name) const { return m_dir->filePath(name); }
    // The list lives in the window double, so it is gone once cleanup resets the window.
    FileList &list() { return m_window->fileList(); }

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<ScriptedPlatform> m_platform;
    std::unique_ptr<ListWindowDouble> m_window;
};

void ClipboardTransferTest::init()
{
    // A new temporary folder per test, so files written by one test never reach the next.
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_platform = std::make_unique<ScriptedPlatform>();
    m_window = std::make_unique<ListWindowDouble>();
    list().StartNewList(ListType::Text);
    for (const QString &name : {QStringLiteral("a.txt"), QStringLiteral("b.txt"), QStringLiteral("c.txt")}) {
        // Each file holds 1024 bytes, so each row shows "1 KB" and the three rows add up to 3 KB.
        writeFileOrFail(fileIn(name), QByteArray(1024, 'x'));
        QVERIFY(list().AppendListItem(fileIn(name)));
    }
    // Refreshes the count and size texts that countText and sizeText report.
    list().UpdateListInfo();
}

void ClipboardTransferTest::cleanup()
{
    // Torn down in the reverse order of init: the window goes first, before the platform and the
    // folder its rows name.
    m_window.reset();
    m_platform.reset();
    m_dir.reset();
}

// An entry is "QLY:" followed by the four cells joined with '|'. The list text quotes every cell,
// doubles any inner quote, separates cells with commas and ends each row with CRLF, so an empty
// date becomes "".
void ClipboardTransferTest::entryAndListTextAreExact()
{
    const ListRow first = makeRow(QStringLiteral("a.txt"), QStringLiteral("1,028 KB"),
                                  QStringLiteral("1/2/2004 10:11:12"), QStringLiteral("/docs/a.txt"));
    const ListRow second = makeRow(QStringLiteral("\"q\"x.log"), QStringLiteral("1 KB"), QString(),
                                   QStringLiteral("/docs/\"q\"x.log"));
    QCOMPARE(clipboardEntry(first), QStringLiteral("QLY:a.txt|1,028 KB|1/2/2004 10:11:12|/docs/a.txt"));
    QCOMPARE(listClipboardText({first, second}),
             QStringLiteral("\"a.txt\",\"1,028 KB\",\"1/2/2004 10:11:12\",\"/docs/a.txt\"\r\n"
                            "\"\"\"q\"\"x.log\",\"1 KB\",\"\",\"/docs/\"\"q\"\"x.log\"\r\n"));
}

// The "QLY:" prefix is case-sensitive. An entry needs at least four '|' fields, the path is the
// fourth, and any later fields are ignored. In "longest row" the text after the prefix is "|||"
// plus 1 + (ListRowLineLimit - 4) characters, which is exactly ListRowLineLimit. The extra 'x' in
// the next case goes one past it.
void ClipboardTransferTest::entryPath_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<QString>("path");
    QTest::newRow("entry") << "QLY:a.txt|1 KB||/d/a.txt" << true << "/d/a.txt";
    QTest::newRow("extra fields") << "QLY:a|b|c|/d/a.txt|more" << true << "/d/a.txt";
    QTest::newRow("empty path field") << "QLY:a|b|c|" << true << "";
    QTest::newRow("lower-case prefix") << "qly:a.txt|1 KB||/d/a.txt" << false << "";
    QTest::newRow("plain path") << "/d/a.txt" << false << "";
    QTest::newRow("empty") << "" << false << "";
    QTest::newRow("three fields") << "QLY:a.txt|1 KB|/d/a.txt" << false << "";
    const QString longestPath = "/" + QString(ListRowLineLimit - 4, QLatin1Char('x'));
    QTest::newRow("longest row") << "QLY:|||" + longestPath << true << longestPath;
    QTest::newRow("longer than a row") << "QLY:|||x" + longestPath << false << "";
}

void ClipboardTransferTest::entryPath()
{
    QFETCH(QString, text);
    QFETCH(bool, valid);
    QFETCH(QString, path);
    // A text of one line is one entry.
    const std::optional<QStringList> found = clipboardEntryPaths(text, FileList::MaxRows);
    QCOMPARE(found.has_value(), valid);
    if (valid)
        QCOMPARE(*found, QStringList{path});
}

void ClipboardTransferTest::cutAndPasteMovesRowToBottom()
{
    const ListRow cutRow = list().rows().at(1);
    // Position 2 is rows().at(1), b.txt. Cutting removes it at once, so the count text already
    // reads 2.
    CopyListItems(*m_window, {2}, true);
    QCOMPARE(m_platform->clipboard, clipboardEntry(cutRow));
    QCOMPARE(list().countText(), QStringLiteral("2"));

    // The pasted row is read afresh from disk, not taken from the entry.
    writeFileOrFail(fileIn(QStringLiteral("b.txt")), QByteArray(5 * 1024, 'x'));
    // Row 1 is selected, yet the pasted row still goes to the end of the list.
    m_window->selectRow(1);
    PasteListItem(*m_window);

    QCOMPARE(list().count(), 3);
    QCOMPARE(list().cell(1, FileList::FilepathCell), fileIn(QStringLiteral("a.txt")));
    QCOMPARE(list().cell(2, FileList::FilepathCell), fileIn(QStringLiteral("c.txt")));
    QCOMPARE(list().cell(3, FileList::FilenameCell), QStringLiteral("b.txt"));
    QCOMPARE(list().cell(3, FileList::FilesizeCell), QStringLiteral("5 KB"));
    QCOMPARE(list().cell(3, FileList::FilepathCell), cutRow.path());
    QCOMPARE(m_window->selectedPosition(), 3);
    QCOMPARE(list().countText(), QStringLiteral("3"));
    // 1 KB + 1 KB + the rewritten 5 KB of b.txt gives 7 KB.
    QCOMPARE(list().sizeText(), QStringLiteral("7 KB"));
    QVERIFY(m_platform->messages.isEmpty());
}

void ClipboardTransferTest::copyAndPasteAddsADuplicate()
{
    // A copy keeps the row in place. Each paste of the same entry appends an equal row, so two
    // pastes turn three rows into five.
    CopyListItems(*m_window, {1}, false);
    QCOMPARE(list().count(), 3);
    PasteListItem(*m_window);
    PasteListItem(*m_window);
    QCOMPARE(list().count(), 5);
    QCOMPARE(list().rows().at(3), list().rows().at(0));
    QCOMPARE(list().rows().at(4), list().rows().at(0));
}

void ClipboardTransferTest::pasteRejectsInvalidEntry_data()
{
    QTest::addColumn<QString>("text");
    const QString entry = QStringLiteral("QLY:a.txt|1 KB||/d/a.txt");
    QTest::newRow("lower-case prefix") << QStringLiteral("qly:a.txt|1 KB||/d/a.txt");
    // Longer than any row of ours: never handed to the list and its view.
    QTest::newRow("16 MB path") << entry + QString(16 << 20, QLatin1Char('x'));
    // The first entry is valid, but the second runs ListRowLineLimit characters past its prefix,
    // and that one entry refuses the whole paste.
    QTest::newRow("a long second entry") << entry + QStringLiteral("\r\n") + entry + QString(ListRowLineLimit, QLatin1Char('x'));
}

void ClipboardTransferTest::pasteRejectsInvalidEntry()
{
    QFETCH(QString, text);
    const QList<ListRow> rows = list().rows();
    m_platform->clipboard = text;
    PasteListItem(*m_window);
    QCOMPARE(m_platform->messages.size(), 1);
    QCOMPARE(m_platform->messages.at(0).text, QStringLiteral("Invalid Clipboard Entry."));
    QCOMPARE(m_platform->messages.at(0).icon, MessageIcon::Exclamation);
    QCOMPARE(m_platform->messages.at(0).buttons, MessageButtons::Ok);
    // A refused paste leaves every row as it was, not just the count.
    QCOMPARE(list().rows(), rows);
}

// '|' splits the fields of an entry and CR/LF split entries from each other, so a path holding any
// of them would not paste back as one row.
void ClipboardTransferTest::onlyRowsThatPasteBackAreCopied_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("copied");
    QTest::newRow("plain") << "/d/a.txt" << true;
    QTest::newRow("bar") << "/d/a|b.txt" << false;
    QTest::newRow("CR") << "/d/a\rb.txt" << false;
    QTest::newRow("LF") << "/d/a\nb.txt" << false;
}

void ClipboardTransferTest::onlyRowsThatPasteBackAreCopied()
{
    QFETCH(QString, path);
    QFETCH(bool, copied);
    // Copying and cutting are checked alike: a refused cut must keep its row as well as the
    // clipboard.
    for (const bool cut : {false, true}) {
        list().StartNewList(ListType::Text);
        QVERIFY(list().AppendListItem(path));
        m_platform->clipboard = QStringLiteral("kept");
        m_platform->messages.clear();
        CopyListItems(*m_window, {1}, cut);
        if (!copied) {
            QCOMPARE(m_platform->messages.size(), 1);
            QCOMPARE(m_platform->messages.at(0).text,
                     QStringLiteral("Unable to copy; a clipboard entry cannot hold this path:\r") + path);
            QCOMPARE(m_platform->clipboard, QStringLiteral("kept"));
            QCOMPARE(list().count(), 1);
            continue;
        }
        // Only an accepted cut removes the row. Pasting it back then makes it the last row, with
        // the same path.
        QCOMPARE(list().count(), cut ? 0 : 1);
        PasteListItem(*m_window);
        QVERIFY(m_platform->messages.isEmpty());
        QCOMPARE(list().cell(list().count(), FileList::FilepathCell), path);
    }
}

void ClipboardTransferTest::pasteIntoFullListSaysSo_data()
{
    QTest::addColumn<int>("rowsBefore");
    QTest::addColumn<int>("entries");
    QTest::newRow("into a full list") << FileList::MaxRows << 1;
    // Two ways to reach the limit: one entry into a full list, or 1000 more entries than a list
    // can hold into an empty one.
    QTest::newRow("more entries than a list holds") << 0 << FileList::MaxRows + 1000;
}

void ClipboardTransferTest::pasteIntoFullListSaysSo()
{
    QFETCH(int, rowsBefore);
    QFETCH(int, entries);
    CopyListItems(*m_window, {1}, false);
    // Repeats the copied entry `entries` times, one per CRLF-separated line.
    m_platform->clipboard = QStringList(entries, m_platform->clipboard).join(QStringLiteral("\r\n"));
    // rowsBefore default-constructed rows stand in for a filled list.
    list().setRows(QList<ListRow>(rowsBefore));
    PasteListItem(*m_window);
    // Pasting stops at MaxRows and reports the full list with exactly one message.
    QCOMPARE(list().count(), FileList::MaxRows);
    QCOMPARE(m_platform->messages.size(), 1);
    QCOMPARE(m_platform->messages.at(0).text, QStringLiteral("The list is full: it holds at most 32,767 files."));
}

void ClipboardTransferTest::nothingToCopyLeavesClipboard()
{
    m_platform->clipboard = QStringLiteral("kept");
    // With position 0 nothing is cut, and the clipboard is not touched.
    CopyListItems(*m_window, {0}, true); // no selected row
    QCOMPARE(list().count(), 3);
    list().ClearList();
    // Copying an empty list also leaves the earlier clipboard text in place.
    CopyListToClipboard(*m_window);
    QCOMPARE(m_platform->clipboard, QStringLiteral("kept"));
}

void ClipboardTransferTest::copyListPutsTheListText()
{
    CopyListToClipboard(*m_window);
    QCOMPARE(m_platform->clipboard, listClipboardText(list().rows()));
    // One CRLF per row of the three-row list.
    QCOMPARE(m_platform->clipboard.count(QStringLiteral("\r\n")), 3);
}

// QTEST_MAIN supplies main() and runs init before and cleanup after each private slot.
QTEST_MAIN(ClipboardTransferTest)
#include "clipboard_transfer_test.moc"
