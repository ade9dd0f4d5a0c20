// Writing a file through a temporary file put in place when whole, or
// directly to standard output, a device or a FIFO.
#include "system/output_file.hpp"

#include <fcntl.h>
#include <limits.h>
#include <stdlib.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <vector>

#include "system/paths.hpp"
#include "system/standard_output.hpp"

namespace sys {

FileError::FileError(std::string file, int code, std::string reason)
    : std::runtime_error(file + ": " + reason),
      file_(std::move(file)),
      code_(code),
      reason_(std::move(reason)) {}

FileError::FileError(std::string file, int code)
    : FileError(std::move(file), code, std::strerror(code)) {}

std::string link_target(const std::string& name) {
    std::string at = name;
    for (int hops = 0; hops < 40; ++hops) {
        struct stat st {};
        if (::lstat(at.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return at;
        std::vector<char> to(PATH_MAX);
        const ssize_t n = ::readlink(at.c_str(), to.data(), to.size());
        if (n < 0) throw FileError(name, errno);
        if (static_cast<std::size_t>(n) >= to.size()) throw FileError(name, ENAMETOOLONG);
        const std::string link(to.data(), static_cast<std::size_t>(n));
        at = link.front() == '/' ? link : directory_of(at) + "/" + link;
    }
    throw FileError(name, ELOOP);
}

namespace {

constexpr std::size_t buffer_size = 64 * 1024;

// The name of a temporary file beside base in dir: hidden, and cut short
// where the folder's names would not hold it, so that a file whose own
// name fits always has a temporary name that fits too.
std::string temporary_pattern(const std::string& dir, const std::string& base) {
    const std::string_view suffix = ".XXXXXX";
    long most = ::pathconf(dir.c_str(), _PC_NAME_MAX);
    if (most <= 0) most = NAME_MAX;
    std::string name = "." + base;
    const std::size_t room = static_cast<std::size_t>(most) - suffix.size();
    if (name.size() > room) name.resize(room);
    return dir + "/" + name + std::string(suffix);
}

bool same_file(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// A file of a fresh name made from the pattern (its last six characters
// drawn anew each time), with the mode given under the umask, as open
// applies it.  The descriptor, or -1 with errno.
int create_exclusive(std::string& pattern, mode_t mode) {
    static constexpr char letters[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    for (std::uint64_t attempt = 0; attempt < 100; ++attempt) {
        std::uint64_t bits = 0;
        if (::getrandom(&bits, sizeof bits, GRND_NONBLOCK) != sizeof bits) {
            timespec now{};
            ::clock_gettime(CLOCK_MONOTONIC, &now);
            bits = (std::uint64_t(now.tv_nsec) << 24) ^ std::uint64_t(now.tv_sec) ^
                   (std::uint64_t(::getpid()) << 40) ^ (attempt * 0x9E3779B97F4A7C15u);
        }
        for (std::size_t i = pattern.size() - 6; i < pattern.size(); ++i) {
            pattern[i] = letters[bits % (sizeof letters - 1)];
            bits /= sizeof letters - 1;
        }
        int fd;
        do {
            fd = ::open(pattern.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        } while (fd < 0 && errno == EINTR);
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    errno = EEXIST;
    return -1;
}

// What a file holds, read whole; 0, or the errno of the failed step.
int read_whole(const std::string& path, std::string& text) {
    const int in = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0) return errno;
    char block[65536];
    for (;;) {
        const ssize_t got = ::read(in, block, sizeof block);
        if (got == 0) break;
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) {
            const int err = errno;
            ::close(in);
            return err;
        }
        text.append(block, static_cast<std::size_t>(got));
    }
    ::close(in);  // only read from
    return 0;
}

}  // namespace

OutputFile::OutputFile(std::string name, WriteSettings settings)
    : name_(std::move(name)), settings_(settings) {
    if (name_.empty() || name_.find('\0') != std::string::npos) fail(EINVAL);
    if (name_ == "-") {
        open_directly("", STDOUT_FILENO);
        return;
    }
    struct stat st {};
    const bool exists = ::stat(name_.c_str(), &st) == 0;
    if (exists && (S_ISCHR(st.st_mode) || S_ISFIFO(st.st_mode) || S_ISSOCK(st.st_mode))) {
        struct stat out {};
        const bool is_stdout = ::fstat(STDOUT_FILENO, &out) == 0 && same_file(st, out);
        open_directly(name_, is_stdout ? STDOUT_FILENO : -1);
        return;
    }
    if (exists && S_ISREG(st.st_mode)) {
        // The file standard output already writes to (/dev/stdout, say):
        // replacing it would leave standard output on the old file.
        struct stat out {};
        if (::fstat(STDOUT_FILENO, &out) == 0 && same_file(st, out)) {
            open_directly("", STDOUT_FILENO);
            return;
        }
    }
    if (exists && S_ISDIR(st.st_mode)) fail(EISDIR);
    if (exists && !S_ISREG(st.st_mode)) throw FileError(name_, 0, "not a regular file");
    make_temporary(link_target(name_), exists);
}

OutputFile::~OutputFile() { discard(); }

void OutputFile::open_directly(const std::string& path, int fd_of_stdout) {
    direct_ = true;
    if (fd_of_stdout >= 0) {
        fd_ = fd_of_stdout;
        owns_fd_ = false;
    } else {
        int flags = O_WRONLY | O_CLOEXEC | (settings_.append ? O_APPEND : 0);
        if (settings_.fifo_needs_reader) flags |= O_NONBLOCK;
        do {
            fd_ = ::open(path.c_str(), flags);
        } while (fd_ < 0 && errno == EINTR);
        if (fd_ < 0) fail(errno);
        // Once open, writes may wait for the reader as a printer's would;
        // should the flag stay, a write that cannot wait fails and says so.
        if (settings_.fifo_needs_reader) ::fcntl(fd_, F_SETFL, ::fcntl(fd_, F_GETFL) & ~O_NONBLOCK);
    }
    struct stat st {};
    if (::fstat(fd_, &st) == 0) {
        device_ = st.st_dev;
        inode_ = st.st_ino;
    }
}

// Writing goes to a temporary file in the target's own folder, so that the
// rename that puts it in place cannot cross file systems.
void OutputFile::make_temporary(const std::string& path, bool exists) {
    struct stat old {};
    const bool target_exists = exists && ::stat(path.c_str(), &old) == 0;
    if (target_exists) {
        device_ = old.st_dev;
        inode_ = old.st_ino;
        if (::access(path.c_str(), W_OK) != 0) fail(errno);
    }
    // A name the folder cannot hold would fail only at the rename.
    if (const long most = ::pathconf(directory_of(path).c_str(), _PC_NAME_MAX);
        most > 0 && base_of(path).size() > static_cast<std::size_t>(most)) {
        fail(ENAMETOOLONG);
    }
    // A new file gets the usual permissions, the umask applied by open;
    // one that replaces another is made private, and given the old one's
    // permissions (and owner, where we may) before anything is written, so
    // that nobody reads a private file's new contents meanwhile.
    fd_ = open_temporary(path, target_exists ? 0600 : 0666);
    target_ = path;
    if (target_exists) take_over(old);
    if (settings_.append && target_exists) {
        // No destructor runs for a constructor that throws: the temporary
        // file goes here.
        try {
            std::string before;
            if (const int err = read_whole(path, before)) fail(err);
            write(before);
        } catch (...) {
            discard();
            throw;
        }
    }
}

// Made and entered in the handler's table together, without allocating:
// the handler waits for this, and may have interrupted a thread that holds
// the allocator's lock.
int OutputFile::open_temporary(const std::string& path, mode_t mode) {
    std::string pattern = temporary_pattern(directory_of(path), base_of(path));
    int fd = -1;
    int err = 0;
    bool refused = false;
    {
        // Once the handler has begun, it may have passed the table already.
        const EndingSignalsHeld held;
        refused = ending();
        if (!refused) {
            fd = create_exclusive(pattern, mode);
            if (fd < 0) {
                err = errno;
            } else if (!temporary_removed_.hold(pattern, RemovedOnSignal::Kind::File)) {
                ::unlink(pattern.c_str());
                ::close(fd);
                fd = -1;
                err = EMFILE;
            }
        }
    }
    if (refused) throw FileError(name_, 0, "the program is ending");
    if (fd < 0) fail(err);
    temporary_ = pattern;
    return fd;
}

// The old file's permissions without its set-id bits, and its owner and
// group where we may.
void OutputFile::take_over(const struct stat& old) {
    if (old.st_uid != ::geteuid() || old.st_gid != ::getegid()) {
        // Only a privileged process may give a file away; anyone may keep
        // a group he is in.  Failing both, the file is ours.
        if (::fchown(fd_, old.st_uid, old.st_gid) != 0) (void)!::fchown(fd_, -1, old.st_gid);
    }
    // Should this fail, the file keeps the owner-only permissions it was
    // made with: no reason to lose what is written.
    (void)!::fchmod(fd_, old.st_mode & 07777 & ~(S_ISUID | S_ISGID));
}

void OutputFile::fail(int code) {
    const int err = code;
    throw FileError(name_, err);
}

void OutputFile::write(std::string_view bytes) {
    if (fd_ < 0) return;
    if (buffer_.size() + bytes.size() <= buffer_size) {
        buffer_.append(bytes);
        return;
    }
    flush_buffer();
    if (bytes.size() >= buffer_size) {
        if (const int err = write_all(fd_, bytes)) fail(err);
    } else {
        buffer_.append(bytes);
    }
}

void OutputFile::flush_buffer() {
    if (buffer_.empty()) return;
    const int err = write_all(fd_, buffer_);
    buffer_.clear();
    if (err) fail(err);
}

void OutputFile::finish() {
    if (fd_ < 0 || finished_) return;
    flush_buffer();
    if (!direct() && settings_.sync && ::fsync(fd_) != 0) fail(errno);
    finished_ = true;
}

void OutputFile::commit() {
    if (fd_ < 0) return;
    finish();
    if (direct()) {
        const int fd = fd_;
        fd_ = -1;
        if (owns_fd_ && ::close(fd) != 0 && errno != EINTR) fail(errno);
        return;
    }
    // All is written (and synced): the close has nothing left to lose.
    ::close(fd_);
    fd_ = -1;
    if (::rename(temporary_.c_str(), target_.c_str()) != 0) {
        const int err = errno;
        discard();
        fail(err);
    }
    temporary_.clear();
    temporary_removed_.release();
}

void OutputFile::close_file() {
    if (fd_ >= 0 && owns_fd_) ::close(fd_);  // what is dropped needs no close to succeed
    fd_ = -1;
}

void OutputFile::discard() {
    buffer_.clear();
    close_file();
    if (temporary_.empty()) return;
    // A temporary file that cannot be removed is left behind under its
    // hidden name; the target is untouched either way.
    ::unlink(temporary_.c_str());
    temporary_.clear();
    temporary_removed_.release();
}

void commit_all(OutputFile* const* files, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) {
        if (files[i] != nullptr) files[i]->finish();
    }
    const EndingSignalsHeld held;
    for (std::size_t i = 0; i < count; ++i) {
        if (files[i] != nullptr) files[i]->commit();
    }
}

}  // namespace sys
