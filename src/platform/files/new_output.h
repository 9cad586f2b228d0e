#pragma once

#include <memory>
#include <string>

// A file that will replace the one at a chosen name in a folder, written where no one else can
// reach it and put in place only once it is complete. It is made in the chosen name's folder, so
// that the final rename stays on one file system, as a new file: unnamed (O_TMPFILE) where the file
// system allows, else under a new unpredictable name created exclusively. The folder is one opened
// descriptor, fixed before the join: a folder renamed or swapped for a link later cannot redirect
// the file. Its mode comes from the umask; a file it replaces gives it its mode, group and access
// ACL, as a write in place would keep them. Whatever stands at the chosen name, a link above all,
// is never opened: commit() renames over it, and until then it stays as it was. A file that is
// never committed leaves nothing behind.
class NewOutput {
public:
    // The folder of path, opened once (without read access) to make outputs in, never through a
    // link that another user planted (OpenFolder); -1, with the reason in error, when it cannot be
    // opened.
    static int openFolder(const std::string &path, std::string &error);
    // The last part of path: the name the output takes in its folder; empty when path names no
    // file there ("dir/", "dir/.", "dir/..").
    static std::string nameOf(const std::string &path);

    // Opens the new file that will take name in the folder folderFd (which stays the caller's).
    // When recordFd is not -1, a named file is recorded there (folder and name) before it is made,
    // so that removeRecordedLeftover() can remove it after this process was killed. nullptr, with
    // the system's reason in error, when the folder cannot take it.
    static std::unique_ptr<NewOutput> create(int folderFd, const std::string &name, std::string &error,
                                             int recordFd = -1);
    // The same in path's folder, opened by its path now.
    static std::unique_ptr<NewOutput> create(const std::string &path, std::string &error);
    // Removes the file unless it was committed.
    ~NewOutput();
    NewOutput(const NewOutput &) = delete;
    NewOutput &operator=(const NewOutput &) = delete;

    // Where the bytes go, in order.
    int fd() const { return m_fd; }

    // Closes the file, gives it its name and replaces whatever stood at the name.
    // On failure (error set) nothing at the name has changed and the file is gone.
    bool commit(std::string &error);

    // Removes the named file in hand that is not committed yet; safe in a signal handler, for a
    // process ended before it could clear up. (An unnamed file goes with the process anyway.)
    static void removeUnfinished();
    // Removes the partial file recorded in recordPath by a process that was killed before it
    // could, when it is still there: a regular file of this user, under a name this class makes,
    // in the very folder it was made in.
    static void removeRecordedLeftover(const std::string &recordPath);

private:
    NewOutput(int folderFd, std::string name);
    bool openUnnamed();
    bool openNamed(int recordFd);
    // Links the unnamed file into the folder under a new unpredictable name.
    bool giveName();
    // Gives the new file the mode, group and access ACL of the regular file it replaces.
    bool keepPermissionsOfReplaced();

    int m_folderFd;
    int m_fd = -1;
    const std::string m_name;
    std::string m_temporaryName;
    bool m_committed = false;
};
