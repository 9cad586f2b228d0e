#pragma once

#include <functional>
#include <string>

#include <sys/stat.h>

// Why a file cannot be joined.
enum class SourceProblem {
    None,
    // It cannot be opened or read (missing, no access, ...).
    Unreadable,
    // A pipe, a device, a socket or a folder: reading it could block or never end.
    NotAFile,
    // A symbolic link another user put in a folder others can write.
    PlantedLink,
};

struct SourceOpening {
    // Open for reading, or -1.
    int fd = -1;
    SourceProblem problem = SourceProblem::None;
    // Why not, as a phrase for a message ("No such file or directory", "it is a pipe").
    std::string reason;
    // What was opened (fstat), when it was.
    struct stat info {};
};

// Opens a file to be joined, once, for reading: only a regular file, and never through a symbolic
// link planted by someone else. Every check is made on what was opened, so a name swapped between
// the check and the read cannot bring in another file. A link is followed when its folder cannot
// be written by others, or when the link belongs to the user or to its folder's owner (the rule
// the kernel applies in sticky folders, applied to every folder others can write); its target is
// opened from the very link that was checked. The caller closes the descriptor.
// With pipesToo, a pipe is opened as well (waiting for its writer): the interpreter, a process of
// its own that Cancel and signals always end, copies one that was put in place of a checked file.
// A name that is a regular file itself, the usual case, costs one open and one fstat.
SourceOpening OpenSourceFile(const std::string &path, bool pipesToo = false);

// What OpenSourceFile would find at path, without opening a regular file: its problem and reason,
// and on success its fstat (size, device and inode). A regular file that is no link costs one
// statx and one access check; a link is opened by OpenSourceFile's rules to be judged.
SourceOpening CheckSourceFile(const std::string &path);
// The same, looking inside the file as well: a regular file that is no link is opened once
// (open and fstat, which also shows it can be read) and handed to lookInside while open; a link
// goes by OpenSourceFile's rules and its target is handed over the same way.
SourceOpening CheckSourceFile(const std::string &path, const std::function<void(int fd, const struct stat &info)> &lookInside);

// Opens a folder (O_PATH, for the *at calls) by the same rules: its last part is never a link
// planted by someone else. (Links among the parts before it are followed as the kernel does.)
SourceOpening OpenFolder(const std::string &path);

// Why a file of this mode is not one to join or to replace: "it is a pipe, not a file", ...
std::string NotAFileReason(mode_t mode);
