// `quillary --join` as a whole process, from its start to its exit, against what a user would run
// instead on the same files: cat, or for a join that strips each file's first line but the first
// file's, `cat FIRST; tail -q -n +2 REST...`. Each iteration runs both commands of a pair in turn,
// which goes first alternating, each after its output has been removed and the page cache written
// back (outside the timing). The counters give each one's median, the median of the pairs'
// ratios (quillary_per_cat) and the peak memory, through GNU time (both are run under it, so both
// pay its start).
#include "join_bench_support.h"

#include <benchmark/benchmark.h>

namespace {

std::string programPath()
{
    return (std::filesystem::read_symlink("/proc/self/exe").parent_path().parent_path() / "bin" / "quillary").string();
}

// cat of the set's files, named from their folder (32,767 full paths would pass the system's
// limit on a command line).
std::vector<std::string> catOf(const joinbench::JoinSet &set)
{
    return {"sh", "-c", "cd \"$1\" && exec cat part*", "sh", set.folder.string()};
}

// count files of size bytes each (numbered CSV lines when csvLines is set), made once and kept,
// page cache warmed.
const joinbench::JoinSet &fileSet(const std::string &name, int count, std::uintmax_t size, bool csvLines = false)
{
    static std::map<std::string, joinbench::JoinSet> sets;
    joinbench::JoinSet &set = sets[name];
    if (!set.files.empty())
        return set;
    set.folder = joinbench::workFolder("shell-" + name);
    for (int i = 0; i < count; ++i) {
        const std::filesystem::path path = set.folder / ("part" + std::to_string(100000 + i) + (csvLines ? ".csv" : ".bin"));
        joinbench::ensureFile(path, size, [i, csvLines](std::uintmax_t offset, std::string &block) {
            block.clear();
            if (!csvLines) {
                block.assign(size_t(1) << 20, char('a' + (i + offset / 4096) % 26));
                return;
            }
            // 36-byte lines: a header, then numbered rows.
            for (std::uintmax_t line = offset / 36; block.size() < (size_t(1) << 20); ++line) {
                char text[40];
                std::snprintf(text, sizeof text, line == 0 ? "id,name,value,comment..............\n"
                                                           : "%08ju,name,%06d,some text here\n",
                              line, i);
                block += text;
            }
        });
        set.files.push_back(path.string());
    }
    joinbench::runChild(catOf(set));
    return set;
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

    void report(benchmark::State &state) const
    {
        std::vector<double> ratios;
        for (size_t k = 0; k < seconds[0].size() && k < seconds[1].size(); ++k)
            ratios.push_back(seconds[0][k] / seconds[1][k]);
        state.counters["quillary_ms"] = joinbench::median(seconds[0]) * 1000;
        state.counters["cat_ms"] = joinbench::median(seconds[1]) * 1000;
        state.counters["quillary_per_cat"] = joinbench::median(ratios);
        state.counters["quillary_peak_rss_KiB"] = double(peak[0]);
        state.counters["cat_peak_rss_KiB"] = double(peak[1]);
    }
};

// The join of the set against a command writing its standard output to catOutput.
void pairAgainst(benchmark::State &state, const joinbench::JoinSet &set, const std::vector<std::string> &options,
                 const std::vector<std::string> &other)
{
    const std::string list = writeListFile(set, "shell-join.qly");
    const std::string joinOutput = (set.folder / "joined-by-quillary.out").string();
    const std::string otherOutput = (set.folder / "joined-by-cat.out").string();
    std::vector<std::string> join{programPath(), "--join", list, "--output", joinOutput, "--quiet"};
    join.insert(join.end(), options.begin(), options.end());
    const std::vector<std::string> commands[2] = {join, other};
    PairedRuns runs;
    runs.run(state, commands, {joinOutput, otherOutput}, {"/dev/null", otherOutput},
             (set.folder / "peak_rss_KiB").string());
    runs.report(state);
}

// range(0) files of range(1) bytes, byte for byte.
void BM_ShellJoinVsCat(benchmark::State &state)
{
    const int count = int(state.range(0));
    const std::uintmax_t size = std::uintmax_t(state.range(1));
    const joinbench::JoinSet &set = fileSet(std::to_string(count) + "x" + std::to_string(size), count, size);
    pairAgainst(state, set, {}, catOf(set));
    state.SetBytesProcessed(state.iterations() * count * state.range(1));
}

// 200 CSV files of 50,000 lines, each file's header line left out but the first file's.
void BM_ShellJoinStripFirstVsCatTail(benchmark::State &state)
{
    const joinbench::JoinSet &set = fileSet("200-csv", 200, 50000 * 36, true);
    const std::vector<std::string> pipeline{
        "sh", "-c", "cd \"$1\" && set -- part* && cat \"$1\" && shift && exec tail -q -n +2 \"$@\"", "sh",
        set.folder.string()};
    pairAgainst(state, set, {"--strip-first", "1", "--skip-first-file"}, pipeline);
}

// Two small rows: the whole process, from its start to its exit, against cat of the same rows.
void BM_ShellJoinTwoRows(benchmark::State &state)
{
    const joinbench::JoinSet &set = fileSet("2x4096", 2, 4096);
    pairAgainst(state, set, {}, catOf(set));
}

} // namespace

BENCHMARK(BM_ShellJoinVsCat)
    ->Args({1000, 1 << 20})
    ->Args({32767, 1024})
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(7);
BENCHMARK(BM_ShellJoinStripFirstVsCatTail)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(7);
BENCHMARK(BM_ShellJoinTwoRows)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(21);
