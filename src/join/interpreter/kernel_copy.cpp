/*
 * Appends one descriptor's remaining bytes to another's, trying copy_file_range first, then
 * sendfile, then plain read/write blocks. copyWith repeats one kernel call until it returns 0 at
 * the end of the input. EINTR repeats the call. The errors in tryNextWay hand the copy to the next
 * way, and any other error ends it with its strerror text in error.
 */
#include "kernel_copy.h"

#include <cerrno>
#include <cstring>
#include <vector>

#include <sys/sendfile.h>
#include <unistd.h>

namespace {

// Each kernel call is asked for at most 1 GiB; the loop keeps calling, so a larger file just takes
// more calls.
constexpr size_t chunkBytes = size_t(1) << 30;
constexpr size_t blockBytes = size_t(1) << 20;

// Errors that mean "this way of copying does not work for these two files", not a real failure.
bool tryNextWay(int error)
{
    return error == EXDEV || error == EINVAL || error == ENOSYS || error == EOPNOTSUPP || error == EBADF
        || error == ESPIPE;
}

enum class Outcome { Done, Unsupported, Failed };

template<typename Step>
Outcome copyWith(Step step, std::string &error)
{
    for (;;) {
        // A positive count means progress, so the same call is made again until it returns 0 or an
        // error.
        const ssize_t copied = step();
        if (copied > 0)
            continue;
        if (copied == 0)
            return Outcome::Done;
        if (errno == EINTR)
            continue;
        if (tryNextWay(errno))
            return Outcome::Unsupported;
        error = std::strerror(errno);
        return Outcome::Failed;
    }
}

bool copyWithBlocks(int from, int to, std::string &error)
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
        // A short write goes on from where it stopped; a write of 0 bytes ends the copy as a
        // failure instead of looping forever.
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
    }
}

} // namespace

bool copyRest(int from, int to, std::string &error)
{
    // Every way works from the files' current positions, so a later way carries on where an
    // earlier one stopped.
    Outcome outcome = copyWith([&] { return ::copy_file_range(from, nullptr, to, nullptr, chunkBytes, 0); },
                               error);
    if (outcome == Outcome::Unsupported)
        outcome = copyWith([&] { return ::sendfile(to, from, nullptr, chunkBytes); }, error);
    // Only when both kernel ways are unsupported do the bytes pass through a 1 MiB buffer in this
    // process.
    if (outcome == Outcome::Unsupported)
        return copyWithBlocks(from, to, error);
    return outcome == Outcome::Done;
}
