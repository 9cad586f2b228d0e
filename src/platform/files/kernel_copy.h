#pragma once

#include <functional>
#include <string>
#include <vector>

// Appends everything from the current position of `from` to `to` at its current position,
// letting the kernel move the bytes (copy_file_range, then sendfile, then large read/write
// blocks). copied, when given, hears of every step's bytes as they land. On failure returns false
// and describes it in error.
bool copyRest(int from, int to, std::string &error, const std::function<void(size_t)> &copied = {});

// How the copy of one regular file of a known size went.
struct SizedCopy {
    // False after a failure, described in error.
    bool ok = false;
    // The bytes that landed.
    size_t copied = 0;
    // The file was not of its known size while it was read (it grew or shrank): the bytes that
    // landed are no one version of it.
    bool changed = false;
};

// The largest file copied with one read and one write: up to about this size that is as fast as
// the kernel's copy or faster (4 KiB files clearly), and it needs no fstat to tell the file's end;
// at 64 KiB the kernel's copy is clearly faster.
constexpr size_t smallFileBytes = size_t(16) << 10;

// Appends the regular file `from`, read from its start, whose size fstat gave as `size`, to `to`
// at its current position. Up to smallFileBytes it is one read and one write (the read asks for
// one byte more, so that it also tells the end of the file); above, the kernel copies exactly
// `size` bytes and one fstat tells whether the file kept that size. copied hears of every step's
// bytes as they land. buffer is scratch room the caller keeps from one file to the next.
SizedCopy copyFileOfSize(int from, size_t size, int to, std::vector<char> &buffer, std::string &error,
                         const std::function<void(size_t)> &copied = {});
