// The WORD join through LibreOffice Writer: a whole join of 20 documents of about 10 pages (with
// the time to the first document, office start included, and the time per document after it),
// the same join as a whole `quillary --join` process, and the cost of one document once the
// office has started; and a join of five short letters: in the window with its word processor
// started in the background (ready, and just asked for), with a session of its own, and as a whole
// `quillary --join` process beside the office's own conversion of one document.
#include "filelist/file_list.h"
#include "join/join_progress.h"
#include "join/ready_word_session.h"
#include "join/word_session_thread.h"
#include "join/word_join.h"
#include "platform/office/libreoffice_writer.h"
#include "platform/qt_platform.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QUrl>

#include <benchmark/benchmark.h>

namespace {

constexpr int documentCount = 20;
// About 10 pages of text: 60 paragraphs of 6 sentences.
constexpr int paragraphsPerDocument = 60;
constexpr int sentencesPerParagraph = 6;

// The desktop's services, but errors are counted instead of shown.
class BenchPlatform : public QtPlatform {
public:
    BenchPlatform() : QtPlatform(&LibreOfficeWriter::newSession) {}

    int errors = 0;
    QString privateFolder;

    MessageAnswer showMessage(QWidget *, const QString &, MessageIcon, MessageButtons) override
    {
        ++errors;
        return MessageAnswer::Ok;
    }
    QString privateTempFolder(QString *) override { return privateFolder; }
};

// Notes when each document is done, counted from the start of the join.
class TimingView : public JoinObserver {
public:
    QElapsedTimer clock;
    QList<qint64> doneAtNs;

    void progressed(const JoinProgress &progress) override
    {
        // Every document counts at least 1 KB: a written size of 0 starts the join again.
        if (progress.listedKilobytesDone > 0)
            doneAtNs << clock.nsecsElapsed();
    }
    void finished(JoinOutcome) override {}
};

// RTF documents of plain sentences, written directly.
QStringList writeDocuments(const QString &folder)
{
    QStringList paths;
    for (int document = 1; document <= documentCount; ++document) {
        QByteArray rtf = "{\\rtf1\\ansi{\\fonttbl{\\f0 Times;}}\\f0\n";
        for (int paragraph = 1; paragraph <= paragraphsPerDocument; ++paragraph) {
            for (int sentence = 1; sentence <= sentencesPerParagraph; ++sentence)
                rtf += QByteArray("Document ") + QByteArray::number(document) + " paragraph "
                       + QByteArray::number(paragraph) + " holds sentence " + QByteArray::number(sentence)
                       + " with a few more words to fill the line a little. ";
            rtf += "\\par\n";
        }
        rtf += "}";
        const QString path = folder + QStringLiteral("/doc%1.rtf").arg(document);
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly))
            return {};
        file.write(rtf);
        paths << path;
    }
    return paths;
}

struct Fixture {
    QTemporaryDir folder;
    BenchPlatform platform;
    Platform *previous = nullptr;
    QStringList documents;

    Fixture()
    {
        platform.privateFolder = folder.path();
        previous = Platform::install(&platform);
        documents = writeDocuments(folder.path());
    }
    ~Fixture() { Platform::install(previous); }
};

void BM_JoinTwentyDocuments(benchmark::State &state)
{
    Fixture fixture;
    FileList list;
    for (const QString &document : fixture.documents)
        list.AppendListItem(document);
    double firstDocument = 0;
    double perDocument = 0;
    for (auto _ : state) {
        TimingView view;
        WordJoinRequest request;
        request.outputPath = fixture.folder.filePath(QStringLiteral("joined.doc"));
        view.clock.start();
        JoinWordList(list, request, view);
        if (view.doneAtNs.size() != documentCount)
            break;
        firstDocument += view.doneAtNs.first() / 1e9;
        perDocument += (view.doneAtNs.last() - view.doneAtNs.first()) / 1e9 / (documentCount - 1);
    }
    if (fixture.platform.errors > 0 || !QFile::exists(fixture.folder.filePath(QStringLiteral("joined.doc"))))
        state.SkipWithError("the join failed");
    // Seconds, averaged over the iterations.
    state.counters["FirstDocument_s"] = benchmark::Counter(firstDocument, benchmark::Counter::kAvgIterations);
    state.counters["PerDocument_s"] = benchmark::Counter(perDocument, benchmark::Counter::kAvgIterations);
}

