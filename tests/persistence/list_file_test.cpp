/*
 * Tests the list file format and saving and opening lists through the main window. The first group
 * calls the format functions directly: a file is a header line, a type line such as <TEXT> or
 * <WORD>, then one '|'-separated row per line, and reading reports a Status together with rows,
 * rowsInFile and the number of any over-long line. The second group drives SaveListFile,
 * OpenListFile and LoadListFile on a MainWindow whose ScriptedPlatform takes dialog answers from
 * queues, records dialogs and messages, and cancels when a queue is empty. A few tests use the
 * real QtPlatform, with a ModalDriver that answers Qt's modal widgets.
 */
#include "app/main_window.h"
#include "persistence/list_file.h"
#include "persistence/list_file_format.h"
#include "file_size_limit.h"
#include "modal_driver.h"
#include "scripted_platform.h"
#include "temporary_settings.h"
#include "test_files.h"
#include "settings/settings_file.h"
#include "platform/qt_platform.h"

#include <QAbstractButton>
#include <QBuffer>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTableView>
#include <QtTest>

#include <cstring>

#include <sys/stat.h>

using Status = ListFileContents::Status;

namespace {

// Cells go in column order: name, size, date, path.
ListRow makeRow(const QString &name, const QString &size, const QString &date, const QString &path)
{
    return ListRow{{name, size, date, path}};
}

// A text list file of count rows whose paths are /d/r0.txt, /d/r1.txt and so on, so row i (from 0)
// names /d/r<i>.txt. With 32,767 rows kept, the last one is /d/r32766.txt.
QByteArray listOfRows(int count)
{
    QByteArray bytes = "QLY List v1.0\r\n<TEXT>\r\n";
    for (int i = 0; i < count; ++i)
        bytes += "r.txt|1 KB||/d/r" + QByteArray::number(i) + ".txt\r\n";
    return bytes;
}

} // namespace

class ListFileTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();

    // The text format.
    void writerIsByteExact();
    void readerGivesBackWhatTheWriterWrote();
    void readerLeniency_data();
    void readerLeniency();
    void longLineIsFoundWhereverItStands_data();
    void longLineIsFoundWhereverItStands();
    void unstorableCells();
    void changedEightBitRowsReadBackAsWritten();
    void headerIsCheckedBeforeTheRest();

    // Saving and opening through the main window.
    void savedListOpensAgainAsItWas();
    void dialogsAreSetUpAndCancelChangesNothing();
    void dialogsRememberTheirFolders();
    void everyDialogIsTheDesktops();
    void failedSaveKeepsListPath();
    void failedWriteKeepsTheOldFile();
    void openThenSaveKeepsEveryByte_data();
    void openThenSaveKeepsEveryByte();
    void longListFileOpensCutAndUntitled_data();
    void longListFileOpensCutAndUntitled();
    void unstorablePathIsNotSaved();
    void realSaveDialogAsksBeforeReplacing_data();
    void realSaveDialogAsksBeforeReplacing();
    void savedListGetsTheListSuffix();
    void realQuestionBeforeLosingChanges();
    void invalidFileLeavesListAsItWas_data();
    void invalidFileLeavesListAsItWas();
    void rowsPastTheLimitAreCountedNotKept();
    void hugeLinesAreRefusedAtOnce_data();
    void hugeLinesAreRefusedAtOnce();
    void onlyRegularFilesAreOpened_data();
    void onlyRegularFilesAreOpened();
    void relativeRowsAreReadAgainstTheListsFolder();

private:
    QString fileIn(const QString &name) const { return m_dir->filePath(name); }

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<TemporarySettings> m_settings;
    std::unique_ptr<ScriptedPlatform> m_platform;
    std::unique_ptr<MainWindow> m_window;
};

void ListFileTest::init()
{
    // The temporary settings are made before the window and reset last, so the window is built and
    // destroyed while they are in place.
    m_settings = std::make_unique<TemporarySettings>();
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_platform = std::make_unique<ScriptedPlatform>();
    m_window = std::make_unique<MainWindow>();
    // Every test starts from an empty Text list, which later checks of listType and count rely on.
    m_window->fileList().StartNewList(ListType::Text);
}

void ListFileTest::cleanup()
{
    m_window.reset();
    m_platform.reset();
    m_dir.reset();
    m_settings.reset();
}

void ListFileTest::writerIsByteExact()
{
    const QList<ListRow> rows{
        makeRow(QStringLiteral("a.txt"), QStringLiteral("1 KB"), QStringLiteral("1/2/2004"),
                QStringLiteral("/docs/a.txt")),
        makeRow(QStringLiteral("é b.log"), QStringLiteral("1,028 KB"), QString(),
                QStringLiteral("/docs/é b.log")),
    };
    // The header and type line end in CRLF, and so does each row. Non-ASCII cells are written as
    // UTF-8 bytes, and an empty cell leaves nothing between its bars.
    QCOMPARE(listFileBytes(ListType::Word, rows),
             QByteArray("QLY List v1.0\r\n<WORD>\r\n"
                        "a.txt|1 KB|1/2/2004|/docs/a.txt\r\n"
                        "\xc3\xa9 b.log|1,028 KB||/docs/\xc3\xa9 b.log\r\n"));
    // An empty list still gets both header lines.
    QCOMPARE(listFileBytes(ListType::Text, {}), QByteArray("QLY List v1.0\r\n<TEXT>\r\n"));
}

void ListFileTest::readerGivesBackWhatTheWriterWrote()
{
    // The all-empty row is written as "|||". That line is not blank, so it reads back as a row
    // instead of being skipped.
    const QList<ListRow> rows{
        makeRow(QStringLiteral("a.txt"), QStringLiteral("12,345 KB"), QStringLiteral("1/2/2004 10:11:12"),
                QStringLiteral("/docs/a.txt")),
        makeRow(QString(), QString(), QString(), QString()),
        makeRow(QStringLiteral("ü.doc"), QStringLiteral("1 KB"), QString(), QStringLiteral("/x/ü.doc")),
    };
    for (const ListType type : {ListType::Text, ListType::Word}) {
        const ListFileContents contents = readListFileBytes(listFileBytes(type, rows));
        QCOMPARE(contents.status, Status::Ok);
        QCOMPARE(contents.listType, type);
        QCOMPARE(contents.rows, rows);
    }
}

