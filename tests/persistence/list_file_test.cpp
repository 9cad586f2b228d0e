#include "app/main_window.h"
#include "persistence/list_file.h"
#include "persistence/list_file_format.h"
#include "scripted_platform.h"
#include "temporary_settings.h"
#include "settings/settings_file.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTableView>
#include <QtTest>

using Status = ListFileContents::Status;

namespace {

ListRow makeRow(const QString &name, const QString &size, const QString &date, const QString &path)
{
    return ListRow{{name, size, date, path}};
}

QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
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
    void unstorableCells();

    // Saving and opening through the main window.
    void savedListOpensAgainAsItWas();
    void dialogsAreSetUpAndCancelChangesNothing();
    void dialogsRememberTheirFolders();
    void failedSaveKeepsListPath();
    void unstorablePathIsNotSaved();
    void invalidFileLeavesListAsItWas_data();
    void invalidFileLeavesListAsItWas();

private:
    QString fileIn(const QString &name) const { return m_dir->filePath(name); }

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<TemporarySettings> m_settings;
    std::unique_ptr<ScriptedPlatform> m_platform;
    std::unique_ptr<MainWindow> m_window;
};

void ListFileTest::init()
{
    m_settings = std::make_unique<TemporarySettings>();
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_platform = std::make_unique<ScriptedPlatform>();
    m_window = std::make_unique<MainWindow>();
    m_window->fileList().StartNewList(QStringLiteral("TEXT"));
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
    QCOMPARE(listFileBytes(QStringLiteral("WORD"), rows),
             QByteArray("QLY List v1.0\r\n<WORD>\r\n"
                        "a.txt|1 KB|1/2/2004|/docs/a.txt\r\n"
                        "\xc3\xa9 b.log|1,028 KB||/docs/\xc3\xa9 b.log\r\n"));
    QCOMPARE(listFileBytes(QStringLiteral("TEXT"), {}), QByteArray("QLY List v1.0\r\n<TEXT>\r\n"));
}

void ListFileTest::readerGivesBackWhatTheWriterWrote()
{
    const QList<ListRow> rows{
        makeRow(QStringLiteral("a.txt"), QStringLiteral("12,345 KB"), QStringLiteral("1/2/2004 10:11:12"),
                QStringLiteral("/docs/a.txt")),
        makeRow(QString(), QString(), QString(), QString()),
        makeRow(QStringLiteral("ü.doc"), QStringLiteral("1 KB"), QString(), QStringLiteral("/x/ü.doc")),
    };
    for (const QString &type : {QStringLiteral("TEXT"), QStringLiteral("WORD")}) {
        const ListFileContents contents = readListFileBytes(listFileBytes(type, rows));
        QCOMPARE(contents.status, Status::Ok);
        QCOMPARE(contents.listType, type);
        QCOMPARE(contents.rows, rows);
    }
}

