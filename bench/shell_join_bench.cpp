// `quillary --join` as a whole process against cat joining the same files, page cache warm, and
// the whole process of a two-row join (which bounds its start-up to the first byte copied). Each
// iteration runs both commands of a pair in turn, which goes first alternating, each after its
// output has been removed and the page cache written back (outside the timing). The counters
// give the medians, the ratio of the medians, and the peak memory through GNU time (both are run
// under it, so both pay its start).
#include "join_bench_support.h"

#include <benchmark/benchmark.h>

namespace {

std::string programPath()
{
    return (std::filesystem::read_symlink("/proc/self/exe").parent_path().parent_path() / "bin" / "quillary").string();
}

// A list file of the files, beside them.
std::string writeListFile(const joinbench::JoinSet &set, const std::string &name)
{
    const std::filesystem::path list = set.folder / name;
    std::ofstream out(list, std::ios::binary);
    out << "QLY List v1.0\r\n<TEXT>\r\n";
    for (const std::string &file : set.files)
        out << std::filesystem::path(file).filename().string() << "|1 KB|01/01/2026|" << file << "\r\n";
    return list.string();
}

// Runs A and B in turn, which goes first alternating, each after removing its output.
struct PairedRuns {
    std::vector<double> seconds[2];
    long peak[2] = {0, 0};

    void run(benchmark::State &state, const std::vector<std::string> (&commands)[2], const std::string (&outputs)[2],
             const std::string (&stdouts)[2], const std::string &peakFile)
    {
        for (auto _ : state) {
            const bool aFirst = seconds[0].size() % 2 == 0;
            for (int turn = 0; turn < 2; ++turn) {
                const int which = aFirst ? turn : 1 - turn;
                std::filesystem::remove(outputs[which]);
                seconds[which].push_back(joinbench::timedRun(commands[which], stdouts[which], peakFile, peak[which]));
            }
            state.SetIterationTime(seconds[0].back());
        }
        for (const std::string &output : outputs)
            std::filesystem::remove(output);
    }
};

void BM_ShellJoinVsCat(benchmark::State &state)
{
    const joinbench::JoinSet &set = joinbench::joinSet(int(state.range(0)), std::uintmax_t(state.range(1)) << 20);
    const std::string list = writeListFile(set, "shell-join.qly");
    const std::string joinOutput = (set.folder / "joined-by-quillary.out").string();
    const std::string catOutput = (set.folder / "joined-by-cat.out").string();
    std::vector<std::string> cat{"cat"};
    cat.insert(cat.end(), set.files.begin(), set.files.end());
    const std::vector<std::string> commands[2] = {{programPath(), "--join", list, "--output", joinOutput}, cat};
    PairedRuns runs;
    runs.run(state, commands, {joinOutput, catOutput}, {"/dev/null", catOutput}, (set.folder / "peak_rss_KiB").string());

    const double joinMedian = joinbench::median(runs.seconds[0]);
    const double catMedian = joinbench::median(runs.seconds[1]);
    state.counters["quillary_ms"] = joinMedian * 1000;
    state.counters["cat_ms"] = catMedian * 1000;
    state.counters["quillary_per_cat"] = joinMedian / catMedian;
    state.counters["quillary_peak_rss_KiB"] = double(runs.peak[0]);
    state.counters["cat_peak_rss_KiB"] = double(runs.peak[1]);
    state.SetBytesProcessed(state.iterations() * state.range(0) * (state.range(1) << 20));
}

// Two small rows: the whole process, from its start to its exit, against cat of the same rows.
void BM_ShellJoinTwoRows(benchmark::State &state)
{
    const joinbench::JoinSet &set = joinbench::joinSet(2, std::uintmax_t(1) << 20);
    const std::string list = writeListFile(set, "two-rows.qly");
    const std::string joinOutput = (set.folder / "two-rows.out").string();
    const std::string catOutput = (set.folder / "two-rows-by-cat.out").string();
    const std::vector<std::string> commands[2] = {{programPath(), "--join", list, "--output", joinOutput},
                                                  {"cat", set.files[0], set.files[1]}};
    PairedRuns runs;
    runs.run(state, commands, {joinOutput, catOutput}, {"/dev/null", catOutput}, (set.folder / "peak_rss_KiB").string());
    state.counters["quillary_ms"] = joinbench::median(runs.seconds[0]) * 1000;
    state.counters["cat_ms"] = joinbench::median(runs.seconds[1]) * 1000;
}

} // namespace

BENCHMARK(BM_ShellJoinVsCat)->Args({1000, 1})->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(7);
BENCHMARK(BM_ShellJoinTwoRows)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(21);
