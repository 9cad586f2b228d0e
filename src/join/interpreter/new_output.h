#pragma once

#include <memory>
#include <string>

// A file that will replace the one at a chosen path, written where no one else can reach it and
// put in place only once it is complete. It is made in the chosen path's folder, so that the
// final rename stays on one file system, as a new file: unnamed (O_TMPFILE) where the file system
// allows, else under a new unpredictable name created exclusively. Its mode comes from the umask.
// Whatever stands at the chosen path, a link above all, is never opened: commit() renames over
// it, and until then it stays as it was. A file that is never committed leaves nothing behind.
class NewOutput {
public:
    // Opens the new file for path; nullptr, with the system's reason in error, when the folder
    // cannot take it.
    static std::unique_ptr<NewOutput> create(const std::string &path, std::string &error);
    // Removes the file unless it was committed.
    ~NewOutput();
    NewOutput(const NewOutput &) = delete;
    NewOutput &operator=(const NewOutput &) = delete;

    // Where the bytes go, in order.
    int fd() const { return m_fd; }
    const std::string &path() const { return m_path; }

    // Closes the file, gives it its name and replaces whatever stood at the path.
    // On failure (error set) nothing at the path has changed and the file is gone.
    bool commit(std::string &error);

    // Removes the named file in hand that is not committed yet; safe in a signal handler, for a
    // process ended before it could clear up. (An unnamed file goes with the process anyway.)
    static void removeUnfinished();

private:
    NewOutput(int folderFd, std::string path, std::string name);
    bool openUnnamed();
    bool openNamed();
    // Links the unnamed file into the folder under a new unpredictable name.
    bool giveName();

    int m_folderFd;
    int m_fd = -1;
    const std::string m_path;
    const std::string m_name;
    std::string m_temporaryName;
    bool m_committed = false;
};
