#pragma once

// Helpers shared by the join benchmarks: test files, child processes with their resource use.

#include <QByteArray>
#include <QString>

#include <filesystem>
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

} // namespace joinbench
