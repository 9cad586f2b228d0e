#include "fake_word_application.h"
#include "join_test_files.h"
#include "preferred_editing_options.h"
#include "scripted_platform.h"
#include "file_size_limit.h"
#include "wizard_cancel_timing.h"
#include "temporary_settings.h"
#include "test_files.h"

#include "app/main_window.h"
#include "filelist/file_list.h"
#include "join/join_command.h"
#include "join/join_wizard.h"
#include "join/ready_word_session.h"
#include "join/word_join.h"

#include <QElapsedTimer>
#include <atomic>
#include <functional>
#include <QFile>
#include <QLabel>
#include <QRegularExpression>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

Q_DECLARE_METATYPE(EditingOptions)
Q_DECLARE_METATYPE(WordError)

namespace {

// What the join reports, as the engine passes it on; a cancel asked for after a given document.
class RecordingObserver : public JoinObserver {
public:
    QList<JoinProgress> reports;
    bool cancelFlag = false;
    int cancelAtProgress = 0;
    std::function<void(const JoinProgress &progress)> onProgress;

    void progressed(const JoinProgress &progress) override
    {
        reports << progress;
        // Each document here counts at least 1 KB: a written size of 0 starts the join again.
        if (progress.listedKilobytesDone > 0 && progress.filesDone == cancelAtProgress)
            cancelFlag = true;
        if (onProgress)
            onProgress(progress);
    }
    // The engine tells the end once the WORD join has returned.
    void finished(JoinOutcome) override { QFAIL("a WORD join does not tell its own end"); }

    // The states told before the first document: starting, then started.
    QList<bool> startingStates() const
    {
        QList<bool> states;
        for (const JoinProgress &progress : reports)
            if (progress.listedKilobytesDone < 0 && !progress.failed)
                states << progress.startingWordProcessor;
        return states;
    }
    bool toldFailure() const
    {
        return std::any_of(reports.cbegin(), reports.cend(), [](const JoinProgress &progress) { return progress.failed; });
    }
};

struct Document {
    QString name;
    QStringList sentences;
    QString size = QStringLiteral("1 KB");
};

const QString unexpectedError = QStringLiteral("Unexpected Error Occured!\r\rError Information:\r(%1) %2\r");

} // namespace

class WordJoinTest : public QObject {
    Q_OBJECT

private:
    QTemporaryDir m_folder;
    std::unique_ptr<ScriptedPlatform> m_platform;
    std::shared_ptr<FakeWordState> m_word;
    std::unique_ptr<FileList> m_list;
    RecordingObserver m_observer;
    WordJoinRequest m_request;
    WordJoinResult m_result;

    QString path(const QString &name) const { return m_folder.filePath(name); }
    QString output() const { return path(QStringLiteral("out.doc")); }
    // Where the temporary document stood before it moved into the join's own folder.
    QString temporary() const { return output() + QStringLiteral(".qly.tmp"); }

    void setDocuments(const QList<Document> &documents)
    {
        QList<ListRow> rows;
        for (const Document &document : documents) {
            m_word->files.insert(path(document.name), document.sentences);
            rows.append(ListRow{{document.name, document.size, QString(), path(document.name)}});
        }
        m_list->setRows(rows);
    }

    void join(const EditingOptions &options = {})
    {
        m_request.readOptions = [options] { return options; };
        m_request.cancelled = [this] { return m_observer.cancelFlag; };
        m_result = JoinWordList(*m_list, m_request, m_observer);
    }

    // Where the word processor saved a document of that name in the join's own folder, or nothing.
    QString savedInJoinFolder(const QString &name) const
    {
        const QRegularExpression inJoinFolder("^" + QRegularExpression::escape(m_platform->tempFolder)
                                              + "/word-join-[^/]{6}/" + QRegularExpression::escape(name) + "$");
        const QStringList paths = m_word->saved.keys();
        const auto found = std::find_if(paths.cbegin(), paths.cend(),
                                        [&](const QString &path) { return inJoinFolder.match(path).hasMatch(); });
        return found == paths.cend() ? QString() : *found;
    }
    QStringList joined() const { return m_word->saved.value(savedInJoinFolder(QStringLiteral("document.doc"))); }

