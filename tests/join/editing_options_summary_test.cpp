/*
 * Checks, row by row, the one-line summary that EditingOptionsSummary builds from a set of editing
 * options and a list type. summary_data supplies each options value, list type and expected text,
 * and summary compares the produced text with it; an empty expected string means no clause
 * applies. The rows fix the wording rules: line and file nouns for TEXT lists, sentence and
 * document nouns for WORD lists, a singular noun only for a count of 1, and clauses joined by
 * semicolons with only the first one capitalised. Options that do not act on the given list type
 * are left out.
 */
#include "join/editing_options_summary.h"
#include "join_test_files.h"

#include <QtTest>

namespace {

// Turns on every option at once, so the two everything rows fix the order in which all clauses of
// each list type appear.
EditingOptions everything()
{
    EditingOptions options = editingOptions("2", "1", true, "/in/sep.txt");
    options.ensureFinalLineBreak = true;
    options.removeByteOrderMarks = true;
    options.pageBreakBetweenFiles = true;
    options.keepPageLayout = true;
    options.bookmarkEachDocument = true;
    options.contentsPage = true;
    options.oddPageStart = true;
    options.restartNumbering = true;
    return options;
}

} // namespace

class EditingOptionsSummaryTest : public QObject {
    Q_OBJECT
private slots:
    void summary_data()
    {
        QTest::addColumn<EditingOptions>("options");
        QTest::addColumn<ListType>("listType");
        QTest::addColumn<QString>("expected");

        // Counts, a separator path and skipFirstFile are filled in while no option that uses them
        // is on, so the summary must stay empty.
        EditingOptions values;
        values.stripFirstLinesValue = "10";
        values.insertBetweenFilesValue = "/in/sep.txt";
        values.skipFirstFile = true;
        QTest::newRow("values without their options") << values << ListType::Text << QString();
        QTest::newRow("nothing on, WORD") << EditingOptions() << ListType::Word << QString();

        QTest::newRow("first line, first file too")
            << editingOptions("1", {}, false) << ListType::Text << "Strip the first 1 line of every file";
        // The padded count is shown as 1, so surrounding spaces are dropped before the count is
        // shown, and its noun stays singular.
        QTest::newRow("first line except the first file")
            << editingOptions(" 1 ", {}, true) << ListType::Text << "Strip the first 1 line of every file except the first";
        QTest::newRow("last lines")
            << editingOptions({}, "3", false) << ListType::Text << "Strip the last 3 lines of every file";
        QTest::newRow("both ends")
            << editingOptions("2", "1", true) << ListType::Text
            << "Strip the first 2 lines and the last 1 line of every file except the first";
        QTest::newRow("both ends of documents")
            << editingOptions("1", "2", false) << ListType::Word
            << "Strip the first 1 sentence and the last 2 sentences of every document";
        // A count that is not a number is shown exactly as typed, and since it is not 1 the noun
        // is plural.
        QTest::newRow("a count that is no number, as typed")
            << editingOptions("ten", {}, false) << ListType::Text << "Strip the first ten lines of every file";

        // Only the file name of the separator path appears, after the strip clause and joined to
        // it by a semicolon.
        QTest::newRow("strip and insert")
            << editingOptions("1", {}, true, "/in/sep.txt") << ListType::Text
            << "Strip the first 1 line of every file except the first; insert sep.txt between files";
        QTest::newRow("insert alone, WORD")
            << editingOptions({}, {}, false, "/in/cover page.docx") << ListType::Word << "Insert cover page.docx between documents";
        // A path made of only a space counts as no file chosen.
        QTest::newRow("insert with no file chosen")
            << editingOptions({}, {}, false, " ") << ListType::Text << "Insert a file not yet chosen between files";

        EditingOptions lineBreaks;
        lineBreaks.ensureFinalLineBreak = true;
        QTest::newRow("final line breaks")
            << lineBreaks << ListType::Text << "Add a line break to files that do not end with one";
        // Each option built above is also tried with the list type it does not act on, which must
        // give an empty summary.
        QTest::newRow("final line breaks do not act on WORD") << lineBreaks << ListType::Word << QString();
        EditingOptions marks;
        marks.removeByteOrderMarks = true;
        QTest::newRow("byte-order marks")
            << marks << ListType::Text << "Remove byte-order marks after the first file";
        QTest::newRow("byte-order marks do not act on WORD") << marks << ListType::Word << QString();
        EditingOptions pages;
        pages.pageBreakBetweenFiles = true;
        QTest::newRow("new pages") << pages << ListType::Word << "Start each document on a new page";
        QTest::newRow("new pages do not act on TEXT") << pages << ListType::Text << QString();
        EditingOptions layout;
        layout.keepPageLayout = true;
        layout.oddPageStart = true;
        layout.restartNumbering = true;
        QTest::newRow("page layout, odd pages, numbering")
            << layout << ListType::Word
            << "Keep each document's page layout; start each document on an odd page; restart heading and list "
               "numbering in each document";
        EditingOptions marked;
        marked.bookmarkEachDocument = true;
        marked.contentsPage = true;
        QTest::newRow("bookmarks and contents")
            << marked << ListType::Word << "Set a bookmark where each document begins; start with a contents page";
        QTest::newRow("document marks do not act on TEXT") << marked << ListType::Text << QString();

        QTest::newRow("everything, TEXT")
            << everything() << ListType::Text
            << "Strip the first 2 lines and the last 1 line of every file except the first; insert sep.txt between "
               "files; add a line break to files that do not end with one; remove byte-order marks after the first file";
        QTest::newRow("everything, WORD")
            << everything() << ListType::Word
            << "Strip the first 2 sentences and the last 1 sentence of every document except the first; insert "
               "sep.txt between documents; start each document on a new page; keep each document's page layout; set "
               "a bookmark where each document begins; start with a contents page; start each document on an odd "
               "page; restart heading and list numbering in each document";
    }

    void summary()
    {
        QFETCH(EditingOptions, options);
        QFETCH(ListType, listType);
        QFETCH(QString, expected);
        // The whole text must match, so wording, clause order and punctuation all count.
        QCOMPARE(EditingOptionsSummary(options, listType), expected);
    }
};

// Runs the test without a GUI application; the moc include below is needed because the Q_OBJECT
// class is declared in this source file.
QTEST_GUILESS_MAIN(EditingOptionsSummaryTest)
#include "editing_options_summary_test.moc"