// Each case gives the file bytes, the expected status, the list type, and the rows re-joined by
// rowLine. ListType::Unset is what a refused file reports.
void ListFileTest::readerLeniency_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<Status>("status");
    QTest::addColumn<ListType>("type");
    QTest::addColumn<QStringList>("rowLines");

    const QByteArray header = "QLY List v1.0\r\n";
    // Brackets anywhere in the type line are dropped, but the name left over must match exactly,
    // in upper case.
    QTest::newRow("doubled brackets") << header + "<<WORD>>\r\n" << Status::Ok << ListType::Word << QStringList{};
    QTest::newRow("bare type") << header + "TEXT\r\n" << Status::Ok << ListType::Text << QStringList{};
    QTest::newRow("brackets anywhere") << header + "T<EX>T>\r\n" << Status::Ok << ListType::Text << QStringList{};
    // Extra fields are dropped and missing ones become empty cells, so every row has four cells.
    QTest::newRow("five fields") << header + "<TEXT>\r\na|b|c|d|e\r\n" << Status::Ok << ListType::Text
                                 << QStringList{"a|b|c|d"};
    QTest::newRow("one field") << header + "<TEXT>\r\nname\r\n" << Status::Ok << ListType::Text
                               << QStringList{"name|||"};
    QTest::newRow("blank lines") << header + "<TEXT>\r\n\r\na|b|c|d\r\n\r\n\r\ne|f|g|h\r\n" << Status::Ok
                                 << ListType::Text << QStringList{"a|b|c|d", "e|f|g|h"};
    QTest::newRow("LF line ends") << QByteArray("QLY List v1.0\n<WORD>\na|b|c|d\n") << Status::Ok << ListType::Word
                                  << QStringList{"a|b|c|d"};
    QTest::newRow("last line without end") << header + "<TEXT>\r\na|b|c|d" << Status::Ok << ListType::Text
                                           << QStringList{"a|b|c|d"};
    QTest::newRow("lower-case type") << header + "<text>\r\na|b|c|d\r\n" << Status::InvalidListType << ListType::Unset
                                     << QStringList{};
    QTest::newRow("other type") << header + "<DOC>\r\n" << Status::InvalidListType << ListType::Unset << QStringList{};
    // An empty second line is read as the type line, not skipped as a blank line, so the type is
    // invalid.
    QTest::newRow("empty type line") << header + "\r\n<TEXT>\r\n" << Status::InvalidListType << ListType::Unset
                                     << QStringList{};
    // The header must match byte for byte, apart from a leading byte order mark.
    QTest::newRow("header in other case") << QByteArray("QLY LIST V1.0\r\n<TEXT>\r\n") << Status::InvalidFile
                                          << ListType::Unset << QStringList{};
    QTest::newRow("header with a blank") << QByteArray("QLY List v1.0 \r\n<TEXT>\r\n") << Status::InvalidFile
                                         << ListType::Unset << QStringList{};
    QTest::newRow("byte order mark") << QByteArray("\xEF\xBB\xBFQLY List v1.0\r\n<TEXT>\r\na|b|c|d\r\n")
                                     << Status::Ok << ListType::Text << QStringList{"a|b|c|d"};
    // A row that is not valid UTF-8 is read as 8-bit text.
    QTest::newRow("8-bit row") << header + "<TEXT>\r\n\xe9|b|c|/\xe9\r\n" << Status::Ok << ListType::Text
                               << QStringList{QString::fromUtf8("\xc3\xa9|b|c|/\xc3\xa9")};
    QTest::newRow("empty file") << QByteArray() << Status::InvalidFile << ListType::Unset << QStringList{};
    QTest::newRow("header alone") << header << Status::InvalidFile << ListType::Unset << QStringList{};
    // "a|b|c|/" is 7 bytes, so longestRow is exactly ListRowLineLimit bytes without its line end.
    // It passes with CRLF, with LF or with no end at all, and one more byte is refused.
    const QByteArray longestRow = "a|b|c|/" + QByteArray(ListRowLineLimit - 7, 'x');
    QTest::newRow("longest row") << header + "<TEXT>\r\n" + longestRow + "\r\n" << Status::Ok << ListType::Text
                                 << QStringList{QString::fromLatin1(longestRow)};
    QTest::newRow("longest row, LF") << header + "<TEXT>\n" + longestRow + "\n" << Status::Ok << ListType::Text
                                     << QStringList{QString::fromLatin1(longestRow)};
    QTest::newRow("longest row, no line end") << header + "<TEXT>\r\n" + longestRow << Status::Ok << ListType::Text
                                              << QStringList{QString::fromLatin1(longestRow)};
    QTest::newRow("a byte too long") << header + "<TEXT>\r\n" + longestRow + "x\r\n" << Status::LineTooLong << ListType::Unset
                                     << QStringList{};
    QTest::newRow("a byte too long, no line end") << header + "<TEXT>\r\n" + longestRow + "x" << Status::LineTooLong
                                                  << ListType::Unset << QStringList{};
    // Only the fields that make cells are split off: a line of separators is one empty row.
    QTest::newRow("line of separators") << header + "<TEXT>\r\n" + QByteArray(ListRowLineLimit, '|') + "\r\n"
                                        << Status::Ok << ListType::Text << QStringList{"|||"};
}

void ListFileTest::longLineIsFoundWhereverItStands_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("rowLimit");
    QTest::addColumn<qint64>("longLine"); // 0: none, the file reads
    QTest::addColumn<qsizetype>("rowsInFile");
    const QByteArray start = "QLY List v1.0\r\n<TEXT>\r\n";
    const QByteArray longest(ListRowLineLimit, 'x');
    QTest::newRow("first row") << start + longest + "x\r\n" << 10 << qint64(3) << qsizetype(0);
    QTest::newRow("after blank lines") << start + "\r\n\n" + longest + "x\r\n" << 10 << qint64(5) << qsizetype(0);
    // The stray CR is one more byte of the line, which makes it ListRowLineLimit + 1 long.
    QTest::newRow("a CR inside") << start + longest + "\r\r\n" << 10 << qint64(3) << qsizetype(0);
    // NUL bytes and a missing line end do not hide the length.
    QTest::newRow("NUL bytes") << start + QByteArray(ListRowLineLimit + 1, '\0') << 10 << qint64(3) << qsizetype(0);
    // Past the row limit lines are only counted, and checked all the same.
    QTest::newRow("counted") << start + "a\r\n\r\nb\r\n" + longest + "x\r\nc\r\n" << 1 << qint64(6) << qsizetype(0);
    QTest::newRow("counted, no line end") << start + "a\r\nb\r\n" + longest + "x" << 1 << qint64(5) << qsizetype(0);
    QTest::newRow("counted, a CR inside") << start + "a\r\n" + longest + "\r\r\n" << 1 << qint64(4) << qsizetype(0);
    // Two rows of exactly the limit pass, and rowsInFile counts all three rows, kept or not.
    QTest::newRow("counted, longest rows") << start + "a\r\n" + longest + "\r\n" + longest << 1 << qint64(0)
                                           << qsizetype(3);
}