    // Every join, whatever its end, ends as expected, says why when it failed, and leaves no
    // temporary document and nothing in the private folder.
    void checkFinished(JoinOutcome outcome)
    {
        QCOMPARE(m_result.outcome, outcome);
        QCOMPARE(m_observer.toldFailure(), outcome == JoinOutcome::Failed);
        QCOMPARE(m_result.failure.isEmpty(), outcome != JoinOutcome::Failed);
        QVERIFY(!QFile::exists(temporary()));
        QCOMPARE(QDir(m_platform->tempFolder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());
    }

private Q_SLOTS:
    void init()
    {
        QVERIFY(m_folder.isValid());
        m_platform.reset();
        m_platform = std::make_unique<ScriptedPlatform>();
        m_word = std::make_shared<FakeWordState>();
        m_platform->wordFactory = [state = m_word] { return std::make_unique<FakeWordApplication>(state); };
        m_list = std::make_unique<FileList>();
        m_observer = RecordingObserver();
        m_request = WordJoinRequest();
        m_request.outputPath = output();
        m_result = WordJoinResult();
        QFile::remove(output());
        m_platform->tempFolder = path("private");
        QVERIFY(QDir().mkpath(m_platform->tempFolder));
    }

    // A WORD list has its session started before any join; the joins use it one after the other,
    // each leaving it with no document open, and it ends when the list is no longer a WORD list.
    // One whose office went away is replaced by the join; a join that failed takes its session
    // with it, and a new one is started for the next.
    void theSessionKeptReadyServesTheJoinsOfAWordList()
    {
        setDocuments({{"a.doc", {"A."}}, {"b.doc", {"B."}}});
        auto made = std::make_shared<std::atomic<int>>(0);
        m_platform->wordFactory = [made, state = m_word] {
            ++*made;
            return std::make_unique<FakeWordApplication>(state);
        };
        ReadyWordSession ready(*m_list);
        QCOMPARE(made->load(), 0);
        m_list->SetListType(ListType::Word);
        QTRY_COMPARE(m_word->calls, QStringList({"create"}));
        for (int joinNumber = 1; joinNumber <= 2; ++joinNumber) {
            QFile::remove(output());
            join();
            checkFinished(JoinOutcome::Joined);
            QCOMPARE(readFile(output()), QByteArray("A.B."));
            QVERIFY(m_word->documents.isEmpty());
            QVERIFY(!m_word->quitCalled);
        }
        QCOMPARE(made->load(), 1);
        QCOMPARE(m_word->calls.filter("create").size(), 1);

        // An office that went away while it waited: the join starts a new one.
        {
            const std::lock_guard lock(m_word->mutex);
            m_word->aborted = true;
        }
        QFile::remove(output());
        join();
        checkFinished(JoinOutcome::Joined);
        QCOMPARE(readFile(output()), QByteArray("A.B."));
        QCOMPARE(made->load(), 2);

        m_word->failing.insert("insertFile", {WordErrorNumber::Automation, "Broken."});
        join();
        checkFinished(JoinOutcome::Failed);
        QTRY_COMPARE(made->load(), 3);
        m_word->quitCalled = false;
        m_list->SetListType(ListType::Text);
        QTRY_VERIFY(m_word->quitCalled);
        QCOMPARE(made->load(), 3);
    }

    void joinsDocumentsInOrderWithTheInsertBetweenThem()
    {
        setDocuments({{"a.doc", {"A1. ", "A2."}}, {"b.rtf", {"B1."}}});
        m_word->files.insert(path("ins.odt"), {"--- "});
        EditingOptions options;
        options.insertBetweenFiles = true;
        options.insertBetweenFilesValue = path("ins.odt");
        join(options);

        QCOMPARE(joined(), QStringList({"A1. ", "A2.", "--- ", "B1."}));
        QCOMPARE(readFile(output()), QByteArray("A1. A2.--- B1."));
        QVERIFY(m_platform->messages.isEmpty());
        QVERIFY(m_word->quitCalled);
        QCOMPARE(m_word->calls.first(), QStringLiteral("create"));
        QVERIFY(m_word->calls.contains("setVisible false"));
        // Documents that need no stripping are inserted whole, never opened or saved; only the
        // stored output is opened again, to check it.
        QCOMPARE(m_word->saved.keys().size(), 2);
        QVERIFY(!savedInJoinFolder(QStringLiteral("out.doc.qly.tmp")).isEmpty());
        QCOMPARE(m_word->calls.filter("documentsOpen"),
                 QStringList{"documentsOpen " + savedInJoinFolder(QStringLiteral("document.doc"))});
        QCOMPARE(m_observer.reports.last().listedKilobytesDone, 2);
        checkFinished(JoinOutcome::Joined);
    }

    void startsEachDocumentAfterTheFirstOnANewPageWhenAsked()
    {
        setDocuments({{"a.doc", {"A1. ", "A2."}}, {"b.doc", {"B1. ", "B2."}}, {"c.doc", {"C1. ", "C2."}}});
        m_word->files.insert(path("ins.odt"), {"--- "});
        EditingOptions options = editingOptions("1", {}, true, path("ins.odt"));
        options.pageBreakBetweenFiles = true;
        join(options);
        QCOMPARE(joined(), QStringList({"A1. ", "A2.", "--- ", pageBreak, "B2.", "--- ", pageBreak, "C2."}));
        QVERIFY(m_platform->messages.isEmpty());
        checkFinished(JoinOutcome::Joined);
    }

    // Each document in a page style of its own, starting on an odd page, with a bookmark, a
    // contents entry and its own numbering, all named after its file (the stripped copy's too),
    // bookmarks as names word processors take; the insert file gets none. The contents come first,
    // brought up to date at the end.
    void marksWhereEachDocumentBeginsWhenAsked()
    {
        setDocuments({{"Report 2024 (final).doc", {"A1. ", "A2."}}, {"1 b.rtf", {"B1. ", "B2."}},
                      {"\u00e9t\u00e9.odt", {"C1."}}});
        m_word->files.insert(path("ins.odt"), {"--- "});
        EditingOptions options = editingOptions("1", {}, true, path("ins.odt"));
        options.keepPageLayout = true;
        options.bookmarkEachDocument = true;
        options.contentsPage = true;
        options.oddPageStart = true;
        options.restartNumbering = true;
        options.pageBreakBetweenFiles = true;
        join(options);
        const QStringList entries{contentsEntryMark("Report 2024 (final).doc"), contentsEntryMark("1 b.rtf"),
                                  contentsEntryMark("\u00e9t\u00e9.odt")};
        QCOMPARE(joined(), QStringList({"<contents: " + entries.join(' ') + ">", pageBreak,
                                        pageStyleMark("Report 2024 (final).doc"), bookmarkMark("Report_2024_final"),
                                        entries[0], ownNumberingMark("Report 2024 (final).doc"), oddPageMark, "A1. ",
                                        "A2.", "--- ", pageBreak, pageStyleMark("1 b.rtf"), bookmarkMark("Document_1_b"),
                                        entries[1], ownNumberingMark("1 b.rtf"), oddPageMark, "B2.", "--- ", pageBreak,
                                        pageStyleMark("\u00e9t\u00e9.odt"), bookmarkMark("\u00e9t\u00e9"), entries[2],
                                        ownNumberingMark("\u00e9t\u00e9.odt"), oddPageMark}));
        QCOMPARE(m_word->calls.filter("finishPages").size(), 1);
        QVERIFY(m_platform->messages.isEmpty());
        checkFinished(JoinOutcome::Joined);
    }

    // A PDF is exported from the joined document, stored and checked as OpenDocument text in the
    // join's folder; only the PDF reaches the output's folder.
    void exportsAPdfFromTheCheckedDocument()
    {
        setDocuments({{"a.doc", {"A1. ", "A2."}}, {"b.rtf", {"B1."}}});
        m_request.outputPath = path("out.pdf");
        join();
        const QString stored = savedInJoinFolder(QStringLiteral("document.odt"));
        QVERIFY(!stored.isEmpty());
        QVERIFY(!savedInJoinFolder(QStringLiteral("out.pdf.odt.qly.tmp")).isEmpty());
        QCOMPARE(m_word->calls.filter("documentsOpen"), QStringList{"documentsOpen " + stored});
        QCOMPARE(m_word->calls.filter("saveAs").last(), "saveAs " + savedInJoinFolder(QStringLiteral("document.pdf")));
        QCOMPARE(readFile(path("out.pdf")), QByteArray("%PDF-1.7\nA1. A2.B1."));
        QCOMPARE(QDir(m_folder.path()).entryList({"out*"}, QDir::AllEntries | QDir::Hidden), QStringList{"out.pdf"});
        QVERIFY(m_platform->messages.isEmpty());
        checkFinished(JoinOutcome::Joined);
        QVERIFY(QFile::remove(path("out.pdf")));
    }

    // A PDF whose outline cannot be written (here the scripted word processor's, which is no real
    // PDF) fails the join naming the output, and nothing is published.
    void aPdfWithoutItsOutlineIsNotPublished()
    {
        setDocuments({{"a.doc", {"A1."}}, {"b.rtf", {"B1."}}});
        m_request.outputPath = path("out.pdf");
        EditingOptions options;
        options.bookmarkEachDocument = true;
        join(options);
        QCOMPARE(m_word->calls.filter("startBookmarks").size(), 1);
        QCOMPARE(m_platform->messages.size(), 1);
        QVERIFY2(m_platform->messages[0].text.contains(
                     "(75) The joined document could not be exported as the PDF out.pdf (its outline could not be written: "),
                 qPrintable(m_platform->messages[0].text));
        QVERIFY(!QFile::exists(path("out.pdf")));
        checkFinished(JoinOutcome::Failed);
    }

    // Named as documents, read as plain text: joined, and the user is told which ones at the end.
    void warnsOfDocumentsReadAsPlainText()
    {
        setDocuments({{"a.doc", {"A."}}, {"notes.txt", {"N."}}, {"c.RTF", {"C."}}});
        m_word->plainText = {path("a.doc"), path("notes.txt"), path("c.RTF")};
        join();
        QCOMPARE(joined(), QStringList({"A.", "N.", "C."}));
        QVERIFY(!m_word->calls.contains("readsAsPlainText " + path("notes.txt")));
        QCOMPARE(m_platform->messages.size(), 1);
        QCOMPARE(m_platform->messages[0].text,
                 "These files were joined as plain text: LibreOffice Writer found no document in them although "
                 "their names say they are documents.\r\r"
                     + path("a.doc") + "\r" + path("c.RTF"));
        QCOMPARE(m_platform->messages[0].icon, MessageIcon::Exclamation);
        QVERIFY(QFile::exists(output()));
        checkFinished(JoinOutcome::Joined);
    }

    void stripsSentences_data()
    {
        QTest::addColumn<EditingOptions>("options");
        QTest::addColumn<QStringList>("expected");
        EditingOptions first;
        first.stripFirstLines = true;
        first.stripFirstLinesValue = "1";
        QTest::newRow("first 1") << first << QStringList({"A2. ", "A3.", "B2. ", "B3."});
        EditingOptions skip = first;
        skip.skipFirstFile = true;
        QTest::newRow("first 1, first file spared") << skip << QStringList({"A1. ", "A2. ", "A3.", "B2. ", "B3."});
        EditingOptions firstBeyond = first;
        firstBeyond.stripFirstLinesValue = " 7 ";
        QTest::newRow("first beyond the count") << firstBeyond << QStringList();
        EditingOptions firstNegative = first;
        firstNegative.stripFirstLinesValue = "-2";
        QTest::newRow("first -2 strips nothing") << firstNegative
                                                 << QStringList({"A1. ", "A2. ", "A3.", "B1. ", "B2. ", "B3."});
        EditingOptions last;
        last.stripLastLines = true;
        last.stripLastLinesValue = "2";
        QTest::newRow("last 2") << last << QStringList({"A1. ", "B1. "});
        EditingOptions lastAll = last;
        lastAll.stripLastLinesValue = "3";
        QTest::newRow("last = count") << lastAll
                                      << QStringList({"Document \"a.doc\" is empty. Too many lines were stripped off!",
                                                      "Document \"b.doc\" is empty. Too many lines were stripped off!"});
        EditingOptions both = last;
        both.stripLastLinesValue = "1";
        both.stripFirstLines = true;
        both.stripFirstLinesValue = "1";
        QTest::newRow("first and last") << both << QStringList({"A2. ", "B2. "});
        EditingOptions unusedBadCount;
        unusedBadCount.stripFirstLinesValue = "abc";
        QTest::newRow("option off: its count is not read")
            << unusedBadCount << QStringList({"A1. ", "A2. ", "A3.", "B1. ", "B2. ", "B3."});
    }

    void stripsSentences()
    {
        QFETCH(EditingOptions, options);
        QFETCH(QStringList, expected);
        setDocuments({{"a.doc", {"A1. ", "A2. ", "A3."}}, {"b.doc", {"B1. ", "B2. ", "B3."}}});
        join(options);
        QVERIFY(m_platform->messages.isEmpty());
        QCOMPARE(joined(), expected);
        if (!expected.join(QString()).contains("is empty"))
            QVERIFY(!m_word->calls.join("|").contains("typeText"));
        // Each stripped document is stored in the join's private folder, which goes with the join,
        // and inserted from there; the listed documents are never saved.
        const QStringList stored =
            m_word->calls.filter(QRegularExpression("^saveAs .*/private/word-join-[^/]*/stripped\\.odt$"));
        QVERIFY(!m_word->calls.join('|').contains("saveAs " + path("a.doc")));
        QCOMPARE(stored.size(), options.stripFirstLines || options.stripLastLines
                                    ? 2 - int(options.skipFirstFile) : 0);
        checkFinished(JoinOutcome::Joined);
    }

    void readsTheOptionsBeforeEveryDocument()
    {
        setDocuments({{"a.doc", {"A1. ", "A2."}}, {"b.doc", {"B1. ", "B2."}}, {"c.doc", {"C1. ", "C2."}}});
        m_word->files.insert(path("ins.doc"), {"| "});
        int reads = 0;
        m_request.readOptions = [&] {
            EditingOptions options;
            options.stripFirstLines = ++reads == 2;
            options.stripFirstLinesValue = "1";
            options.insertBetweenFiles = reads == 1;
            options.insertBetweenFilesValue = path("ins.doc");
            return options;
        };
        m_result = JoinWordList(*m_list, m_request, m_observer);
        QCOMPARE(reads, 3);
        QCOMPARE(joined(), QStringList({"A1. ", "A2.", "| ", "B2.", "C1. ", "C2."}));
        checkFinished(JoinOutcome::Joined);
    }

    void showsProgressAfterEveryDocument()
    {
        setDocuments({{"a.doc", {"A."}, "2.5 KB"}, {"b.doc", {"B."}, "1,000 KB"}, {"c.doc", {"C."}, "0.5 KB"}});
        join();
        QList<QPair<int, qint64>> shown;
        QStringList captions;
        for (const JoinProgress &progress : std::as_const(m_observer.reports)) {
            if (progress.listedKilobytesDone < 0)
                continue;
            QCOMPARE(progress.fileCount, 3);
            shown << qMakePair(progress.filesDone, progress.listedKilobytesDone);
            captions << joinWizardCaption(progress.filesDone, progress.fileCount);
        }
        // Halves round to even: 2.5 -> 2, 1002.5 -> 1002.
        QCOMPARE(shown, (QList<QPair<int, qint64>>{{1, 2}, {2, 1002}, {3, 1002}}));
        QCOMPARE(captions, QStringList({"Join Wizard (33.33%)", "Join Wizard (66.67%)", "Join Wizard (100%)"}));
    }

    void cancelStopsBeforeTheNextDocumentAndSavesNothing()
    {
        setDocuments({{"a.doc", {"A."}}, {"b.doc", {"B."}}, {"c.doc", {"C."}}});
        // A file from an earlier join is not this join's output: a cancelled join leaves it.
        writeFileOrFail(output(), "from an earlier join");
        m_observer.cancelAtProgress = 2;
        join();
        QVERIFY(!m_word->calls.contains("insertFile " + path("c.doc")));
        QVERIFY(joined().isEmpty());
        QCOMPARE(readFile(output()), QByteArray("from an earlier join"));
        QVERIFY(m_word->quitCalled);
        QVERIFY(m_platform->messages.isEmpty());
        checkFinished(JoinOutcome::Cancelled);
    }

    // The window says the word processor is starting until the first document goes in.
    void startingLastsUntilTheFirstDocument()
    {
        setDocuments({{"a.doc", {"A."}}, {"b.doc", {"B."}}});
        QStringList callsWhenStarted;
        m_observer.onProgress = [this, &callsWhenStarted](const JoinProgress &progress) {
            if (!progress.startingWordProcessor && progress.listedKilobytesDone < 0)
                callsWhenStarted = m_word->calls;
        };
        join();
        QCOMPARE(m_observer.startingStates(), QList<bool>({true, false}));
        QVERIFY(callsWhenStarted.contains(QStringLiteral("create")));
        QVERIFY(!callsWhenStarted.join(QLatin1Char('\n')).contains(QStringLiteral("insertFile")));
        QVERIFY(m_word->calls.contains(QStringLiteral("insertFile ") + path("a.doc")));
        checkFinished(JoinOutcome::Joined);
    }

    // A request that never returns: Cancel ends the session and the join at once.
    void cancelWhileTheWordProcessorHangs_data()
    {
        QTest::addColumn<QString>("hangingCall");
        QTest::newRow("starting") << "create";
        QTest::newRow("inserting a document") << "insertFile " + path("b.doc");
        // The document was being stored: the output is only replaced once it is complete.
        QTest::newRow("storing the output") << "/document.doc";
    }

    void cancelWhileTheWordProcessorHangs()
    {
        QFETCH(QString, hangingCall);
        setDocuments({{"a.doc", {"A."}}, {"b.doc", {"B."}}});
        writeFileOrFail(output(), "from an earlier join");
        m_word->hanging = hangingCall;
        QTimer::singleShot(100, [this] { m_observer.cancelFlag = true; });
        join();
        QVERIFY(m_word->calls.last().endsWith(hangingCall));
        QVERIFY(m_word->aborted);
        QCOMPARE(readFile(output()), QByteArray("from an earlier join"));
        QVERIFY(m_platform->messages.isEmpty());
        checkFinished(JoinOutcome::Cancelled);
    }

    void failuresTakeTheErrorPath_data()
    {
        QTest::addColumn<QString>("failingOperation");
        QTest::addColumn<WordError>("error");
        QTest::addColumn<QString>("countText");
        QTest::addColumn<QString>("message");
        const WordError none;
        const WordError wordBusy{-2146824090, "Microsoft Word is busy. Word cannot start."};
        QTest::newRow("create") << "create" << wordBusy << "1"
                                << unexpectedError.arg("-2146824090", "QLY is busy. QLY cannot start.");
        QTest::newRow("missing document") << "" << none << "1"
                                          << unexpectedError.arg("53", "QLY cannot find " + path("b.doc"));
        QTest::newRow("insertFile") << "insertFile" << WordError{440, "Lost"} << "1"
                                    << unexpectedError.arg("440", "Lost");
        QTest::newRow("empty count") << "" << none << "" << unexpectedError.arg("13", "Type mismatch");
        QTest::newRow("letters") << "" << none << "two" << unexpectedError.arg("13", "Type mismatch");
        QTest::newRow("40000") << "" << none << "40000" << unexpectedError.arg("6", "Overflow");
    }

    void failuresTakeTheErrorPath()
    {
        QFETCH(QString, failingOperation);
        QFETCH(WordError, error);
        QFETCH(QString, countText);
        QFETCH(QString, message);
        setDocuments({{"a.doc", {"A1. ", "A2."}}, {"b.doc", {"B."}}});
        if (failingOperation.isEmpty())
            m_word->files.remove(path("b.doc"));
        else
            m_word->failing.insert(failingOperation, error);
        EditingOptions options;
        options.stripLastLines = true;
        options.stripLastLinesValue = countText;
        join(options);

        QCOMPARE(m_platform->messages.size(), 1);
        QCOMPARE(m_platform->messages[0].text, message);
        QCOMPARE(m_platform->messages[0].icon, MessageIcon::Error);
        QVERIFY(!QFile::exists(output()));
        QCOMPARE(m_word->quitCalled, failingOperation != "create");
        checkFinished(JoinOutcome::Failed);
    }

    // The word processor crashes on b.doc as often as asked: once, and the other route (a stored
    // copy) takes it; every time, and the user chooses between the others without it and failing.
    void aDocumentThatBreaksTheWordProcessor_data()
    {
        QTest::addColumn<int>("crashes");
        QTest::addColumn<bool>("joinTheOthers");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("once: the other route") << 1 << false << QStringList({"A.", "B.", "C."});
        QTest::newRow("always, others joined") << 9 << true << QStringList({"A.", "--- ", "C."});
        QTest::newRow("always, join fails") << 9 << false << QStringList();
    }
    void aDocumentThatBreaksTheWordProcessor()
    {
        QFETCH(int, crashes);
        QFETCH(bool, joinTheOthers);
        QFETCH(QStringList, expected);
        setDocuments({{"a.doc", {"A."}}, {"b.doc", {"B."}}, {"c.doc", {"C."}}});
        m_word->files.insert(path("ins.odt"), {"--- "});
        m_word->crashing.insert(path("b.doc"), crashes);
        m_platform->messageAnswers.enqueue(joinTheOthers ? MessageAnswer::Yes : MessageAnswer::No);
        EditingOptions options;
        options.insertBetweenFiles = true;
        options.insertBetweenFilesValue = path("ins.odt");
        options.stripFirstLines = false;
        join(crashes == 1 ? EditingOptions() : options);

        const QString crashed = "The word processor crashed while reading the document " + path("b.doc") + ".";
        if (crashes == 1) {
            QVERIFY(m_platform->messages.isEmpty());
            QCOMPARE(joined(), expected);
            QVERIFY(m_result.leftOut.isEmpty());
        } else {
            QVERIFY(m_platform->messages.size() >= 1);
            QCOMPARE(m_platform->messages[0].text, crashed + "\r\rJoin the other documents without it?");
            QCOMPARE(m_platform->messages[0].buttons, MessageButtons::YesNo);
            if (joinTheOthers) {
                QCOMPARE(m_platform->messages.size(), 1);
                QCOMPARE(readFile(output()), expected.join(QString()).toUtf8());
                QCOMPARE(m_result.leftOut, QStringList{path("b.doc")});
            } else {
                QCOMPARE(m_platform->messages.size(), 2);
                QCOMPARE(m_platform->messages[1].text, unexpectedError.arg("462", crashed));
                QCOMPARE(m_result.failure, crashed);
                QVERIFY(!QFile::exists(output()));
            }
        }
        // Each crash ended its session and started a new one.
        QCOMPARE(m_word->calls.count("create"), crashes == 1 || !joinTheOthers ? 2 : 3);
        checkFinished(crashes == 1 || joinTheOthers ? JoinOutcome::Joined : JoinOutcome::Failed);
    }

    // The joined document is opened again before it is published: one that lost text fails.
    void anOutputThatLosesTextWhenStoredFails()
    {
        setDocuments({{"a.doc", {"A."}}, {"b.doc", {"B."}}});
        m_word->savedFilesLoseText = true;
        join();
        QCOMPARE(m_platform->messages.size(), 1);
        QCOMPARE(m_platform->messages[0].text,
                 unexpectedError.arg("75", "The joined document lost text when it was stored as out.doc: 2 of its 4 "
                                           "characters were read back; it was not saved."));
        QVERIFY(!QFile::exists(output()));
        checkFinished(JoinOutcome::Failed);
    }

    void noWordProcessorTakesTheErrorPath()
    {
        setDocuments({{"a.doc", {"A."}}, {"b.doc", {"B."}}});
        m_platform->wordFactory = nullptr;
        join();
        QCOMPARE(m_platform->messages.size(), 1);
        QCOMPARE(m_platform->messages[0].text,
                 unexpectedError.arg("429", "No word processor is available: LibreOffice Writer is needed to join "
                                            "WORD lists."));
        QVERIFY(!QFile::exists(output()));
        checkFinished(JoinOutcome::Failed);
    }

    void anOlderOutputIsNotClaimedAsSaved()
    {
        setDocuments({{"a.doc", {"A."}}, {"b.doc", {"B."}}});
        QFile older(output());
        QVERIFY(older.open(QIODevice::WriteOnly));
        older.write("from an earlier join");
        older.close();
        m_word->files.remove(path("b.doc"));
        join();
        QCOMPARE(m_platform->messages.size(), 1);
        // The earlier file is left as it was.
        QVERIFY(older.open(QIODevice::ReadOnly));
        QCOMPARE(older.readAll(), QByteArray("from an earlier join"));
        checkFinished(JoinOutcome::Failed);
    }

    void anErrorAfterSavingTellsWhereTheOutputIs()
    {
        setDocuments({{"a.doc", {"A."}}, {"b.doc", {"B."}}});
        m_word->failing.insert("quit", {440, "Quit failed"});
        join();
        QCOMPARE(m_platform->messages.size(), 2);
        QCOMPARE(m_platform->messages[0].text, unexpectedError.arg("440", "Quit failed"));
        QCOMPARE(m_platform->messages[1].text,
                 "Although this error occured, your file was saved successfully to:\r" + output());
        QCOMPARE(m_platform->messages[1].icon, MessageIcon::Information);
        QCOMPARE(joined(), QStringList({"A.", "B."}));
        QVERIFY(QFile::exists(output()));
        checkFinished(JoinOutcome::Failed);
    }

    void aSessionThatDoesNotQuitAfterACancelIsAborted()
    {
        setDocuments({{"a.doc", {"A."}}, {"b.doc", {"B."}}});
        m_observer.cancelAtProgress = 1;
        m_word->failing.insert("quit", {440, "Quit failed"});
        join();
        QVERIFY(m_word->aborted);
        QVERIFY(m_platform->messages.isEmpty());
        QVERIFY(!QFile::exists(output()));
        checkFinished(JoinOutcome::Cancelled);
    }

    // What a killed program left: its join's folder goes with the temporary document in it; a
    // record there that names a file elsewhere is not followed.
    void removesWhatAKilledJoinLeft()
    {
        setDocuments({{"a.doc", {"A."}}, {"b.doc", {"B."}}});
        const QString stale = m_platform->tempFolder + "/word-join-AbC123";
        const QString notOurs = path("notes.txt");
        QVERIFY(QDir().mkpath(stale));
        writeFileOrFail(stale + "/owner", {});
        writeFileOrFail(stale + "/out.doc.qly.tmp", "left");
        writeFileOrFail(stale + "/temporary-document", notOurs.toUtf8());
        writeFileOrFail(notOurs, "mine");
        join();
        QCOMPARE(readFile(notOurs), QByteArray("mine"));
        QCOMPARE(joined(), QStringList({"A.", "B."}));
        checkFinished(JoinOutcome::Joined);
    }

    // Links planted where the documents used to be written (the temporary document beside the
    // output) and at the output itself are never written through: the output link is replaced.
    void plantedLinksAreNotFollowed()
    {
        setDocuments({{"a.doc", {"A."}}, {"b.doc", {"B."}}});
        writeFileOrFail(path("victim1"), "mine 1");
        writeFileOrFail(path("victim2"), "mine 2");
        QVERIFY(QFile::link(path("victim1"), temporary()));
        QVERIFY(QFile::link(path("victim2"), output()));
        join();
        QVERIFY(m_platform->messages.isEmpty());
        QCOMPARE(readFile(path("victim1")), QByteArray("mine 1"));
        QCOMPARE(readFile(path("victim2")), QByteArray("mine 2"));
        QVERIFY(!QFileInfo(output()).isSymLink());
        QCOMPARE(readFile(output()), QByteArray("A.B."));
        QVERIFY(QFileInfo(temporary()).isSymLink());
        QVERIFY(QFile::remove(temporary()));
        checkFinished(JoinOutcome::Joined);
    }

    // Another user who can write the output's parent folder swaps the output's folder for a link
    // to one of the user's own folders while the word processor starts: the document still goes
    // into the folder fixed before the join, now under its new name, and the link's target keeps
    // its file.
    void theOutputGoesIntoTheFolderFixedBeforehand()
    {
        setDocuments({{"a.doc", {"A."}}, {"b.doc", {"B."}}});
        QVERIFY(QDir().mkpath(path("shared/sub")));
        QVERIFY(QDir().mkpath(path("home")));
        writeFileOrFail(path("home/out.doc"), "private");
        const int folder = ::open(QFile::encodeName(path("shared/sub")).constData(), O_PATH | O_DIRECTORY | O_CLOEXEC);
        QVERIFY(folder >= 0);
        m_request.outputFolder = folder;
        m_request.outputPath = path("shared/sub/out.doc");
        m_observer.onProgress = [this](const JoinProgress &progress) {
            if (!progress.startingWordProcessor)
                return;
            QVERIFY(QDir().rename(path("shared/sub"), path("shared/moved")));
            QVERIFY(QFile::link(path("home"), path("shared/sub")));
        };
        join();
        ::close(folder);
        QVERIFY(m_platform->messages.isEmpty());
        QCOMPARE(readFile(path("home/out.doc")), QByteArray("private"));
        QCOMPARE(readFile(path("shared/moved/out.doc")), QByteArray("A.B."));
        QCOMPARE(m_result.outcome, JoinOutcome::Joined);
    }

    // A replaced output keeps its mode, as writing over it in place would.
    void aReplacedOutputKeepsItsMode()
    {
        setDocuments({{"a.doc", {"A."}}, {"b.doc", {"B."}}});
        writeFileOrFail(output(), "from an earlier join");
        QVERIFY(::chmod(QFile::encodeName(output()).constData(), 0600) == 0);
        join();
        QVERIFY(m_platform->messages.isEmpty());
        QCOMPARE(readFile(output()), QByteArray("A.B."));
        struct stat info {};
        QVERIFY(::stat(QFile::encodeName(output()).constData(), &info) == 0);
        QCOMPARE(info.st_mode & 07777, mode_t(0600));
        checkFinished(JoinOutcome::Joined);
    }

    // A join killed while it published its output (on a file system without unnamed files) left
    // a hidden partial output beside the output, recorded in its own folder: the next join
    // removes it, and a record naming a file of another kind or under another name removes nothing.
    void removesThePartialOutputOfAKilledPublish()
    {
        setDocuments({{"a.doc", {"A."}}, {"b.doc", {"B."}}});
        const QString leftover = path(".quillary-AbCdEfGh12345678.tmp");
        const QString notALeftover = path(".quillary-notes.tmp");
        writeFileOrFail(leftover, "partial");
        writeFileOrFail(notALeftover, "mine");
        struct stat folder {};
        QVERIFY(::stat(QFile::encodeName(m_folder.path()).constData(), &folder) == 0);
        const QByteArray where = QByteArray::number(qulonglong(folder.st_dev)) + ' '
            + QByteArray::number(qulonglong(folder.st_ino)) + '\n';
        for (const QString &name : {leftover, notALeftover}) {
            const QString stale = m_platform->tempFolder + (name == leftover ? "/word-join-Left01" : "/word-join-Notes1");
            QVERIFY(QDir().mkpath(stale));
            writeFileOrFail(stale + "/owner", {});
            writeFileOrFail(stale + "/partial-output",
                      where + QFile::encodeName(QFileInfo(name).fileName()) + '\n' + QFile::encodeName(m_folder.path()));
        }
        join();
        QVERIFY(!QFile::exists(leftover));
        QCOMPARE(readFile(notALeftover), QByteArray("mine"));
        QVERIFY(QFile::remove(notALeftover));
        QCOMPARE(readFile(output()), QByteArray("A.B."));
        checkFinished(JoinOutcome::Joined);
    }

    // A final save that fails (the disk full, as a file size limit) leaves the previous output
    // as it was, and nothing beside it.
    void aFailedFinalSaveKeepsThePreviousOutput()
    {
        setDocuments({{"a.doc", {QString(3000, 'a')}}, {"b.doc", {QString(3000, 'b')}}});
        writeFileOrFail(output(), "from an earlier join");
        {
            const FileSizeLimit fullDisk(4096);
            join();
        }
        QCOMPARE(m_platform->messages.size(), 1);
        QVERIFY2(m_platform->messages[0].text.contains("The document could not be saved as " + output() + ": File too large"),
                 qPrintable(m_platform->messages[0].text));
        QCOMPARE(readFile(output()), QByteArray("from an earlier join"));
        QCOMPARE(QDir(m_folder.path()).entryList({".quillary-*"}, QDir::Files | QDir::Hidden), QStringList());
        checkFinished(JoinOutcome::Failed);
    }

    // The whole road: Join Files! on a WORD list whose output is one of the documents it reads.
    void refusesBeforeTheWordProcessorStarts_data()
    {
        QTest::addColumn<QString>("outputName");
        QTest::addColumn<bool>("insertOn");
        QTest::newRow("a listed document") << "b.doc" << false;
        QTest::newRow("a link to a listed document") << "link.doc" << false;
        QTest::newRow("the insert document") << "ins.doc" << true;
        // Refused before the word processor starts, as a TEXT join is.
        QTest::newRow("output folder missing") << "missing/out.doc" << false;
    }

    void refusesBeforeTheWordProcessorStarts()
    {
        QFETCH(QString, outputName);
        QFETCH(bool, insertOn);
        TemporarySettings settings;
        MainWindow window;
        window.fileList().StartNewList(ListType::Word);
        for (const QString name : {"a.doc", "b.doc", "ins.doc"})
            writeFileOrFail(path(name), name.toUtf8());
        QVERIFY(QFile::link(path("b.doc"), path("link.doc")));
        QVERIFY(window.fileList().AppendListItem(path("a.doc")));
        QVERIFY(window.fileList().AppendListItem(path("b.doc")));
        window.fileList().UpdateListInfo();
        EditingOptions options;
        options.insertBetweenFiles = insertOn;
        options.insertBetweenFilesValue = path("ins.doc");
        SetPreferredEditingOptions(options);
        m_platform->dialogAnswers.enqueue(ScriptedPlatform::chosen({path(outputName)}));
        StartJoin(window);
        PreferencesWindow::discard();

        QCOMPARE(m_platform->messages.size(), 1);
        QCOMPARE(m_platform->messages[0].text,
                 outputName.startsWith("missing/")
                     ? "Unable to join; the folder \"" + path("missing") + "\" cannot be written: No such file or directory."
                     : QStringLiteral("Unable to join; the output file is one of the files to be joined!"));
        QCOMPARE(m_platform->messages[0].icon, MessageIcon::Exclamation);
        QVERIFY(m_word->calls.isEmpty());
        QVERIFY(!window.findChild<JoinWizard *>());
        for (const QString name : {"a.doc", "b.doc", "ins.doc"})
            QCOMPARE(readFile(path(name)), name.toUtf8());
        QFile::remove(path("link.doc"));
    }

    // The wizard keeps counting while the word processor does not answer, and a Cancel click
    // ends the join within a second.
    void theWizardStaysAliveAndCancelsAHangingJoin()
    {
        m_list->StartNewList(ListType::Word);
        setDocuments({{"a.doc", {"A."}}, {"b.doc", {"B."}}});
        m_word->hanging = "create";
        JoinWizard wizard(nullptr, *m_list,
                          std::make_unique<JoinEngine>(*m_list, output(), [] { return EditingOptions(); }));
        const CancelTiming timing = cancelAndTime(wizard, 1300, 15000);

        QCOMPARE(timing.elapsedAtClick, QStringLiteral("00:00:01"));
        QVERIFY2(timing.cancelledAfterMs >= 0 && timing.cancelledAfterMs < 1000,
                 qPrintable(QString::number(timing.cancelledAfterMs)));
        QVERIFY(m_word->aborted);
        QCOMPARE(wizard.findChild<QPushButton *>("CancelButton")->text(), QStringLiteral("&Close"));
        QCOMPARE(wizard.findChild<QLabel *>("WrittenSizeLabel")->text(), QStringLiteral("[Cancelled]"));
        QVERIFY(!wizard.findChild<QPushButton *>("OptionsButton")->isEnabled());
        QVERIFY(!QFile::exists(output()));
        QVERIFY(!QFile::exists(temporary()));
    }

    // While the word processor starts the wizard says so over a busy bar; Cancel still works,
    // and the finished wizard shows its usual bar and line.
    void theWizardShowsTheWordProcessorStarting()
    {
        m_list->StartNewList(ListType::Word);
        setDocuments({{"a.doc", {"A."}}, {"b.doc", {"B."}}});
        m_word->hanging = "create";
        JoinWizard wizard(nullptr, *m_list,
                          std::make_unique<JoinEngine>(*m_list, output(), [] { return EditingOptions(); }));
        auto *line = wizard.findChild<QLabel *>("HeaderSubText");
        auto *bar = wizard.findChild<QProgressBar *>("ProgressBar");
        QCOMPARE(line->text(), QStringLiteral("Your files are being joined..."));
        QCOMPARE(bar->maximum(), 2);
        bool sawStarting = false;
        QTimer look;
        connect(&look, &QTimer::timeout, [&] {
            if (m_word->calls.contains(QStringLiteral("create")) && !sawStarting) {
                sawStarting = true;
                QCOMPARE(line->text(), QStringLiteral("Starting the word processor\u2026"));
                QCOMPARE(bar->maximum(), 0);
            }
        });
        look.start(20);
        const CancelTiming timing = cancelAndTime(wizard, 600, 15000);

        QVERIFY(sawStarting);
        QVERIFY(timing.cancelledAfterMs >= 0);
        QCOMPARE(line->text(), QStringLiteral("You may now close this wizard..."));
        QCOMPARE(bar->maximum(), 2);
    }

    // A failed join ends in the failed state: why, naming the document, and no output offered.
    void theWizardShowsAFailedJoin()
    {
        m_list->StartNewList(ListType::Word);
        setDocuments({{"a.doc", {"A."}}, {"b.doc", {"B."}}});
        m_word->files.remove(path("b.doc"));
        JoinWizard wizard(nullptr, *m_list,
                          std::make_unique<JoinEngine>(*m_list, output(), [] { return EditingOptions(); }));
        wizard.show();
        auto *button = wizard.findChild<QPushButton *>("CancelButton");
        QTRY_COMPARE_WITH_TIMEOUT(button->text(), QStringLiteral("&Close"), 15000);

        QCOMPARE(wizard.findChild<QLabel *>("HeaderSubText")->text(),
                 "The join failed: QLY cannot find " + path("b.doc"));
        QVERIFY(!wizard.findChild<QPushButton *>("OptionsButton")->isVisible());
        QCOMPARE(wizard.findChild<QLabel *>("WrittenSizeLabel")->text(), QStringLiteral("0 KB"));
        QCOMPARE(m_platform->messages.size(), 1);
        QVERIFY(!QFile::exists(output()));
    }

    // The others joined without a document that broke the word processor, as the user agreed: the
    // finished wizard names it, and its written size counts every listed size.
    void theWizardNamesWhatWasLeftOut()
    {
        m_list->StartNewList(ListType::Word);
        setDocuments({{"a.doc", {"A."}}, {"b.doc", {"B."}}, {"c.doc", {"C."}}});
        m_word->crashing.insert(path("b.doc"), 9);
        m_platform->messageAnswers.enqueue(MessageAnswer::Yes);
        JoinWizard wizard(nullptr, *m_list,
                          std::make_unique<JoinEngine>(*m_list, output(), [] { return EditingOptions(); }));
        wizard.show();
        auto *button = wizard.findChild<QPushButton *>("CancelButton");
        QTRY_COMPARE_WITH_TIMEOUT(button->text(), QStringLiteral("&Close"), 15000);

        QCOMPARE(m_platform->messages.size(), 1);
        QCOMPARE(m_platform->messages[0].text, "The word processor crashed while reading the document " + path("b.doc")
                                                   + ".\r\rJoin the other documents without it?");
        QCOMPARE(m_platform->messages[0].buttons, MessageButtons::YesNo);
        QCOMPARE(wizard.findChild<QLabel *>("HeaderSubText")->text(),
                 QStringLiteral("Joined without b.doc. You may now close this wizard..."));
        QCOMPARE(wizard.findChild<QLabel *>("WrittenSizeLabel")->text(), QStringLiteral("3 KB"));
        QVERIFY(wizard.findChild<QPushButton *>("OptionsButton")->isEnabled());
        QCOMPARE(readFile(output()), QByteArray("A.C."));
        QCOMPARE(wizard.findChild<QLabel *>("FilesJoinedLabel")->text(), QStringLiteral("2"));
    }

    // A join of some seconds that ends while another window is active is told on the desktop,
    // with what was written; one that ends in sight is not.
    void aLongJoinEndingInTheBackgroundIsToldOnTheDesktop_data()
    {
        QTest::addColumn<bool>("elsewhere");
        QTest::newRow("in the background") << true;
        QTest::newRow("in sight") << false;
    }
    void aLongJoinEndingInTheBackgroundIsToldOnTheDesktop()
    {
        QFETCH(bool, elsewhere);
        m_list->StartNewList(ListType::Word);
        setDocuments({{"a.doc", {"A."}}, {"b.doc", {"B."}}, {"c.doc", {"C."}}});
        m_word->crashing.insert(path("b.doc"), 9);
        JoinWizard wizard(nullptr, *m_list,
                          std::make_unique<JoinEngine>(*m_list, output(), [] { return EditingOptions(); }));
        QWidget other;
        // The question about the broken document comes while the join runs: some seconds pass,
        // and the user turns to another window, or back to the wizard.
        // The wizard's clock ticks its seconds by the millisecond here.
        wizard.findChild<QTimer *>("ElapsedTimer")->setInterval(1);
        m_platform->onMessage = [&](const ScriptedPlatform::Message &) {
            QTRY_VERIFY(wizard.findChild<QLabel *>("ElapsedTimeLabel")->text() >= QStringLiteral("00:00:06"));
            QWidget &active = elsewhere ? other : static_cast<QWidget &>(wizard);
            active.show();
            active.activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(&active));
        };
        m_platform->messageAnswers.enqueue(MessageAnswer::Yes);
        wizard.show();
        auto *button = wizard.findChild<QPushButton *>("CancelButton");
        QTRY_COMPARE_WITH_TIMEOUT(button->text(), QStringLiteral("&Close"), 15000);

        if (elsewhere)
            QCOMPARE(m_platform->notifications,
                     (QList<QStringList>{{"Join finished", "2 files joined into " + QFileInfo(output()).fileName() + " ("
                                                               + QString::number(QFileInfo(output()).size()) + " bytes)."}}));
        else
            QVERIFY(m_platform->notifications.isEmpty());
    }
};

QTEST_MAIN(WordJoinTest)
#include "word_join_test.moc"
