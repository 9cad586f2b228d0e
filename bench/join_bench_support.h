#pragma once

// Helpers shared by the join benchmarks: test files, child processes with their resource use.

#include <QByteArray>
#include <QString>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

namespace joinbench {

// A folder for the benchmark's files on the same disk as the build, kept between runs.
inline std::filesystem::path workFolder(const std::string &name)
{
    const std::filesystem::path folder = std::filesystem::read_symlink("/proc/self/exe").parent_path() / "data" / name;
    std::filesystem::create_directories(folder);
    return folder;
}

// The interpreter the build put in the program's folder.
inline std::string interpreterPath()
{
    return (std::filesystem::read_symlink("/proc/self/exe").parent_path().parent_path() / "bin" / "quillary-script").string();
}

// Writes the file unless it is already there with that size; content from fill(offset, block).
template<typename Fill>
void ensureFile(const std::filesystem::path &path, std::uintmax_t size, Fill fill)
{
    std::error_code error;
    if (std::filesystem::file_size(path, error) == size && !error)
        return;
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    std::string block;
    for (std::uintmax_t done = 0; done < size; done += block.size()) {
        fill(done, block);
        if (block.size() > size - done)
            block.resize(size - done);
        if (::write(fd, block.data(), block.size()) != ssize_t(block.size()))
            break;
    }
    ::close(fd);
}


// Runs a program to its end with its standard output sent to outputPath (or /dev/null); returns
// its wait status.
inline int runChild(const std::vector<std::string> &arguments, const std::string &outputPath = "/dev/null")
{
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, outputPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    std::vector<char *> argv;
    for (const std::string &argument : arguments)
        argv.push_back(const_cast<char *>(argument.c_str()));
    argv.push_back(nullptr);
    pid_t pid = 0;
    int status = -1;
    if (posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ) == 0)
        ::waitpid(pid, &status, 0);
    posix_spawn_file_actions_destroy(&actions);
    return status;
}

struct JoinSet {
    std::vector<std::string> files;
    std::filesystem::path folder;
};

// count files of size bytes each, made once and kept, page cache warmed.
inline const JoinSet &joinSet(int count, std::uintmax_t size)
{
    static std::map<std::pair<int, std::uintmax_t>, JoinSet> sets;
    JoinSet &set = sets[{count, size}];
    if (!set.files.empty())
        return set;
    set.folder = workFolder("interpreter-" + std::to_string(count) + "x" + std::to_string(size >> 20) + "MiB");
    for (int i = 0; i < count; ++i) {
        const std::filesystem::path path = set.folder / ("part" + std::to_string(i) + ".bin");
        ensureFile(path, size, [i](std::uintmax_t offset, std::string &block) {
            block.assign(size_t(1) << 20, char('a' + (i + offset / 4096) % 26));
        });
        set.files.push_back(path.string());
    }
    // Warm the page cache.
    runChild({"cat", set.files.front()});
    std::vector<std::string> cat{"cat"};
    cat.insert(cat.end(), set.files.begin(), set.files.end());
    runChild(cat);
    return set;
}

inline double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

// Runs the command under GNU time; returns its wall time in seconds and keeps its peak memory.
inline double timedRun(const std::vector<std::string> &command, const std::string &output, const std::string &peakFile,
                long &peak)
{
    std::vector<std::string> timed{"/usr/bin/time", "-f", "%M", "-o", peakFile};
    timed.insert(timed.end(), command.begin(), command.end());
    // Neither run pays for writing back what the one before it left in the page cache.
    ::sync();
    const auto start = std::chrono::steady_clock::now();
    runChild(timed, output);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    long runPeak = 0;
    std::ifstream(peakFile) >> runPeak;
    peak = std::max(peak, runPeak);
    return seconds;
}

} // namespace joinbench