// The first line longer than a row refuses the file, with its number, whether its row would be
// built or only counted.
void ListFileTest::longLineIsFoundWhereverItStands()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, rowLimit);
    QFETCH(qint64, longLine);
    QFETCH(qsizetype, rowsInFile);
    // The second argument caps the rows kept: 10 here, or 1 so that later lines are only counted.
    const ListFileContents contents = readListFileBytes(bytes, rowLimit);
    // A longLine of 0 means the file is expected to read.
    QCOMPARE(contents.status, longLine ? Status::LineTooLong : Status::Ok);
    QCOMPARE(contents.longLine, longLine);
    QCOMPARE(contents.rowsInFile, rowsInFile);
    if (longLine)
        QVERIFY(contents.rows.isEmpty());
}

void ListFileTest::readerLeniency()
{
    QFETCH(QByteArray, bytes);
    QFETCH(Status, status);
    QFETCH(ListType, type);
    QFETCH(QStringList, rowLines);

    const ListFileContents contents = readListFileBytes(bytes);
    QCOMPARE(contents.status, status);
    QCOMPARE(contents.listType, type);
    QStringList lines;
    // rowLine re-joins the four cells with '|', so rows are compared as their line text.
    for (const ListRow &row : contents.rows)
        lines << rowLine(row);
    QCOMPARE(lines, rowLines);
}

void ListFileTest::unstorableCells()
{
    const ListRow clean = makeRow(QStringLiteral("a"), QStringLiteral("1 KB"), QString(), QStringLiteral("/a"));
    // -1 means every row can be written.
    QCOMPARE(firstUnstorableRow({clean, clean}), -1);
    for (const QString &path : {QStringLiteral("/x/a|b.txt"), QStringLiteral("/x/a\nb.txt"),
                                QStringLiteral("/x/a\rb.txt")})
        QCOMPARE(firstUnstorableRow({clean, makeRow(QStringLiteral("n"), QString(), QString(), path), clean}), 1);
    // A line that would be refused when read back: the longest row is kept, one byte more is not.
    const QString longest = QLatin1Char('/') + QString(ListRowLineLimit - 4, QLatin1Char('x'));
    // With empty name, size and date, rowLine is "|||" plus the path: 3 + 1 + (ListRowLineLimit -
    // 4) = ListRowLineLimit characters, which is still storable.
    QCOMPARE(firstUnstorableRow({clean, makeRow(QString(), QString(), QString(), longest)}), -1);
    QCOMPARE(firstUnstorableRow({clean, makeRow(QString(), QString(), QString(), longest + QLatin1Char('x'))}), 1);
}

void ListFileTest::changedEightBitRowsReadBackAsWritten()
{
    // 8-bit rows whose cells changed after reading: each is written so it reads back the same.
    const QStringList paths{QString::fromUtf8("/d/caf\xc3\xa9 \xe2\x82\xac.txt"),
                            QString::fromUtf8("/d/\xe6\x97\xa5\xe6\x9c\xac.txt"),
                            QString::fromUtf8("/d/\xc3\x83\xc2\xa9.txt")};
    QList<ListRow> rows;
    for (const QString &path : paths) {
        ListRow row = makeRow(QStringLiteral("n"), QStringLiteral("1 KB"), QString(), path);
        // Marks each row as read from 8-bit text, as a loaded 8-bit row would be.
        row.eightBitText = true;
        rows << row;
    }
    const QByteArray bytes = listFileBytes(ListType::Text, rows);
    // The first still fits 8-bit text and keeps its bytes; the others need UTF-8.
    QVERIFY(bytes.contains("/d/caf\xe9 \x80.txt\r\n"));
    const ListFileContents contents = readListFileBytes(bytes);
    QCOMPARE(contents.rows.size(), rows.size());
    for (qsizetype i = 0; i < rows.size(); ++i)
        QCOMPARE(contents.rows.at(i).cells, rows.at(i).cells);
}

void ListFileTest::headerIsCheckedBeforeTheRest()
{
    // 4 MiB of filler after the first line, far more than the header needs.
    const QByteArray junk(4 * 1024 * 1024, 'x');
    // A wrong first line, and a right header that runs on into the filler with no line end.
    for (const QByteArray &start : {QByteArray("not a list\r\n"), QByteArray("QLY List v1.0")}) {
        QBuffer buffer;
        buffer.setData(start + junk);
        QVERIFY(buffer.open(QIODevice::ReadOnly));
        QCOMPARE(readListFile(buffer).status, Status::InvalidFile);
        // The reader gives up within ListFileHeaderLimit bytes instead of reading the whole
        // device.
        QVERIFY2(buffer.pos() <= ListFileHeaderLimit, qPrintable(QString::number(buffer.pos())));
    }
}

