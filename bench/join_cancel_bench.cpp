// Cancel on a large TEXT join (3 x 1 GiB sources) through the join command and the Join wizard,
// with the real interpreter: the time from the Cancel click until the wizard reads "[Cancelled]",
// whether the interpreter and the output are then gone (and stay gone), and whether a join of the
// same list started right after is byte-exact. Run it alone: it writes about 4 GiB.
#include "app/main_window.h"
#include "filelist/file_list.h"
#include "join/join_command.h"
#include "join/join_wizard.h"
#include "join_bench_support.h"
#include "platform/qt_platform.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QTimer>

#include <cerrno>
#include <csignal>

namespace {

// The real services, except that the output dialog answers at once and messages are recorded.
class CancelBenchPlatform : public QtPlatform {
public:
    QString output;
    QString privateFolder;
    QStringList messages;
    qint64 interpreterPid = 0;

    FileDialogResult saveFile(QWidget *, const FileDialogRequest &) override
    {
        FileDialogResult result;
        result.paths = QStringList{output};
        return result;
    }
    MessageAnswer showMessage(QWidget *, const QString &text, MessageIcon, MessageButtons) override
    {
        messages << text;
        return MessageAnswer::Ok;
    }
    QString privateTempFolder(QString *) override { return privateFolder; }
    // The interpreter the build put in the program's folder (a benchmark's own folder is not it).
    std::unique_ptr<QProcess> startChildProcess(const QString &, const QStringList &arguments, const QString &folder,
                                                const QList<int> &inherited = {}) override
    {
        std::unique_ptr<QProcess> process = QtPlatform::startChildProcess(
            QString::fromStdString(joinbench::interpreterPath()), arguments, folder, inherited);
        interpreterPid = process ? process->processId() : 0;
        return process;
    }
};

struct JoinRun {
    double cancelMs = -1;
    QString writtenSize;
};

// Runs the join command; cancelAt > 0 clicks Cancel once the join has copied that many bytes.
JoinRun runJoin(MainWindow &mainWindow, qint64 cancelAt)
{
    JoinRun run;
    QElapsedTimer sinceCancel;
    QTimer watcher;
    QObject::connect(&watcher, &QTimer::timeout, [&] {
        auto *wizard = mainWindow.findChild<JoinWizard *>();
        if (!wizard || !wizard->isVisible())
            return;
        auto *button = wizard->findChild<QPushButton *>(QStringLiteral("CancelButton"));
        if (button->text() == QLatin1String("&Close")) {
            if (sinceCancel.isValid())
                run.cancelMs = double(sinceCancel.nsecsElapsed()) / 1e6;
            run.writtenSize = wizard->findChild<QLabel *>(QStringLiteral("WrittenSizeLabel"))->text();
            button->click();
        } else if (cancelAt > 0 && !sinceCancel.isValid() && wizard->progressValue() >= cancelAt) {
            sinceCancel.start();
            button->click();
        }
    });
    watcher.start(5);
    StartJoin(mainWindow);
    return run;
}

// True when the output is exactly the sources one after another.
bool joinedExactly(const QString &output, const std::vector<std::string> &sources)
{
    QFile joined(output);
    if (!joined.open(QIODevice::ReadOnly))
        return false;
    for (const std::string &path : sources) {
        QFile source(QString::fromStdString(path));
        if (!source.open(QIODevice::ReadOnly))
            return false;
        while (!source.atEnd())
            if (joined.read(1 << 20) != source.read(1 << 20))
                return false;
    }
    return joined.atEnd();
}

void BM_CancelLargeJoin(benchmark::State &state)
{
    const std::filesystem::path folder = joinbench::workFolder("cancel-3GiB");
    std::vector<std::string> sources;
    for (int i = 0; i < 3; ++i) {
        const std::filesystem::path path = folder / ("part" + std::to_string(i) + ".txt");
        joinbench::ensureFile(path, std::uintmax_t(1) << 30, [i](std::uintmax_t offset, std::string &block) {
            block.assign(size_t(1) << 20, char('a' + (i * 7 + offset / 4096) % 26));
        });
        sources.push_back(path.string());
    }
    CancelBenchPlatform platform;
    Platform *previous = Platform::install(&platform);
    platform.output = QString::fromStdString((folder / "joined.txt").string());
    platform.privateFolder = QString::fromStdString(joinbench::workFolder("cancel-private").string());
    MainWindow mainWindow;
    mainWindow.fileList().StartNewList(ListType::Text);
    for (const std::string &source : sources)
        mainWindow.fileList().AppendListItem(QString::fromStdString(source));
    mainWindow.fileList().UpdateListInfo();

    double cancelMs = 0;
    bool interpreterGone = false;
    bool outputGone = false;
    bool exactAfter = false;
    for (auto _ : state) {
        QFile::remove(platform.output);
        const JoinRun cancelled = runJoin(mainWindow, qint64(256) << 20);
        cancelMs = cancelled.cancelMs;
        interpreterGone = ::kill(pid_t(platform.interpreterPid), 0) != 0 && errno == ESRCH;
        QElapsedTimer later;
        later.start();
        while (later.elapsed() < 500)
            QCoreApplication::processEvents();
        outputGone = !QFileInfo::exists(platform.output) && cancelled.writtenSize == QLatin1String("[Cancelled]");
        runJoin(mainWindow, 0);
        exactAfter = platform.messages.isEmpty() && joinedExactly(platform.output, sources);
        QFile::remove(platform.output);
    }
    state.counters["cancel_ms"] = cancelMs;
    state.counters["interpreter_gone"] = interpreterGone;
    state.counters["output_gone"] = outputGone;
    state.counters["next_join_exact"] = exactAfter;
    state.SetLabel(platform.messages.join(QLatin1Char(' ')).toStdString());
    Platform::install(previous);
}

} // namespace

BENCHMARK(BM_CancelLargeJoin)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