void ListFileTest::readerLeniency_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<Status>("status");
    QTest::addColumn<QString>("type");
    QTest::addColumn<QStringList>("rowLines");

    const QByteArray header = "QLY List v1.0\r\n";
    QTest::newRow("doubled brackets") << header + "<<WORD>>\r\n" << Status::Ok << "WORD" << QStringList{};
    QTest::newRow("bare type") << header + "TEXT\r\n" << Status::Ok << "TEXT" << QStringList{};
    QTest::newRow("brackets anywhere") << header + "T<EX>T>\r\n" << Status::Ok << "TEXT" << QStringList{};
    QTest::newRow("five fields") << header + "<TEXT>\r\na|b|c|d|e\r\n" << Status::Ok << "TEXT"
                                 << QStringList{"a|b|c|d"};
    QTest::newRow("one field") << header + "<TEXT>\r\nname\r\n" << Status::Ok << "TEXT"
                               << QStringList{"name|||"};
    QTest::newRow("blank lines") << header + "<TEXT>\r\n\r\na|b|c|d\r\n\r\n\r\ne|f|g|h\r\n" << Status::Ok
                                 << "TEXT" << QStringList{"a|b|c|d", "e|f|g|h"};
    QTest::newRow("LF line ends") << QByteArray("QLY List v1.0\n<WORD>\na|b|c|d\n") << Status::Ok << "WORD"
                                  << QStringList{"a|b|c|d"};
    QTest::newRow("last line without end") << header + "<TEXT>\r\na|b|c|d" << Status::Ok << "TEXT"
                                           << QStringList{"a|b|c|d"};
    QTest::newRow("lower-case type") << header + "<text>\r\na|b|c|d\r\n" << Status::InvalidListType << ""
                                     << QStringList{};
    QTest::newRow("other type") << header + "<DOC>\r\n" << Status::InvalidListType << "" << QStringList{};
    QTest::newRow("empty type line") << header + "\r\n<TEXT>\r\n" << Status::InvalidListType << ""
                                     << QStringList{};
    QTest::newRow("header in other case") << QByteArray("QLY LIST V1.0\r\n<TEXT>\r\n") << Status::InvalidFile
                                          << "" << QStringList{};
    QTest::newRow("header with a blank") << QByteArray("QLY List v1.0 \r\n<TEXT>\r\n") << Status::InvalidFile
                                         << "" << QStringList{};
    QTest::newRow("empty file") << QByteArray() << Status::InvalidFile << "" << QStringList{};
    QTest::newRow("header alone") << header << Status::InvalidFile << "" << QStringList{};
}

void ListFileTest::readerLeniency()
{
    QFETCH(QByteArray, bytes);
    QFETCH(Status, status);
    QFETCH(QString, type);
    QFETCH(QStringList, rowLines);

    const ListFileContents contents = readListFileBytes(bytes);
    QCOMPARE(contents.status, status);
    QCOMPARE(contents.listType, type);
    QStringList lines;
    for (const ListRow &row : contents.rows)
        lines << rowLine(row);
    QCOMPARE(lines, rowLines);
}

void ListFileTest::unstorableCells()
{
    const ListRow clean = makeRow(QStringLiteral("a"), QStringLiteral("1 KB"), QString(), QStringLiteral("/a"));
    QCOMPARE(firstUnstorableRow({clean, clean}), -1);
    for (const QString &path : {QStringLiteral("/x/a|b.txt"), QStringLiteral("/x/a\nb.txt"),
                                QStringLiteral("/x/a\rb.txt")})
        QCOMPARE(firstUnstorableRow({clean, makeRow(QStringLiteral("n"), QString(), QString(), path), clean}), 1);
}

void ListFileTest::savedListOpensAgainAsItWas()
{
    FileList &list = m_window->fileList();
    list.StartNewList(QStringLiteral("WORD"));
    for (const QString &name : {QStringLiteral("one.doc"), QStringLiteral("two.rtf")}) {
        writeFile(fileIn(name), QByteArray(3000, 'x'));
        QVERIFY(list.AppendListItem(fileIn(name)));
    }
    list.UpdateListInfo();
    const QList<ListRow> rows = list.rows();
    const QString count = list.countText(), size = list.sizeText(), status = list.ListStatus();

    const QString listPath = fileIn(QStringLiteral("work.qly"));
    m_platform->dialogAnswers.enqueue(ScriptedPlatform::chosen({listPath}));
    SaveListFile(*m_window, false);
    QCOMPARE(list.ListPath(), listPath);
    QCOMPARE(m_window->windowTitle(), QStringLiteral("Quillary - (work.qly)"));
    const QByteArray saved = readAll(listPath);
    QVERIFY(saved.startsWith("QLY List v1.0\r\n<WORD>\r\n"));

    // Rows come back as stored, not refreshed: the listed files may be gone meanwhile.
    QVERIFY(QFile::remove(fileIn(QStringLiteral("one.doc"))));
    list.StartNewList(QStringLiteral("TEXT"));
    m_platform->dialogAnswers.enqueue(ScriptedPlatform::chosen({listPath}));
    OpenListFile(*m_window);
    QVERIFY(m_platform->messages.isEmpty());
    QCOMPARE(list.listType(), QStringLiteral("WORD"));
    QCOMPARE(list.rows(), rows);
    QCOMPARE(list.countText(), count);
    QCOMPARE(list.sizeText(), size);
    QCOMPARE(list.ListStatus(), status);
    QCOMPARE(list.ListPath(), listPath);
    QCOMPARE(m_window->windowTitle(), QStringLiteral("Quillary - (work.qly)"));
    QCOMPARE(m_window->listView()->model()->rowCount(), 2);

    // "Save List" with a known file asks nothing and writes the same bytes.
    QVERIFY(QFile::remove(listPath));
    const qsizetype dialogsBefore = m_platform->dialogs.size();
    SaveListFile(*m_window, false);
    QCOMPARE(m_platform->dialogs.size(), dialogsBefore);
    QCOMPARE(readAll(listPath), saved);
}

