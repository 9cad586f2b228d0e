// The CPU a running TEXT join's wizard costs while it polls (10 ms timer, 1 s clock): the
// wizard is shown over a join that never ends, and the process's CPU time is set against the
// wall time. cpu_percent is the share of one core.
#include "filelist/file_list.h"
#include "join/edited_copies.h"
#include "join/join_wizard.h"
#include "join_bench_support.h"

#include <sys/resource.h>
#include "platform/qt_platform.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QProcess>
#include <QTimer>

namespace {

// The real services, except that the interpreter's stand-in copies nothing: it waits until the
// marker folder is gone, as the interpreter ends after removing it.
class IdleJoinPlatform : public QtPlatform {
public:
    QString joinFolders;
    // The folder of the join started last.
    QString joinFolder;

    QString privateTempFolder(QString *) override { return joinFolders; }
    std::unique_ptr<QProcess> startChildProcess(const QString &, const QStringList &, const QString &folder,
                                                const QList<int> & = {}) override
    {
        joinFolder = folder;
        return QtPlatform::startChildProcess(QStringLiteral("sh"),
                                             {QStringLiteral("-c"), QStringLiteral("while [ -d qly.tmp ]; do sleep 0.05; done")},
                                             folder);
    }
};

double cpuSeconds()
{
    struct rusage usage {};
    ::getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) + double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

void BM_WizardPolling(benchmark::State &state)
{
    IdleJoinPlatform platform;
    Platform *previous = Platform::install(&platform);
    const std::filesystem::path folder = joinbench::workFolder("wizard-poll");
    // The output, a file that grows no more, stands where a copy would write.
    joinbench::ensureFile(folder / "out.txt", std::uintmax_t(3) << 20,
                          [](std::uintmax_t, std::string &block) { block.assign(size_t(1) << 20, 'x'); });
    joinbench::ensureFile(folder / "a.txt", 1, [](std::uintmax_t, std::string &block) { block.assign(1, 'a'); });
    const QString output = QString::fromStdString((folder / "out.txt").string());
    const QString source = QString::fromStdString((folder / "a.txt").string());

    FileList list;
    list.StartNewList(ListType::Text);
    list.setRows({ListRow{{"a.txt", "5,120 KB", "", source}}, ListRow{{"a.txt", "5,120 KB", "", source}}});
    list.UpdateListInfo();
    double cpu = 0;
    double wall = 0;
    platform.joinFolders = QString::fromStdString(joinbench::workFolder("wizard-poll-joins").string());
    for (auto _ : state) {
        auto engine = std::make_unique<JoinEngine>(list, output, [] { return EditingOptions(); });
        class NoCopies : public EditedCopiesProgress {
            bool copying(int, int) override { return true; }
            void copiesDone() override {}
        } noCopies;
        if (const QString refusal = engine->prepare(noCopies); !refusal.isEmpty()) {
            state.SkipWithError(qPrintable(refusal));
            break;
        }
        JoinWizard wizard(nullptr, list, std::move(engine));
        wizard.show();
        QElapsedTimer clock;
        clock.start();
        const double cpuBefore = cpuSeconds();
        QEventLoop loop;
        QTimer::singleShot(3000, &loop, &QEventLoop::quit);
        loop.exec();
        cpu += cpuSeconds() - cpuBefore;
        wall += double(clock.elapsed()) / 1000.0;
        // Removing the marker ends the join: the wizard finishes and stops polling.
        QDir().rmdir(platform.joinFolder + QStringLiteral("/qly.tmp"));
        QCoreApplication::processEvents(QEventLoop::AllEvents, 100);
    }
    state.counters["cpu_percent"] = 100.0 * cpu / wall;
    Platform::install(previous);
}

} // namespace

BENCHMARK(BM_WizardPolling)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
