#include "platform/files/kernel_copy.h"

#include <cerrno>
#include <cstring>
#include <vector>

#include <sys/sendfile.h>
#include <unistd.h>

namespace {

// Small enough that the progress shown moves several times a second on a slow disk.
constexpr size_t chunkBytes = size_t(16) << 20;
constexpr size_t blockBytes = size_t(1) << 20;

// Errors that mean "this way of copying does not work for these two files", not a real failure.
bool tryNextWay(int error)
{
    return error == EXDEV || error == EINVAL || error == ENOSYS || error == EOPNOTSUPP || error == EBADF
        || error == ESPIPE;
}

enum class Outcome { Done, Unsupported, Failed };

template<typename Step>
Outcome copyWith(Step step, std::string &error, const std::function<void(size_t)> &copied)
{
    for (;;) {
        const ssize_t moved = step();
        if (moved > 0 && copied)
            copied(size_t(moved));
        if (moved > 0)
            continue;
        if (moved == 0)
            return Outcome::Done;
        if (errno == EINTR)
            continue;
        if (tryNextWay(errno))
            return Outcome::Unsupported;
        error = std::strerror(errno);
        return Outcome::Failed;
    }
}

bool copyWithBlocks(int from, int to, std::string &error, const std::function<void(size_t)> &copied)
{
    std::vector<char> block(blockBytes);
    for (;;) {
        const ssize_t got = ::read(from, block.data(), block.size());
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0) {
            error = std::strerror(errno);
            return false;
        }
        if (got == 0)
            return true;
        for (ssize_t done = 0; done < got;) {
            const ssize_t put = ::write(to, block.data() + done, size_t(got - done));
            if (put < 0 && errno == EINTR)
                continue;
            if (put <= 0) {
                error = put < 0 ? std::strerror(errno) : "nothing could be written";
                return false;
            }
            done += put;
        }
        if (copied)
            copied(size_t(got));
    }
}

} // namespace

bool copyRest(int from, int to, std::string &error, const std::function<void(size_t)> &copied)
{
    // Every way works from the files' current positions, so a later way carries on where an
    // earlier one stopped.
    Outcome outcome = copyWith([&] { return ::copy_file_range(from, nullptr, to, nullptr, chunkBytes, 0); },
                               error, copied);
    if (outcome == Outcome::Unsupported)
        outcome = copyWith([&] { return ::sendfile(to, from, nullptr, chunkBytes); }, error, copied);
    if (outcome == Outcome::Unsupported)
        return copyWithBlocks(from, to, error, copied);
    return outcome == Outcome::Done;
}