void ListFileTest::dialogsAreSetUpAndCancelChangesNothing()
{
    FileList &list = m_window->fileList();
    const QString listPath = fileIn(QStringLiteral("known.qly"));
    list.setListPath(listPath);

    SaveListFile(*m_window, true); // "Save List As..." always asks; the scripted dialog cancels.
    OpenListFile(*m_window);
    QCOMPARE(m_platform->dialogs.size(), 2);
    const QStringList kinds{m_platform->dialogs.at(0).kind, m_platform->dialogs.at(1).kind};
    QCOMPARE(kinds, (QStringList{QStringLiteral("save"), QStringLiteral("open")}));
    QCOMPARE(m_platform->dialogs.at(0).request.title, QStringLiteral("Save List"));
    QCOMPARE(m_platform->dialogs.at(1).request.title, QStringLiteral("Open List"));
    for (const ScriptedPlatform::DialogRequest &dialog : std::as_const(m_platform->dialogs)) {
        QCOMPARE(dialog.request.filter, QStringLiteral("QLY Files|*.qly"));
        QCOMPARE(dialog.request.filterIndex, 1);
    }
    QVERIFY(!QFile::exists(listPath));
    QCOMPARE(list.ListPath(), listPath);
    QCOMPARE(list.listType(), QStringLiteral("TEXT"));
    QVERIFY(m_platform->messages.isEmpty());
}

void ListFileTest::dialogsRememberTheirFolders()
{
    QVERIFY(QDir(m_dir->path()).mkpath(QStringLiteral("saved")));
    QVERIFY(QDir(m_dir->path()).mkpath(QStringLiteral("opened")));
    const QString savedFolder = fileIn(QStringLiteral("saved/"));
    const QString openedFolder = fileIn(QStringLiteral("opened/"));
    writeFile(openedFolder + QStringLiteral("in.qly"), "QLY List v1.0\r\n<TEXT>\r\n");

    m_platform->dialogAnswers.enqueue(ScriptedPlatform::chosen({savedFolder + QStringLiteral("out.qly")}));
    SaveListFile(*m_window, true);
    m_platform->dialogAnswers.enqueue(ScriptedPlatform::chosen({openedFolder + QStringLiteral("in.qly")}));
    OpenListFile(*m_window);
    // Cancelled dialogs write nothing, so the next ones still start in the remembered folders.
    SaveListFile(*m_window, true);
    OpenListFile(*m_window);
    SaveListFile(*m_window, true);
    OpenListFile(*m_window);

    QCOMPARE(m_platform->dialogs.size(), 6);
    for (int i : {2, 4})
        QCOMPARE(m_platform->dialogs.at(i).request.initialFolder, savedFolder);
    for (int i : {3, 5})
        QCOMPARE(m_platform->dialogs.at(i).request.initialFolder, openedFolder);
}

