/*
 * Copies data between two open descriptors in the fastest way the kernel allows: copy_file_range
 * first, then sendfile, then plain read and write. Each way moves on from the files' current
 * offsets, so a fallback resumes where the previous way stopped. copyFileOfSize copies a file of
 * known size, a small one in a single read through the caller's reusable buffer, and reports
 * whether the source changed size during the copy. An optional callback is given each count of
 * bytes moved, for progress.
 */
#include "platform/files/kernel_copy.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

#include <sys/sendfile.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Small enough that the progress shown moves several times a second on a slow disk.
constexpr size_t chunkBytes = size_t(16) << 20;
constexpr size_t blockBytes = size_t(1) << 20;

// Errors that mean "this way of copying does not work for these two files", not a real failure.
bool tryNextWay(int error)
{
    // These send the copy on to the next way; any other errno ends it with that error's text.
    return error == EXDEV || error == EINVAL || error == ENOSYS || error == EOPNOTSUPP || error == EBADF
        || error == ESPIPE;
}

enum class Outcome { Done, Unsupported, Failed };

template<typename Step>
Outcome copyWith(Step step, std::string &error, const std::function<void(size_t)> &copied)
{
    for (;;) {
        // The step gives the bytes moved, 0 at the end of the source, or -1 with errno set.
        const ssize_t moved = step();
        if (moved > 0 && copied)
            copied(size_t(moved));
        if (moved > 0)
            continue;
        if (moved == 0)
            return Outcome::Done;
        // An interrupted call moved nothing, so it is simply repeated.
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
        // A write may take fewer bytes than asked, so it repeats until the whole block is out.
        for (ssize_t done = 0; done < got;) {
            const ssize_t put = ::write(to, block.data() + done, size_t(got - done));
            if (put < 0 && errno == EINTR)
                continue;
            if (put <= 0) {
                // A write that takes nothing would otherwise loop forever, so it counts as a
                // failure with its own text.
                error = put < 0 ? std::strerror(errno) : "nothing could be written";
                return false;
            }
            done += put;
        }
        // Progress is reported only once the whole block is written, so it never counts bytes
        // still unwritten.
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
    // Failed has already set error; Done means the source reached its end.
    return outcome == Outcome::Done;
}

namespace {

// Reads until count bytes are in or the file ends; the bytes read, or -1.
ssize_t readUpTo(int from, char *into, size_t count)
{
    size_t got = 0;
    while (got < count) {
        const ssize_t step = ::read(from, into + got, count - got);
        if (step < 0 && errno == EINTR)
            continue;
        if (step < 0)
            return -1;
        if (step == 0)
            break;
        got += size_t(step);
        // A regular file reads short only at its end.
        if (got < count)
            break;
    }
    return ssize_t(got);
}

bool writeAll(int to, const char *bytes, size_t count, std::string &error)
{
    for (size_t done = 0; done < count;) {
        const ssize_t put = ::write(to, bytes + done, count - done);
        if (put < 0 && errno == EINTR)
            continue;
        if (put <= 0) {
            error = put < 0 ? std::strerror(errno) : "nothing could be written";
            return false;
        }
        done += size_t(put);
    }
    return true;
}

SizedCopy copySmallFile(int from, size_t size, int to, std::vector<char> &buffer, std::string &error,
                        const std::function<void(size_t)> &copied)
{
    SizedCopy result;
    // The buffer grows once and stays with the caller, so many small files share one allocation;
    // size + 1 always fits because size is at most smallFileBytes.
    if (buffer.size() < smallFileBytes + 1)
        buffer.resize(smallFileBytes + 1);
    // One byte more than expected is asked for, to catch growth. With size 100, reading 101 bytes
    // writes all 101 and marks the file changed; reading 90 marks it shrunk.
    const ssize_t got = readUpTo(from, buffer.data(), size + 1);
    if (got < 0) {
        error = std::strerror(errno);
        return result;
    }
    if (!writeAll(to, buffer.data(), size_t(got), error))
        return result;
    result.copied = size_t(got);
    if (copied && got > 0)
        copied(size_t(got));
    result.changed = size_t(got) != size;
    result.ok = true;
    return result;
}

} // namespace

SizedCopy copyFileOfSize(int from, size_t size, int to, std::vector<char> &buffer, std::string &error,
                         const std::function<void(size_t)> &copied)
{
    if (size <= smallFileBytes)
        return copySmallFile(from, size, to, buffer, error, copied);
    SizedCopy result;
    // The fallback's bytes pass through here too, so result.copied counts every way used.
    const auto counted = [&](size_t bytes) {
        result.copied += bytes;
        if (copied)
            copied(bytes);
    };
    for (;;) {
        if (result.copied == size)
            break;
        // The request never goes past the known size, so a file that grows is not copied beyond it
        // on this path.
        const ssize_t moved = ::copy_file_range(from, nullptr, to, nullptr, std::min(chunkBytes, size - result.copied), 0);
        if (moved > 0) {
            counted(size_t(moved));
            continue;
        }
        // The source ended before reaching its known size.
        if (moved == 0) {
            // Shorter than it was.
            result.changed = true;
            result.ok = true;
            return result;
        }
        if (errno == EINTR)
            continue;
        if (!tryNextWay(errno)) {
            error = std::strerror(errno);
            return result;
        }
        // The kernel cannot copy between these two: the other ways carry on to the end.
        result.ok = copyRest(from, to, error, counted);
        result.changed = result.copied != size;
        return result;
    }
    // Its size now tells whether it grew meanwhile.
    struct stat now {};
    // Exactly size bytes were copied, so only the current size can show that bytes were added, or
    // the file cut, meanwhile.
    if (::fstat(from, &now) != 0) {
        error = std::strerror(errno);
        return result;
    }
    result.changed = now.st_size != off_t(size);
    result.ok = true;
    return result;
}