// The same join from the shell: the whole process, its start, the office's start and its end
// included, so it compares with FirstDocument_s + 19 x PerDocument_s above.
void BM_ShellJoinTwentyDocuments(benchmark::State &state)
{
    Fixture fixture;
    const QString listPath = fixture.folder.filePath(QStringLiteral("documents.qly"));
    QFile list(listPath);
    QByteArray lines = "QLY List v1.0\r\n<WORD>\r\n";
    for (const QString &document : std::as_const(fixture.documents))
        lines += QFileInfo(document).fileName().toUtf8() + "|1 KB||" + document.toUtf8() + "\r\n";
    if (!list.open(QIODevice::WriteOnly) || list.write(lines) != lines.size() || !list.flush()) {
        state.SkipWithError("the list file could not be written");
        return;
    }
    list.close();
    const QString program = QCoreApplication::applicationDirPath() + QStringLiteral("/../bin/quillary");
    const QString output = fixture.folder.filePath(QStringLiteral("joined-from-the-shell.doc"));
    for (auto _ : state) {
        QFile::remove(output);
        QProcess join;
        join.start(program, {QStringLiteral("--join"), listPath, QStringLiteral("--output"), output,
                             QStringLiteral("--quiet")});
        if (!join.waitForFinished(600000) || join.exitStatus() != QProcess::NormalExit || join.exitCode() != 0) {
            state.SkipWithError(("the shell join failed: " + join.readAllStandardError()).constData());
            break;
        }
    }
}

// What the join does for each document, timed without the office's start.
void BM_DocumentAfterStart(benchmark::State &state)
{
    Fixture fixture;
    for (auto _ : state) {
        state.PauseTiming();
        LibreOfficeWriter writer;
        const QString target = fixture.folder.filePath(QStringLiteral("joined.doc.qly.tmp"));
        bool ok = !writer.create().failed() && !writer.documentsAdd().failed()
                  && !writer.saveAs(WordDocumentRef::byIndex(1), target, target).failed();
        state.ResumeTiming();
        for (const QString &document : fixture.documents)
            ok = ok && !writer.insertFile(WordDocumentRef::byPathOrName(target), document, {}).failed();
        state.PauseTiming();
        writer.quit();
        state.ResumeTiming();
        if (!ok)
            state.SkipWithError("a document operation failed");
    }
    state.SetItemsProcessed(state.iterations() * documentCount);
}

constexpr int letterCount = 5;

// Five one-paragraph letters and their WORD list file.
QStringList writeLetters(const QString &folder)
{
    QStringList paths;
    QByteArray listLines = "QLY List v1.0\r\n<WORD>\r\n";
    for (int letter = 1; letter <= letterCount; ++letter) {
        const QString path = folder + QStringLiteral("/letter%1.rtf").arg(letter);
        QFile file(path);
        const QByteArray rtf = "{\\rtf1\\ansi{\\fonttbl{\\f0 Times;}}\\f0 Dear reader, this is letter "
                               + QByteArray::number(letter) + ". It says very little.\\par}";
        if (!file.open(QIODevice::WriteOnly) || file.write(rtf) != rtf.size())
            return {};
        paths << path;
        listLines += QFileInfo(path).fileName().toUtf8() + "|1 KB||" + path.toUtf8() + "\r\n";
    }
    QFile list(folder + QStringLiteral("/letters.qly"));
    if (!list.open(QIODevice::WriteOnly) || list.write(listLines) != listLines.size())
        return {};
    return paths;
}

struct Letters {
    Fixture fixture;
    QStringList paths = writeLetters(fixture.folder.path());
    QString output = fixture.folder.filePath(QStringLiteral("letters.doc"));

    bool join(const FileList &list)
    {
        QFile::remove(output);
        TimingView view;
        WordJoinRequest request;
        request.outputPath = output;
        JoinWordList(list, request, view);
        return view.doneAtNs.size() == letterCount && fixture.platform.errors == 0 && QFile::exists(output);
    }
};

FileList &wordList(FileList &list, const QStringList &paths)
{
    list.StartNewList(ListType::Word);
    for (const QString &path : paths)
        list.AppendListItem(path);
    return list;
}

void waitUntilStarted(const ReadyWordSession &ready)
{
    while (ready.session() && ready.session()->starting())
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
}

// The window's join when its word processor was started in the background and is ready: what
// runs from the output dialog's OK to the wizard's end.
void BM_LettersWithTheSessionReady(benchmark::State &state)
{
    Letters letters;
    FileList list;
    ReadyWordSession ready(wordList(list, letters.paths));
    waitUntilStarted(ready);
    for (auto _ : state)
        if (!letters.join(list))
            state.SkipWithError("the join failed");
}

