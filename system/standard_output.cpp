// Writing data to standard output and telling when it was lost.
#include "system/standard_output.hpp"

#include <unistd.h>

#include <cerrno>

namespace sys {

int write_all(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t put = ::write(fd, bytes.data(), bytes.size());
        if (put < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        bytes.remove_prefix(static_cast<std::size_t>(put));
    }
    return 0;
}

void write_standard_output(std::string_view bytes) {
    if (const int err = write_all(STDOUT_FILENO, bytes)) throw FileError("standard output", err);
}

}  // namespace sys