void ListFileTest::savedListOpensAgainAsItWas()
{
    FileList &list = m_window->fileList();
    list.StartNewList(ListType::Word);
    for (const QString &name : {QStringLiteral("one.doc"), QStringLiteral("two.rtf")}) {
        // 3000-byte files, which the size check below compares as text after the round trip.
        writeFileOrFail(fileIn(name), QByteArray(3000, 'x'));
        QVERIFY(list.AppendListItem(fileIn(name)));
    }
    list.UpdateListInfo();
    const QList<ListRow> rows = list.rows();
    const QString count = list.countText(), size = list.sizeText();
    // Green here: both files exist at this point.
    QCOMPARE(list.status(), ListStatus::Green);

    const QString listPath = fileIn(QStringLiteral("work.qly"));
    // The list has no path yet, so this save asks for one and takes the queued answer.
    m_platform->dialogAnswers.enqueue(ScriptedPlatform::chosen({listPath}));
    SaveListFile(*m_window, false);
    QCOMPARE(list.ListPath(), listPath);
    QCOMPARE(m_window->windowTitle(), QStringLiteral("Quillary - (work.qly)[*]"));
    const QByteArray saved = readFile(listPath);
    QVERIFY(saved.startsWith("QLY List v1.0\r\n<WORD>\r\n"));

    // Rows come back as stored, not refreshed: the listed files may be gone meanwhile.
    QVERIFY(QFile::remove(fileIn(QStringLiteral("one.doc"))));
    // Starting a Text list first makes the Word type seen below come from the file.
    list.StartNewList(ListType::Text);
    m_platform->dialogAnswers.enqueue(ScriptedPlatform::chosen({listPath}));
    OpenListFile(*m_window);
    QVERIFY(m_platform->messages.isEmpty());
    QCOMPARE(list.listType(), ListType::Word);
    QCOMPARE(list.rows(), rows);
    QCOMPARE(list.countText(), count);
    QCOMPARE(list.sizeText(), size);
    // The row of the deleted file is loaded all the same, and the status shows it is missing.
    QCOMPARE(list.status(), ListStatus::Orange);
    QCOMPARE(list.missingCount(), 1);
    QCOMPARE(list.ListPath(), listPath);
    QCOMPARE(m_window->windowTitle(), QStringLiteral("Quillary - (work.qly)[*]"));
    QCOMPARE(m_window->listView()->model()->rowCount(), 2);

    // "Save List" with a known file asks nothing and writes the same bytes.
    QVERIFY(QFile::remove(listPath));
    const qsizetype dialogsBefore = m_platform->dialogs.size();
    SaveListFile(*m_window, false);
    QCOMPARE(m_platform->dialogs.size(), dialogsBefore);
    QCOMPARE(readFile(listPath), saved);
}

void ListFileTest::dialogsAreSetUpAndCancelChangesNothing()
{
    FileList &list = m_window->fileList();
    const QString listPath = fileIn(QStringLiteral("known.qly"));
    list.setListPath(listPath);

    // The list has a path, so only the dialog answers are under test here, never a written file.
    SaveListFile(*m_window, true); // "Save List As..." always asks; the scripted dialog cancels.
    OpenListFile(*m_window);
    // Two dialogs, both cancelled because no answers were queued.
    QCOMPARE(m_platform->dialogs.size(), 2);
    const QStringList kinds{m_platform->dialogs.at(0).kind, m_platform->dialogs.at(1).kind};
    QCOMPARE(kinds, (QStringList{QStringLiteral("save"), QStringLiteral("open")}));
    QCOMPARE(m_platform->dialogs.at(0).request.title, QStringLiteral("Save List"));
    QCOMPARE(m_platform->dialogs.at(1).request.title, QStringLiteral("Open List"));
    for (const ScriptedPlatform::DialogRequest &dialog : std::as_const(m_platform->dialogs))
        QCOMPARE(dialog.request.filterIndex, 1);
    // A typed name gets the list suffix; any file can be opened.
    QCOMPARE(m_platform->dialogs.at(0).request.filter, QStringLiteral("QLY Files|*.qly"));
    QVERIFY(m_platform->dialogs.at(0).request.addFilterSuffix);
    // Filters are "name|pattern" pairs. qtNameFilters turns each pair into Qt's "name (pattern)"
    // form.
    QCOMPARE(m_platform->dialogs.at(1).request.filter, QStringLiteral("QLY Files|*.qly|All Files|*"));
    QCOMPARE(qtNameFilters(m_platform->dialogs.at(1).request.filter),
             (QStringList{QStringLiteral("QLY Files (*.qly)"), QStringLiteral("All Files (*)")}));
    // A cancelled save writes no file, and the known path stays as it was.
    QVERIFY(!QFile::exists(listPath));
    QCOMPARE(list.ListPath(), listPath);
    QCOMPARE(list.listType(), ListType::Text);
    QVERIFY(m_platform->messages.isEmpty());
}

void ListFileTest::dialogsRememberTheirFolders()
{
    QVERIFY(QDir(m_dir->path()).mkpath(QStringLiteral("saved")));
    QVERIFY(QDir(m_dir->path()).mkpath(QStringLiteral("opened")));
    const QString savedFolder = fileIn(QStringLiteral("saved/"));
    const QString openedFolder = fileIn(QStringLiteral("opened/"));
    // A valid empty Text list, so the open below succeeds.
    writeFileOrFail(openedFolder + QStringLiteral("in.qly"), "QLY List v1.0\r\n<TEXT>\r\n");

    // One folder for list files, following the last use: after a save, Open List starts where
    // the list was saved, and after an open, Save List starts where it was opened.
    m_platform->dialogAnswers.enqueue(ScriptedPlatform::chosen({savedFolder + QStringLiteral("out.qly")}));
    // Dialog 0: the save into saved/.
    SaveListFile(*m_window, true);
    // Dialog 1, cancelled: it starts in savedFolder.
    OpenListFile(*m_window);
    m_platform->dialogAnswers.enqueue(ScriptedPlatform::chosen({openedFolder + QStringLiteral("in.qly")}));
    // Dialog 2 also starts in savedFolder. Opening opened/in.qly makes openedFolder the remembered
    // one.
    OpenListFile(*m_window);
    // Cancelled dialogs write nothing, so the next ones still start in the remembered folder.
    SaveListFile(*m_window, true);
    OpenListFile(*m_window);

    // Dialog 0 is left out: it ran before any folder was remembered.
    QCOMPARE(m_platform->dialogs.size(), 5);
    for (int i : {1, 2})
        QCOMPARE(m_platform->dialogs.at(i).request.initialFolder, savedFolder);
    for (int i : {3, 4})
        QCOMPARE(m_platform->dialogs.at(i).request.initialFolder, openedFolder);
}

