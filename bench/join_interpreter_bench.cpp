// The join script's interpreter against cat writing the same files to one output, page cache warm.
// Run each pair side by side: --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
#include "join/join_script.h"
#include "join_bench_support.h"

#include <benchmark/benchmark.h>

#include <QFile>

#include <fstream>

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
    QStringList filesToJoin{QString()};
    for (const std::string &file : set.files)
        filesToJoin << QString::fromStdString(file);
    const QByteArray bytes = JoinScriptBytes(
        {filesToJoin, QString::fromStdString(output.string()), std::nullopt, QString::fromStdString((set.folder / "qly.tmp").string())});
    std::ofstream(script, std::ios::binary).write(bytes.constData(), bytes.size());
}

void BM_InterpreterJoin(benchmark::State &state)
{
    const JoinSet &set = joinSet(int(state.range(0)), std::uintmax_t(state.range(1)) << 20);
    const std::filesystem::path script = set.folder / "TempFile.bat";
    const std::filesystem::path output = set.folder / "joined.out";
    writeScript(set, script, output);
    // GNU time reports the peak: a child started from this process would be charged with this
    // process's own resident memory, which the kernel carries over the exec.
    const std::string peakFile = (set.folder / "peak_rss_KiB").string();
    long peak = 0;
    for (auto _ : state) {
        std::filesystem::create_directory(set.folder / "qly.tmp");
        joinbench::runChild({"/usr/bin/time", "-f", "%M", "-o", peakFile, joinbench::interpreterPath(), script.string()});
        long runPeak = 0;
        std::ifstream(peakFile) >> runPeak;
        peak = std::max(peak, runPeak);
    }
    state.counters["peak_rss_KiB"] = double(peak);
    state.SetBytesProcessed(state.iterations() * state.range(0) * (state.range(1) << 20));
    std::filesystem::remove(output);
}

void BM_CatJoin(benchmark::State &state)
{
    const JoinSet &set = joinSet(int(state.range(0)), std::uintmax_t(state.range(1)) << 20);
    const std::filesystem::path output = set.folder / "joined.out";
    std::vector<std::string> cat{"cat"};
    cat.insert(cat.end(), set.files.begin(), set.files.end());
    for (auto _ : state)
        joinbench::runChild(cat, output.string());
    state.SetBytesProcessed(state.iterations() * state.range(0) * (state.range(1) << 20));
    std::filesystem::remove(output);
}

} // namespace

BENCHMARK(BM_CatJoin)->Args({1000, 1})->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_InterpreterJoin)->Args({1000, 1})->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_CatJoin)->Args({3, 512})->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_InterpreterJoin)->Args({3, 512})->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
