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

#include <algorithm>
#include <chrono>
#include <fstream>
#include <map>

namespace {

struct JoinSet {
    std::vector<std::string> files;
    std::filesystem::path folder;
};

const JoinSet &joinSet(int count, std::uintmax_t size)
{
    static std::map<std::pair<int, std::uintmax_t>, JoinSet> sets;
    JoinSet &set = sets[{count, size}];
    if (!set.files.empty())
        return set;
    set.folder = joinbench::workFolder("interpreter-" + std::to_string(count) + "x" + std::to_string(size >> 20) + "MiB");
    for (int i = 0; i < count; ++i) {
        const std::filesystem::path path = set.folder / ("part" + std::to_string(i) + ".bin");
        joinbench::ensureFile(path, size, [i](std::uintmax_t offset, std::string &block) {
            block.assign(size_t(1) << 20, char('a' + (i + offset / 4096) % 26));
        });
        set.files.push_back(path.string());
    }
    // Warm the page cache.
    joinbench::runChild({"cat", set.files.front()});
    std::vector<std::string> cat{"cat"};
    cat.insert(cat.end(), set.files.begin(), set.files.end());
    joinbench::runChild(cat);
    return set;
}

void writeScript(const JoinSet &set, const std::filesystem::path &script, const std::filesystem::path &output)
{
    JoinPlan plan;
    for (const std::string &file : set.files)
        plan.sources << QString::fromStdString(file);
    plan.outputPath = QString::fromStdString(output.string());
    plan.folder = JoinFolder::at(QString::fromStdString(set.folder.string()));
    const QByteArray bytes = JoinScriptBytes(plan);
    std::ofstream(script, std::ios::binary).write(bytes.constData(), bytes.size());
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

// Runs the command under GNU time; returns its wall time in seconds and keeps its peak memory.
double timedRun(const std::vector<std::string> &command, const std::string &output, const std::string &peakFile,
                long &peak)
{
    std::vector<std::string> timed{"/usr/bin/time", "-f", "%M", "-o", peakFile};
    timed.insert(timed.end(), command.begin(), command.end());
    // Neither run pays for writing back what the one before it left in the page cache.
    ::sync();
    const auto start = std::chrono::steady_clock::now();
    joinbench::runChild(timed, output);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    long runPeak = 0;
    std::ifstream(peakFile) >> runPeak;
    peak = std::max(peak, runPeak);
    return seconds;
}

void BM_InterpreterVsCat(benchmark::State &state)
{
    const JoinSet &set = joinSet(int(state.range(0)), std::uintmax_t(state.range(1)) << 20);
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
        const auto runCat = [&] { catSeconds.push_back(timedRun(cat, catOutput.string(), peakFile, catPeak)); };
        const auto runInterpreter = [&] {
            interpreterSeconds.push_back(timedRun(interpreter, "/dev/null", peakFile, interpreterPeak));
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
    const double catMedian = median(catSeconds);
    const double interpreterMedian = median(interpreterSeconds);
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