// Every file dialog and the folder browser are of one kind: the desktop's own where it has one
// (here, with no desktop, Qt's stands in for all of them alike).
void ListFileTest::everyDialogIsTheDesktops()
{
    QStringList forcedOwn;
    int dialogsSeen = 0;
    // Called for each modal widget shown. Every file dialog is counted, noted if it was forced to
    // Qt's own widgets, and then rejected.
    const ModalDriver driver([&](QWidget *modal) {
        if (auto *dialog = qobject_cast<QFileDialog *>(modal)) {
            ++dialogsSeen;
            if (dialog->testOption(QFileDialog::DontUseNativeDialog))
                forcedOwn << dialog->windowTitle();
            // Queued, so the reject runs once the dialog's modal event loop is running.
            QMetaObject::invokeMethod(dialog, "reject", Qt::QueuedConnection);
        }
    });
    // Title, filter, initial folder and filter index 1. The title changes before each call so the
    // dialogs can be told apart.
    FileDialogRequest request{QStringLiteral("Dialog"), QStringLiteral("QLY Files|*.qly|All Files|*"), m_dir->path(), 1};
    QtPlatform real;
    request.title = QStringLiteral("open");
    QVERIFY(real.openFile(m_window.get(), request).cancelled());
    request.title = QStringLiteral("open several");
    QVERIFY(real.openFiles(m_window.get(), request).cancelled());
    request.title = QStringLiteral("save");
    QVERIFY(real.saveFile(m_window.get(), request).cancelled());
    request.title = QStringLiteral("save with suffix");
    request.addFilterSuffix = true;
    QVERIFY(real.saveFile(m_window.get(), request).cancelled());
    // A cancelled folder browser gives an empty path.
    QVERIFY(real.browseForFolder(m_window.get(), QStringLiteral("folder"), m_dir->path()).isEmpty());
    // openFile, openFiles, two saveFile calls and browseForFolder make five dialogs.
    QCOMPARE(dialogsSeen, 5);
    QCOMPARE(forcedOwn, QStringList());
}

void ListFileTest::failedSaveKeepsListPath()
{
    FileList &list = m_window->fileList();
    const QString listPath = fileIn(QStringLiteral("kept.qly"));
    // No answer is queued, so the dialog cancels and the list keeps no path.
    SaveListFile(*m_window, false); // nothing chosen yet: cancelled
    m_platform->dialogAnswers.enqueue(ScriptedPlatform::chosen({listPath}));
    SaveListFile(*m_window, false);
    QCOMPARE(list.ListPath(), listPath);

    // The parent folders do not exist, so the write fails after a path is chosen.
    m_platform->dialogAnswers.enqueue(ScriptedPlatform::chosen({fileIn(QStringLiteral("missing/folder/x.qly"))}));
    SaveListFile(*m_window, true);
    QCOMPARE(m_platform->messages.size(), 1);
    const QString start = QStringLiteral("Unable to save; ") + fileIn(QStringLiteral("missing/folder/x.qly: "));
    QVERIFY2(m_platform->messages.at(0).text.startsWith(start), qPrintable(m_platform->messages.at(0).text));
    // Something, the reason, must follow the path and colon.
    QVERIFY(m_platform->messages.at(0).text.size() > start.size());
    QCOMPARE(m_platform->messages.at(0).icon, MessageIcon::Exclamation);
    QCOMPARE(list.ListPath(), listPath);
    // A failed Save As neither takes on the new path nor changes the title.
    QCOMPARE(m_window->windowTitle(), QStringLiteral("Quillary - (kept.qly)[*]"));
}

void ListFileTest::failedWriteKeepsTheOldFile()
{
    FileList &list = m_window->fileList();
    const QString listPath = fileIn(QStringLiteral("kept.qly"));
    const QByteArray old = listOfRows(3);
    writeFileOrFail(listPath, old);
    QVERIFY(LoadListFile(*m_window, listPath));
    // 2000 rows of roughly 25 bytes each, about 50 KB, more than the 16 KiB the size limit below
    // allows.
    list.setRows(readListFileBytes(listOfRows(2000)).rows);

    const QString otherPath = fileIn(QStringLiteral("other.qly"));
    m_platform->dialogAnswers.enqueue(ScriptedPlatform::chosen({otherPath}));
    {
        // The limit holds only inside this block, so the checks after it read and list files
        // freely.
        const FileSizeLimit fullDisk(16 * 1024);
        // "Save List" writes to the known kept.qly, and "Save List As" goes to otherPath from the
        // queued answer. Both must fail.
        QVERIFY(!SaveListFile(*m_window, false));
        QVERIFY(!SaveListFile(*m_window, true));
    }
    QCOMPARE(readFile(listPath), old);
    QVERIFY(!QFile::exists(otherPath));
    // Hidden files are listed too, so no temporary file may be left behind.
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("kept.qly")});
    QCOMPARE(m_platform->messages.size(), 2);
    for (const QString &path : {listPath, otherPath}) {
        // The messages come in call order: kept.qly first, then other.qly.
        const QString text = m_platform->messages.takeFirst().text;
        QVERIFY2(text.startsWith(QStringLiteral("Unable to save; ") + path + QStringLiteral(": ")), qPrintable(text));
    }
    QCOMPARE(list.ListPath(), listPath);
    QCOMPARE(m_window->windowTitle(), QStringLiteral("Quillary - (kept.qly)[*]"));
    QCOMPARE(list.count(), 2000);
}

void ListFileTest::openThenSaveKeepsEveryByte_data()
{
    QTest::addColumn<QByteArray>("rowLines");
    QTest::addColumn<QString>("firstPath");
    // firstPath is how the first row's path reads once loaded.
    QTest::newRow("UTF-8") << QByteArray("caf\xc3\xa9.txt|1 KB|23/11/2004 13:14:15|/d/caf\xc3\xa9.txt\r\n")
                           << QString::fromUtf8("/d/caf\xc3\xa9.txt");
    // An 8-bit row, which must be written back as the same 8-bit bytes.
    QTest::newRow("Windows-1252") << QByteArray("caf\xe9.txt|1 KB||/d/caf\xe9 \x80\x93.txt\r\n")
                                  << QString::fromUtf8("/d/caf\xc3\xa9 \xe2\x82\xac\xe2\x80\x9c.txt");
    // Bytes that map to no character in that 8-bit set are kept as code points of equal value.
    QTest::newRow("bytes 1252 leaves undefined") << QByteArray("x|1 KB||/d/\x81\x8d\x8f\x90\x9d\r\n")
                                                 << QStringLiteral("/d/\u0081\u008d\u008f\u0090\u009d");
    // A UTF-8 sequence cut short is read as 8-bit text.
    QTest::newRow("UTF-8 cut short") << QByteArray("x|1 KB||/d/\xc3\r\n") << QStringLiteral("/d/\u00c3");
    // Each row keeps its own encoding within one file.
    QTest::newRow("mixed") << QByteArray("a|1 KB||/d/\xc3\xa9\r\nb|1 KB||/d/\xe9\r\nc|1 KB||/d/c\r\n")
                           << QString::fromUtf8("/d/\xc3\xa9");
}

