#pragma once

#include <functional>
#include <string>

// Appends everything from the current position of `from` to `to` at its current position,
// letting the kernel move the bytes (copy_file_range, then sendfile, then large read/write
// blocks). copied, when given, hears of every step's bytes as they land. On failure returns false
// and describes it in error.
bool copyRest(int from, int to, std::string &error, const std::function<void(size_t)> &copied = {});
