// The join script's interpreter against cat joining the same files, page cache warm. Each
// iteration runs both on equal work: both outputs are removed first and the page cache is written
// back before each run (outside the timing), so each creates its output anew on a quiet disk, and
// which of the two goes first alternates. The counters give each
// one's median time, the ratio of the medians, and each one's peak memory through GNU time (both
// are run under it, so both pay its start).
#include "join/join_script.h"
#include "join_bench_support.h"

#include <benchmark/benchmark.h>

#include <QFile>

#include <fstream>

namespace {

void writeScript(const joinbench::JoinSet &set, const std::filesystem::path &script, const std::filesystem::path &output)
{
    JoinPlan plan;
    for (const std::string &file : set.files)
        plan.sources << QString::fromStdString(file);
    plan.outputPath = QString::fromStdString(output.string());
    plan.folder = OwnedFolder::at(QString::fromStdString(set.folder.string()));
    const QByteArray bytes = JoinScriptBytes(plan);
    std::ofstream(script, std::ios::binary).write(bytes.constData(), bytes.size());
}

void BM_InterpreterVsCat(benchmark::State &state)
{
    const joinbench::JoinSet &set = joinbench::joinSet(int(state.range(0)), std::uintmax_t(state.range(1)) << 20);
    const std::filesystem::path script = set.folder / "TempFile.bat";
    const std::filesystem::path interpreterOutput = set.folder / "joined-by-interpreter.out";
    const std::filesystem::path catOutput = set.folder / "joined-by-cat.out";
    writeScript(set, script, interpreterOutput);
    std::vector<std::string> cat{"cat"};
    cat.insert(cat.end(), set.files.begin(), set.files.end());
    const std::vector<std::string> interpreter{joinbench::interpreterPath(), script.string()};
    const std::string peakFile = (set.folder / "peak_rss_KiB").string();

    std::vector<double> catSeconds;
    std::vector<double> interpreterSeconds;
    long catPeak = 0;
    long interpreterPeak = 0;
    for (auto _ : state) {
        std::filesystem::remove(catOutput);
        std::filesystem::remove(interpreterOutput);
        std::filesystem::create_directory(set.folder / "qly.tmp");
        const auto runCat = [&] { catSeconds.push_back(joinbench::timedRun(cat, catOutput.string(), peakFile, catPeak)); };
        const auto runInterpreter = [&] {
            interpreterSeconds.push_back(joinbench::timedRun(interpreter, "/dev/null", peakFile, interpreterPeak));
        };
        if (catSeconds.size() % 2 == 0) {
            runCat();
            runInterpreter();
        } else {
            runInterpreter();
            runCat();
        }
        state.SetIterationTime(interpreterSeconds.back());
    }
    const double catMedian = joinbench::median(catSeconds);
    const double interpreterMedian = joinbench::median(interpreterSeconds);
    state.counters["cat_ms"] = catMedian * 1000;
    state.counters["interpreter_ms"] = interpreterMedian * 1000;
    state.counters["interpreter_per_cat"] = interpreterMedian / catMedian;
    state.counters["cat_peak_rss_KiB"] = double(catPeak);
    state.counters["interpreter_peak_rss_KiB"] = double(interpreterPeak);
    state.SetBytesProcessed(state.iterations() * state.range(0) * (state.range(1) << 20));
    std::filesystem::remove(catOutput);
    std::filesystem::remove(interpreterOutput);
}

} // namespace

BENCHMARK(BM_InterpreterVsCat)->Args({1000, 1})->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(7);
BENCHMARK(BM_InterpreterVsCat)->Args({3, 512})->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(7);