void ListFileTest::openThenSaveKeepsEveryByte()
{
    QFETCH(QByteArray, rowLines);
    QFETCH(QString, firstPath);
    const QString listPath = fileIn(QStringLiteral("round.qly"));
    const QByteArray bytes = "QLY List v1.0\r\n<WORD>\r\n" + rowLines;
    writeFileOrFail(listPath, bytes);
    QVERIFY(LoadListFile(*m_window, listPath));
    QCOMPARE(m_window->fileList().cell(1, FileList::FilepathCell), firstPath);
    // Removed so the comparison below sees only the bytes this save writes.
    QVERIFY(QFile::remove(listPath));
    QVERIFY(SaveListFile(*m_window, false));
    QCOMPARE(readFile(listPath), bytes);
    QVERIFY(m_platform->messages.isEmpty());
}

void ListFileTest::longListFileOpensCutAndUntitled_data()
{
    QTest::addColumn<int>("rows");
    QTest::addColumn<QString>("message");
    QTest::newRow("32,767") << 32767 << QString();
    // One row more than a list holds: the file opens cut to its first 32,767 rows.
    QTest::newRow("32,768") << 32768
                            << "This list file holds 32,768 files; a list holds at most 32,767. "
                               "Only the first 32,767 were opened.";
    QTest::newRow("40,000") << 40000
                            << "This list file holds 40,000 files; a list holds at most 32,767. "
                               "Only the first 32,767 were opened.";
}

void ListFileTest::longListFileOpensCutAndUntitled()
{
    QFETCH(int, rows);
    QFETCH(QString, message);
    FileList &list = m_window->fileList();
    const QString listPath = fileIn(QStringLiteral("long.qly"));
    const QByteArray bytes = listOfRows(rows);
    writeFileOrFail(listPath, bytes);
    QVERIFY(LoadListFile(*m_window, listPath));
    // The list is always cut to MaxRows, and cell() counts from 1, so its last row is
    // /d/r32766.txt.
    QCOMPARE(list.count(), FileList::MaxRows);
    QCOMPARE(list.countText(), QStringLiteral("32767"));
    QCOMPARE(list.cell(FileList::MaxRows, FileList::FilepathCell), QStringLiteral("/d/r32766.txt"));
    if (message.isEmpty()) {
        QVERIFY(m_platform->messages.isEmpty());
        QCOMPARE(list.ListPath(), listPath);
        return;
    }
    QCOMPARE(m_platform->messages.size(), 1);
    QCOMPARE(m_platform->messages.at(0).text, message);
    QCOMPARE(m_platform->messages.at(0).icon, MessageIcon::Exclamation);
    // A cut list forgets its path, so a later save cannot overwrite the longer file with the
    // shorter list.
    QVERIFY(list.ListPath().isEmpty());
    QCOMPARE(m_window->windowTitle(), QStringLiteral("Quillary - (Untitled List)[*]"));
    // "Save List" now asks for a name (cancelled here) instead of writing the shorter list.
    QVERIFY(!SaveListFile(*m_window, false));
    QCOMPARE(m_platform->dialogs.size(), 1);
    // The long file still holds all its rows.
    QCOMPARE(readFile(listPath), bytes);
}

void ListFileTest::unstorablePathIsNotSaved()
{
    FileList &list = m_window->fileList();
    // '|' in the path makes the row unstorable, which firstUnstorableRow reports.
    const QString badPath = fileIn(QStringLiteral("a|b.txt"));
    QVERIFY(list.AppendListItem(fileIn(QStringLiteral("fine.txt"))));
    QVERIFY(list.AppendListItem(badPath));
    const QList<ListRow> rows = list.rows();
    const QString listPath = fileIn(QStringLiteral("bad.qly"));
    m_platform->dialogAnswers.enqueue(ScriptedPlatform::chosen({listPath}));

    // The save dialog's answer is consumed, but the row check stops the save before the file is
    // written.
    SaveListFile(*m_window, false);
    QCOMPARE(m_platform->messages.size(), 1);
    QVERIFY(m_platform->messages.at(0).text.startsWith(QStringLiteral("Unable to save; ")));
    QVERIFY(m_platform->messages.at(0).text.endsWith(badPath));
    QVERIFY(!QFile::exists(listPath));
    // A refused save does not take on the chosen path.
    QVERIFY(list.ListPath().isEmpty());
    QCOMPARE(list.rows(), rows);
}

void ListFileTest::invalidFileLeavesListAsItWas_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("message");
    const QString invalidFile = QStringLiteral("Unable to open; Invalid File!");
    // The header must be the first line.
    QTest::newRow("not a list file") << QByteArray("hello\r\n<TEXT>\r\n") << invalidFile;
    QTest::newRow("header alone") << QByteArray("QLY List v1.0\r\n") << invalidFile;
    QTest::newRow("lower-case type") << QByteArray("QLY List v1.0\r\n<word>\r\na|b|c|d\r\n")
                                     << QStringLiteral("Unable to open; Invalid List Type!");
    // Empty bytes mean no file is written, so the chosen path does not exist.
    QTest::newRow("missing file") << QByteArray()
                                  << "Unable to open; \"%1\" cannot be read: No such file or directory";
    QTest::newRow("a line past the list's limit too long")
        << listOfRows(FileList::MaxRows + 2) + QByteArray(ListRowLineLimit + 1, 'x')
        << "Unable to open; line 32772 of \"%1\" is longer than a row can be (64 KiB).";
}

