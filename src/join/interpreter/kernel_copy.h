#pragma once

#include <string>

// Appends everything from the current position of `from` to `to` at its current position,
// letting the kernel move the bytes (copy_file_range, then sendfile, then large read/write
// blocks). On failure returns false and describes it in error.
bool copyRest(int from, int to, std::string &error);