void ListFileTest::failedSaveKeepsListPath()
{
    FileList &list = m_window->fileList();
    const QString listPath = fileIn(QStringLiteral("kept.qly"));
    SaveListFile(*m_window, false); // nothing chosen yet: cancelled
    m_platform->dialogAnswers.enqueue(ScriptedPlatform::chosen({listPath}));
    SaveListFile(*m_window, false);
    QCOMPARE(list.ListPath(), listPath);

    m_platform->dialogAnswers.enqueue(ScriptedPlatform::chosen({fileIn(QStringLiteral("missing/folder/x.qly"))}));
    SaveListFile(*m_window, true);
    QCOMPARE(m_platform->messages.size(), 1);
    QVERIFY2(m_platform->messages.at(0).text.startsWith(QStringLiteral("Unable to save; ")),
             qPrintable(m_platform->messages.at(0).text));
    QVERIFY(m_platform->messages.at(0).text.size() > QStringLiteral("Unable to save; ").size());
    QCOMPARE(m_platform->messages.at(0).icon, MessageIcon::Exclamation);
    QCOMPARE(list.ListPath(), listPath);
    QCOMPARE(m_window->windowTitle(), QStringLiteral("Quillary - (kept.qly)"));
}

void ListFileTest::unstorablePathIsNotSaved()
{
    FileList &list = m_window->fileList();
    const QString badPath = fileIn(QStringLiteral("a|b.txt"));
    QVERIFY(list.AppendListItem(fileIn(QStringLiteral("fine.txt"))));
    QVERIFY(list.AppendListItem(badPath));
    const QList<ListRow> rows = list.rows();
    const QString listPath = fileIn(QStringLiteral("bad.qly"));
    m_platform->dialogAnswers.enqueue(ScriptedPlatform::chosen({listPath}));

    SaveListFile(*m_window, false);
    QCOMPARE(m_platform->messages.size(), 1);
    QVERIFY(m_platform->messages.at(0).text.startsWith(QStringLiteral("Unable to save; ")));
    QVERIFY(m_platform->messages.at(0).text.endsWith(badPath));
    QVERIFY(!QFile::exists(listPath));
    QVERIFY(list.ListPath().isEmpty());
    QCOMPARE(list.rows(), rows);
}

void ListFileTest::invalidFileLeavesListAsItWas_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("message");
    const QString invalidFile = QStringLiteral("Unable to open; Invalid File!");
    QTest::newRow("not a list file") << QByteArray("hello\r\n<TEXT>\r\n") << invalidFile;
    QTest::newRow("header alone") << QByteArray("QLY List v1.0\r\n") << invalidFile;
    QTest::newRow("lower-case type") << QByteArray("QLY List v1.0\r\n<word>\r\na|b|c|d\r\n")
                                     << QStringLiteral("Unable to open; Invalid List Type!");
    QTest::newRow("missing file") << QByteArray() << invalidFile;
}

void ListFileTest::invalidFileLeavesListAsItWas()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, message);
    FileList &list = m_window->fileList();
    QVERIFY(list.AppendListItem(fileIn(QStringLiteral("a.txt"))));
    list.setListPath(fileIn(QStringLiteral("current.qly")));
    list.UpdateListInfo();
    const QList<ListRow> rows = list.rows();

    const QString path = fileIn(QStringLiteral("candidate.qly"));
    if (!bytes.isEmpty())
        writeFile(path, bytes);
    m_platform->dialogAnswers.enqueue(ScriptedPlatform::chosen({path}));
    OpenListFile(*m_window);

    QCOMPARE(m_platform->messages.size(), 1);
    QCOMPARE(m_platform->messages.at(0).text, message);
    QCOMPARE(m_platform->messages.at(0).icon, MessageIcon::Exclamation);
    QCOMPARE(list.rows(), rows);
    QCOMPARE(list.listType(), QStringLiteral("TEXT"));
    QCOMPARE(list.ListPath(), fileIn(QStringLiteral("current.qly")));
    QCOMPARE(list.countText(), QStringLiteral("1"));
}

QTEST_MAIN(ListFileTest)
#include "list_file_test.moc"