void ListFileTest::invalidFileLeavesListAsItWas()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, message);
    FileList &list = m_window->fileList();
    // A current list with one row, a path and a refreshed count, each checked for change below.
    QVERIFY(list.AppendListItem(fileIn(QStringLiteral("a.txt"))));
    list.setListPath(fileIn(QStringLiteral("current.qly")));
    list.UpdateListInfo();
    const QList<ListRow> rows = list.rows();

    const QString path = fileIn(QStringLiteral("candidate.qly"));
    if (!bytes.isEmpty())
        writeFileOrFail(path, bytes);
    m_platform->dialogAnswers.enqueue(ScriptedPlatform::chosen({path}));
    OpenListFile(*m_window);

    QCOMPARE(m_platform->messages.size(), 1);
    // Only the messages that name the file have %1, which is filled in with the candidate's path.
    QCOMPARE(m_platform->messages.at(0).text, message.contains(QLatin1String("%1")) ? message.arg(path) : message);
    QCOMPARE(m_platform->messages.at(0).icon, MessageIcon::Exclamation);
    QCOMPARE(list.rows(), rows);
    QCOMPARE(list.listType(), ListType::Text);
    QCOMPARE(list.ListPath(), fileIn(QStringLiteral("current.qly")));
    QCOMPARE(list.countText(), QStringLiteral("1"));
}

// A list file of a million rows, made as it is read: rows past the limit are counted, and no room
// is taken for them (reserving room for every row of the file is what once took gigabytes).
void ListFileTest::rowsPastTheLimitAreCountedNotKept()
{
    // A sequential read-only device that makes rows as they are read, so the million-row file
    // never exists whole in memory.
    class GeneratedList : public QIODevice {
    public:
        explicit GeneratedList(int rows) : m_rowsLeft(rows) { m_pending = "QLY List v1.0\r\n<TEXT>\r\n"; }
        bool isSequential() const override { return true; }

    protected:
        // Fills m_pending until it holds size bytes or the rows run out. Anything not handed over
        // waits for the next call.
        qint64 readData(char *data, qint64 size) override
        {
            // Each row line ends in a bare LF. The CRLF pairs added after it are blank lines.
            while (m_pending.size() < size && m_rowsLeft > 0) {
                m_pending += "r|||/d/r\n";
                // Empty lines between them add no row.
                if (--m_rowsLeft % 3 == 0)
                    m_pending += "\r\n";
            }
            const qint64 given = qMin(size, qint64(m_pending.size()));
            std::memcpy(data, m_pending.constData(), size_t(given));
            m_pending.remove(0, given);
            return given;
        }
        // Writes are refused: the device is read-only.
        qint64 writeData(const char *, qint64) override { return -1; }

    private:
        int m_rowsLeft;
        QByteArray m_pending;
    };
    GeneratedList device(1000000);
    QVERIFY(device.open(QIODevice::ReadOnly));

    const ListFileContents contents = readListFile(device);

    QCOMPARE(contents.status, Status::Ok);
    QCOMPARE(contents.rowsInFile, 1000000);
    QCOMPARE(contents.rows.size(), FileList::MaxRows);
    // The capacity stays under twice MaxRows, so no room was reserved for the million rows the
    // file holds.
    QVERIFY2(contents.rows.capacity() < 2 * FileList::MaxRows, qPrintable(QString::number(contents.rows.capacity())));
}

void ListFileTest::hugeLinesAreRefusedAtOnce_data()
{
    QTest::addColumn<QByteArray>("start");
    QTest::addColumn<qint64>("size"); // the file's size: the rest of the line after start
    QTest::addColumn<char>("filling"); // '\0': a hole that takes no disk
    // A path starts on the row line, and 100 MiB of 'x' follow.
    QTest::newRow("100 MB row") << QByteArray("QLY List v1.0\r\n<TEXT>\r\na.txt|1 KB||/") << qint64(100) << 'x';
    // The NUL filling is never written, so past the two header lines the file is a hole.
    QTest::newRow("1 GB sparse file") << QByteArray("QLY List v1.0\r\n<TEXT>\r\n") << qint64(1024) << '\0';
}

// A file made to exhaust the reader (one line of a hundred megabytes, a gigabyte of nothing) is
// refused after its first row's worth of bytes: the window keeps its list and never holds the line.
void ListFileTest::hugeLinesAreRefusedAtOnce()
{
    QFETCH(QByteArray, start);
    QFETCH(qint64, size);
    QFETCH(char, filling);
    const QString path = fileIn(QStringLiteral("huge.qly"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(start), start.size());
    const QByteArray block(1 << 20, filling);
    // Blocks of 1 MiB are written only when the filling is not NUL.
    for (qint64 written = 0; filling != '\0' && written < size; ++written)
        QCOMPARE(file.write(block), block.size());
    // Sets the file's total size to size MiB. For the NUL case, this is what makes the hole.
    QVERIFY(file.resize(size << 20));
    file.close();
    FileList &list = m_window->fileList();
    QVERIFY(list.AppendListItem(fileIn(QStringLiteral("a.txt"))));

    // LoadListFile returns false when the file is refused.
    QVERIFY(!LoadListFile(*m_window, path));

    QCOMPARE(m_platform->messages.size(), 1);
    QCOMPARE(m_platform->messages.at(0).text,
             QStringLiteral("Unable to open; line 3 of \"%1\" is longer than a row can be (64 KiB).").arg(path));
    // The list keeps its one row.
    QCOMPARE(list.count(), 1);
}

void ListFileTest::onlyRegularFilesAreOpened_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("FIFO") << "fifo";
    QTest::newRow("folder") << "folder";
    QTest::newRow("device") << "device";
}

// Nothing that is not a regular file is read: a FIFO without a writer would block for good and a
// device could never end. The refusal comes at once and names the file.
void ListFileTest::onlyRegularFilesAreOpened()
{
    QFETCH(QString, kind);
    QString path = fileIn(QStringLiteral("special.qly"));
    if (kind == QLatin1String("fifo"))
        QVERIFY(::mkfifo(QFile::encodeName(path).constData(), 0600) == 0);
    else if (kind == QLatin1String("folder"))
        QVERIFY(QDir().mkdir(path));
    else
        path = QStringLiteral("/dev/zero");

    QVERIFY(!LoadListFile(*m_window, path));

    QCOMPARE(m_platform->messages.size(), 1);
    QCOMPARE(m_platform->messages.at(0).text,
             QStringLiteral("Unable to open; \"%1\" cannot be read: not a regular file").arg(path));
    // The list stays empty, as init left it.
    QCOMPARE(m_window->fileList().count(), 0);
}

