// Writing a file so that nothing is lost: the bytes go to a temporary file
// beside the file the name leads to and are put in place, whole, by a
// rename; until then (and when the write fails or is abandoned, or a signal
// ends the process) the old file stays as it was.
//
// - A name that is a symbolic link is written through: the file at the end
//   of the chain is replaced in its own folder and the link stays a link.
// - The new file keeps the old one's permissions (never its set-id bits)
//   and, where the process may, its owner and group; a new file gets the
//   usual permissions under the umask.
// - "-" is standard output; a character device, a FIFO, a socket, or the
//   file standard output already writes to (/dev/stdout) is written
//   directly, in order, and nothing is renamed.
// - A failure is a FileError naming the file and the system's reason, read
//   at the call that failed.
#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>

#include "system/signals.hpp"

namespace sys {

// A file that could not be read or written.  what() is "<file>: <reason>".
class FileError : public std::runtime_error {
public:
    // code: the errno of the failing call, or 0 when the reason is ours
    // (a file that is not a regular file, one too large).
    FileError(std::string file, int code, std::string reason);
    FileError(std::string file, int code);  // the system's text for code

    const std::string& file() const { return file_; }
    int code() const { return code_; }
    const std::string& reason() const { return reason_; }

private:
    std::string file_;
    int code_;
    std::string reason_;
};

struct WriteSettings {
    // Append: what the file holds already comes first (a print file).
    bool append = false;
    // A file kept is synced to the disk before it is put in place; a
    // scratch file, read back at once and deleted, need not be.
    bool sync = true;
    // A FIFO with no reader: false waits for one (as a shell's redirection
    // does); true fails at once with ENXIO (a printer that is not there).
    bool fifo_needs_reader = false;
};

// The file a name leads to: the name itself, or the end of its chain of
// symbolic links, which need not exist yet.  This is the file an
// OutputFile of that name replaces.  Throws FileError (a loop of links).
std::string link_target(const std::string& name);

class OutputFile {
public:
    // Makes the way to the file ready: the temporary file made, or the
    // device opened.  Throws FileError (a missing or read-only folder, a
    // folder named like the file, ...).
    explicit OutputFile(std::string name, WriteSettings settings = {});
    ~OutputFile();  // discards what was not committed
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    const std::string& name() const { return name_; }
    // Written directly (standard output, a device, a FIFO): what is written
    // is gone at once and commit() only flushes.
    bool direct() const { return direct_; }
    // The file that will be replaced (the end of the links), for telling
    // two names of one file apart; empty when written directly.
    const std::string& target() const { return target_; }
    // The file's identity (device and inode) where it exists already, or
    // where written directly; {0, 0} otherwise.
    dev_t device() const { return device_; }
    ino_t inode() const { return inode_; }

    void write(std::string_view bytes);
    // Everything written reaches the file (and the disk): the part of
    // commit() that can fail for want of room.  Throws FileError.
    void finish();
    // finish(), then the file put in place.  Throws FileError; the old
    // file is then as it was.
    void commit();
    // Drops what was written; the target keeps its old contents.
    void discard();

private:
    void open_directly(const std::string& path, int fd_of_stdout);
    void make_temporary(const std::string& path, bool exists);
    int open_temporary(const std::string& path, mode_t mode);
    void take_over(const struct stat& old);
    void flush_buffer();
    [[noreturn]] void fail(int code);
    void close_file();

    std::string name_;
    WriteSettings settings_;
    std::string target_;
    std::string temporary_;
    int fd_ = -1;
    bool direct_ = false;
    bool owns_fd_ = true;  // false for standard output
    bool finished_ = false;
    dev_t device_ = 0;
    ino_t inode_ = 0;
    std::string buffer_;
    RemovedOnSignal temporary_removed_;
};

// Commits several files together: each is finished first, then all are
// put in place with the ending signals held, so that a signal either
// comes before and leaves every old file, or after and finds every new
// one.  Throws the first FileError; files put in place before a failed
// rename stay.
void commit_all(OutputFile* const* files, std::size_t count);

}  // namespace sys
