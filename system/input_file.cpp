// Reading a file whole, regular files only, with a size cap.
#include "system/input_file.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace sys {

namespace {

// Closes a descriptor only read from: its close can lose nothing.
struct ReadDescriptor {
    int fd;
    ~ReadDescriptor() { ::close(fd); }
};

std::string size_text(std::int64_t bytes) {
    return bytes % (1 << 20) == 0 ? std::to_string(bytes >> 20) + " MB"
                                  : std::to_string(bytes) + " bytes";
}

// Opened without waiting (a FIFO would wait for a writer), then checked.
int open_checked(const std::string& path, std::int64_t largest, struct stat& st) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) throw FileError(path, errno);
    if (::fstat(fd, &st) != 0) {
        const int err = errno;
        ::close(fd);
        throw FileError(path, err);
    }
    if (S_ISDIR(st.st_mode)) {
        ::close(fd);
        throw FileError(path, EISDIR);
    }
    if (!S_ISREG(st.st_mode)) {
        ::close(fd);
        throw FileError(path, 0, "not a regular file");
    }
    if (st.st_size > largest) {
        ::close(fd);
        throw FileError(path, 0, "larger than " + size_text(largest));
    }
    return fd;
}

}  // namespace

std::string read_regular_file(const std::string& path, std::int64_t largest) {
    struct stat st {};
    const ReadDescriptor in{open_checked(path, largest, st)};
    std::string contents;
    contents.reserve(static_cast<std::size_t>(st.st_size));
    char block[65536];
    for (;;) {
        const ssize_t got = ::read(in.fd, block, sizeof block);
        if (got == 0) break;
        if (got < 0) {
            if (errno == EINTR) continue;
            throw FileError(path, errno);
        }
        // A file that grows while it is read is held to the same limit.
        if (static_cast<std::int64_t>(contents.size()) + got > largest) {
            throw FileError(path, 0, "larger than " + size_text(largest));
        }
        contents.append(block, static_cast<std::size_t>(got));
    }
    return contents;
}

void check_readable(const std::string& path, std::int64_t largest) {
    struct stat st {};
    const ReadDescriptor in{open_checked(path, largest, st)};
}

}  // namespace sys