// The window's first join right after the WORD list was opened: the join waits for the start in
// hand. Compares with BM_LettersWithASessionOfTheirOwn, a join that starts its own office.
void BM_LettersRightAfterOpeningTheList(benchmark::State &state)
{
    Letters letters;
    for (auto _ : state) {
        FileList list;
        auto ready = std::make_unique<ReadyWordSession>(list);
        if (!letters.join(wordList(list, letters.paths)))
            state.SkipWithError("the join failed");
        state.PauseTiming();
        ready.reset();
        state.ResumeTiming();
    }
}

void BM_LettersWithASessionOfTheirOwn(benchmark::State &state)
{
    Letters letters;
    FileList list;
    wordList(list, letters.paths);
    for (auto _ : state)
        if (!letters.join(list))
            state.SkipWithError("the join failed");
}

// Whole processes, in turn: `quillary --join` of the letters (its profile kept from the run
// before), and the office converting one letter on a profile it made before.
void BM_ShellLettersAgainstOfficeConversion(benchmark::State &state)
{
    Letters letters;
    const QString program = QCoreApplication::applicationDirPath() + QStringLiteral("/../bin/quillary");
    const QString officeProfile =
        QUrl::fromLocalFile(letters.fixture.folder.filePath(QStringLiteral("office-own-profile"))).toString();
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_CACHE_HOME"), letters.fixture.folder.filePath(QStringLiteral("cache")));
    const auto run = [&](const QString &command, const QStringList &arguments) {
        QElapsedTimer clock;
        clock.start();
        QProcess process;
        process.setProcessEnvironment(environment);
        process.start(command, arguments);
        const bool ok = process.waitForFinished(600000) && process.exitStatus() == QProcess::NormalExit
                        && process.exitCode() == 0;
        return ok ? clock.nsecsElapsed() / 1e9 : -1.0;
    };
    const auto shellJoin = [&] {
        QFile::remove(letters.output);
        return run(program, {QStringLiteral("--join"), letters.fixture.folder.filePath(QStringLiteral("letters.qly")),
                             QStringLiteral("--output"), letters.output, QStringLiteral("--quiet")});
    };
    const auto officeConversion = [&] {
        return run(LibreOfficeWriter::officeProgram(),
                   {QStringLiteral("--headless"), QStringLiteral("-env:UserInstallation=") + officeProfile,
                    QStringLiteral("--convert-to"), QStringLiteral("odt"), QStringLiteral("--outdir"),
                    letters.fixture.folder.filePath(QStringLiteral("converted")), letters.paths.first()});
    };
    // The first runs make the profiles.
    if (shellJoin() < 0 || officeConversion() < 0) {
        state.SkipWithError("a first run failed");
        return;
    }
    double shell = 0;
    double office = 0;
    for (auto _ : state) {
        const double shellSeconds = shellJoin();
        const double officeSeconds = officeConversion();
        if (shellSeconds < 0 || officeSeconds < 0) {
            state.SkipWithError("a run failed");
            break;
        }
        shell += shellSeconds;
        office += officeSeconds;
    }
    state.counters["ShellJoin_s"] = benchmark::Counter(shell, benchmark::Counter::kAvgIterations);
    state.counters["OfficeConversion_s"] = benchmark::Counter(office, benchmark::Counter::kAvgIterations);
    state.counters["Ratio"] = office > 0 ? shell / office : 0;
}

} // namespace

BENCHMARK(BM_LettersWithTheSessionReady)->Unit(benchmark::kSecond)->UseRealTime()->Iterations(1)->Repetitions(5);
BENCHMARK(BM_LettersRightAfterOpeningTheList)->Unit(benchmark::kSecond)->UseRealTime()->Iterations(1)->Repetitions(3);
BENCHMARK(BM_LettersWithASessionOfTheirOwn)->Unit(benchmark::kSecond)->UseRealTime()->Iterations(1)->Repetitions(3);
BENCHMARK(BM_ShellLettersAgainstOfficeConversion)->Unit(benchmark::kSecond)->UseRealTime()->Iterations(1)->Repetitions(5);
BENCHMARK(BM_JoinTwentyDocuments)->Unit(benchmark::kSecond)->UseRealTime()->Iterations(1)->Repetitions(3);
BENCHMARK(BM_ShellJoinTwentyDocuments)->Unit(benchmark::kSecond)->UseRealTime()->Iterations(1)->Repetitions(3);
BENCHMARK(BM_DocumentAfterStart)->Unit(benchmark::kSecond)->UseRealTime()->Iterations(1)->Repetitions(3);