// A relative path in a row names the file beside the list file, as a reader of the file takes
// it, whatever folder the program runs in.
void ListFileTest::relativeRowsAreReadAgainstTheListsFolder()
{
    QVERIFY(QDir(m_dir->path()).mkdir(QStringLiteral("sub")));
    writeFileOrFail(fileIn(QStringLiteral("sub/a.txt")), "a");
    const QString listPath = fileIn(QStringLiteral("rel.qly"));
    // The first row's path is relative and the second's is absolute.
    writeFileOrFail(listPath, "QLY List v1.0\r\n<TEXT>\r\na.txt|1 KB||sub/a.txt\r\nb|1 KB||/abs/b\r\n");

    QVERIFY(LoadListFile(*m_window, listPath));

    const FileList &list = m_window->fileList();
    // The relative path is resolved against the list file's folder.
    QCOMPARE(list.cell(1, FileList::FilepathCell), fileIn(QStringLiteral("sub/a.txt")));
    // Absolute paths are kept as they are.
    QCOMPARE(list.cell(2, FileList::FilepathCell), QStringLiteral("/abs/b"));
    QVERIFY(m_platform->messages.isEmpty());
}

void ListFileTest::realSaveDialogAsksBeforeReplacing_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("addSuffix");
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<int>("questionsAsked");
    // An existing name draws the replace question twice, because the driver answers No and then
    // Yes. A new name draws no question.
    QTest::newRow("existing name typed whole") << "old.qly" << false << "old.qly" << 2;
    // With addFilterSuffix, "old" becomes old.qly and so meets the existing file.
    QTest::newRow("existing name typed without its suffix") << "old" << true << "old.qly" << 2;
    QTest::newRow("new name typed without a suffix") << "book" << true << "book.qly" << 0;
}

void ListFileTest::realSaveDialogAsksBeforeReplacing()
{
    QFETCH(QString, typed);
    QFETCH(bool, addSuffix);
    QFETCH(QString, chosen);
    QFETCH(int, questionsAsked);
    const QString existing = fileIn(QStringLiteral("old.qly"));
    writeFileOrFail(existing, "kept");
    QStringList questions;
    bool defaultIsNo = true;
    // Types the name and accepts; answers the first question No, the second Yes.
    const ModalDriver driver([&](QWidget *modal) {
        if (auto *box = qobject_cast<QMessageBox *>(modal)) {
            questions << box->text();
            // Every question must have No as its default button.
            defaultIsNo = defaultIsNo && static_cast<QAbstractButton *>(box->defaultButton()) == box->button(QMessageBox::No);
            QAbstractButton *answer = box->button(questions.size() == 1 ? QMessageBox::No : QMessageBox::Yes);
            QMetaObject::invokeMethod(answer, "click", Qt::QueuedConnection);
        } else if (auto *dialog = qobject_cast<QFileDialog *>(modal)) {
            // The line edit named "fileNameEdit" is where the dialog takes a typed file name.
            if (auto *nameEdit = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit")))
                nameEdit->setText(typed);
            QMetaObject::invokeMethod(dialog, "accept", Qt::QueuedConnection);
        }
    });
    FileDialogRequest request{QStringLiteral("Save List"), QStringLiteral("QLY Files|*.qly"), m_dir->path(), 1};
    request.addFilterSuffix = addSuffix;

    QtPlatform real;
    // saveFile only picks a path, and the existing file's contents are checked below to be
    // unchanged.
    const FileDialogResult result = real.saveFile(m_window.get(), request);

    QCOMPARE(result.paths, QStringList{fileIn(chosen)});
    const QString question = QStringLiteral("old.qly already exists.\nDo you want to replace it?");
    QCOMPARE(questions, QStringList(questionsAsked, question));
    QVERIFY(defaultIsNo);
    QCOMPARE(readFile(existing), QByteArray("kept"));
}

void ListFileTest::savedListGetsTheListSuffix()
{
    const QString existing = fileIn(QStringLiteral("book.qly"));
    writeFileOrFail(existing, "kept");
    m_window->fileList().AppendListItem(fileIn(QStringLiteral("a.txt")));
    // The name typed is "book": the question is about book.qly; No, then a new name.
    m_platform->dialogAnswers << ScriptedPlatform::chosen({fileIn(QStringLiteral("book"))})
                              << ScriptedPlatform::chosen({fileIn(QStringLiteral("novel"))});
    // Answering No sends the save back to the dialog, which takes the next queued answer, "novel".
    m_platform->replaceAnswers.enqueue(MessageAnswer::No);
    QVERIFY(SaveListFile(*m_window, false));
    // Only book.qly was asked about, because novel.qly did not exist.
    QCOMPARE(m_platform->replaceQuestions, QStringList{existing});
    QCOMPARE(readFile(existing), QByteArray("kept"));
    QCOMPARE(m_window->fileList().ListPath(), fileIn(QStringLiteral("novel.qly")));
    QVERIFY(readFile(fileIn(QStringLiteral("novel.qly"))).startsWith("QLY List v1.0\r\n"));
    // The suffix is added to the new name as well, so no file named plain "novel" is written.
    QVERIFY(!QFile::exists(fileIn(QStringLiteral("novel"))));
}

// The question as the desktop shows it: Save is the default, Escape (or closing it) cancels.
void ListFileTest::realQuestionBeforeLosingChanges()
{
    QStringList buttonTexts;
    bool saveIsDefault = false;
    // Records every button's text, notes whether Save is the default, then presses Escape.
    const ModalDriver driver([&](QWidget *modal) {
        auto *box = qobject_cast<QMessageBox *>(modal);
        if (!box)
            return;
        for (QAbstractButton *button : box->buttons())
            buttonTexts << button->text();
        saveIsDefault = static_cast<QAbstractButton *>(box->defaultButton()) == box->button(QMessageBox::Save);
        QTest::keyClick(box, Qt::Key_Escape);
    });
    QtPlatform real;
    const MessageAnswer answer = real.showMessage(m_window.get(), QStringLiteral("Save changes to the list before exiting?"),
                                                  MessageIcon::Question, MessageButtons::SaveDiscardCancel);
    QCOMPARE(answer, MessageAnswer::Cancel);
    // Sorted, so the check does not depend on the order the box lays its buttons out in.
    buttonTexts.sort();
    // The '&' in "Do&n't Save" marks its keyboard mnemonic.
    QCOMPARE(buttonTexts, (QStringList{QStringLiteral("Cancel"), QStringLiteral("Do&n't Save"), QStringLiteral("Save")}));
    QVERIFY(saveIsDefault);
}

// QTEST_MAIN supplies main() and runs init before and cleanup after each private slot.
QTEST_MAIN(ListFileTest)
#include "list_file_test.moc"
