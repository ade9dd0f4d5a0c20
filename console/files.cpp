// Channels on files and devices: reading a file whole, writing through a
// temporary file put in place on close, the mapping of system errors to
// run-time errors; finding files without regard to case, and the listing.
#include "console/files.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <filesystem>
#include <system_error>
#include <utility>
#include <vector>

#include "console/runtime_error.hpp"

namespace console {

namespace {

std::string upper(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return out;
}

std::string directory_of(const std::string& name) {
    const auto slash = name.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : name.substr(0, slash);
}

std::string base_of(const std::string& name) {
    const auto slash = name.rfind('/');
    return slash == std::string::npos ? name : name.substr(slash + 1);
}

bool is_directory(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// The run-time error for a failed system call on a file.
[[noreturn]] void raise_errno(int err, bool reading) {
    switch (err) {
        case ENOENT: raise(reading ? ErrorCode::FileNotFound : ErrorCode::PathNotFound);
        case ENOTDIR: raise(ErrorCode::PathNotFound);
        case EACCES:
        case EPERM:
        case EROFS:
        case ETXTBSY: raise(ErrorCode::PermissionDenied);
        case EISDIR:
        case ELOOP: raise(ErrorCode::PathFileAccessError);
        case ENOSPC:
        case EDQUOT:
        case EFBIG: raise(ErrorCode::DiskFull);
        case EMFILE:
        case ENFILE: raise(ErrorCode::TooManyFiles);
        case ENAMETOOLONG:
        case EINVAL: raise(ErrorCode::BadFileName);
        case ENOMEM: raise(ErrorCode::OutOfMemory);
        case ENXIO: raise(ErrorCode::DeviceUnavailable);
        default: raise(ErrorCode::DeviceIoError);
    }
}

void check_name(std::string_view name) {
    if (name.empty() || name.find('\0') != std::string_view::npos) raise(ErrorCode::BadFileName);
}

// Closes a descriptor at the end of the scope.
struct Descriptor {
    int fd;
    ~Descriptor() { ::close(fd); }  // only read from: its close can lose nothing
};

// The file a name leads to: the name itself, or the end of its chain of
// symbolic links (which need not exist yet).
std::string link_target(const std::string& name) {
    std::string at = name;
    for (int hops = 0; hops < 40; ++hops) {
        struct stat st {};
        if (::lstat(at.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return at;
        std::vector<char> to(PATH_MAX);
        const ssize_t n = ::readlink(at.c_str(), to.data(), to.size());
        if (n < 0) raise_errno(errno, false);
        if (static_cast<std::size_t>(n) >= to.size()) raise(ErrorCode::BadFileName);
        const std::string link(to.data(), static_cast<std::size_t>(n));
        at = link.front() == '/' ? link : directory_of(at) + "/" + link;
    }
    raise(ErrorCode::PathFileAccessError);
}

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

}  // namespace

std::string resolve_existing(const std::string& name) {
    if (::access(name.c_str(), F_OK) == 0) return name;
    const std::string dir = directory_of(name);
    const std::string base = upper(base_of(name));
    DIR* d = ::opendir(dir.c_str());
    if (d == nullptr) return name;
    std::string found;
    int matches = 0;
    while (const dirent* e = ::readdir(d)) {
        if (upper(e->d_name) == base) {
            found = e->d_name;
            ++matches;
        }
    }
    ::closedir(d);
    if (matches != 1) return name;
    return dir == "." && name.find('/') == std::string::npos ? found : dir + "/" + found;
}

bool wildcard_match(std::string_view pattern, std::string_view name) {
    // Iterative match with back-tracking to the last "*".
    std::size_t p = 0, n = 0, star = std::string_view::npos, mark = 0;
    auto same = [](char a, char b) {
        return std::toupper(static_cast<unsigned char>(a)) ==
               std::toupper(static_cast<unsigned char>(b));
    };
    while (n < name.size()) {
        if (p < pattern.size() && (pattern[p] == '?' || same(pattern[p], name[n]))) {
            ++p;
            ++n;
        } else if (p < pattern.size() && pattern[p] == '*') {
            star = p++;
            mark = n;
        } else if (star != std::string_view::npos) {
            p = star + 1;
            n = ++mark;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == '*') ++p;
    return p == pattern.size();
}

void delete_file(std::string_view name) {
    check_name(name);
    const std::string path = resolve_existing(std::string(name));
    if (is_directory(path)) raise(ErrorCode::PathFileAccessError);
    if (::unlink(path.c_str()) != 0) raise_errno(errno, true);
}

// --- The directory listing ---------------------------------------------------

namespace {

// The directory a pattern names, and the pattern of names in it.
std::pair<std::string, std::string> split_pattern(std::string_view pattern) {
    const std::string path(pattern);
    std::string wanted = base_of(path);
    if (wanted.empty()) wanted = "*.*";
    return {directory_of(path), wanted};
}

}  // namespace

std::string current_directory() {
    // A directory that has gone away shows as an empty line; the listing
    // itself then finds nothing and says so.
    std::error_code ignored;
    return std::filesystem::current_path(ignored).string();
}

std::vector<ListedName> matching_names(std::string_view pattern) {
    namespace fs = std::filesystem;
    const auto [dir, wanted] = split_pattern(pattern);
    std::vector<ListedName> found;
    // A directory that cannot be read lists what was found before the
    // failure; when that is nothing, the caller says "File not found".
    std::error_code ec;
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (name == "." || name == "..") continue;
        // A pattern with a dot matches a name without one as if it ended in ".".
        const bool match = wildcard_match(wanted, name) || (name.find('.') == std::string::npos &&
                                                            wildcard_match(wanted, name + "."));
        if (match) found.push_back({name, it->is_directory(ec)});
    }
    std::sort(found.begin(), found.end());
    return found;
}

std::vector<std::string> listing_lines(const std::vector<ListedName>& names) {
    constexpr std::size_t entry_width = 18;
    constexpr std::size_t line_width = 80;  // the screen's
    std::vector<std::string> lines;
    std::string line;
    for (const auto& [name, is_dir] : names) {
        const auto dot = name.rfind('.');
        std::string base = dot == std::string::npos ? name : name.substr(0, dot);
        std::string ext = dot == std::string::npos ? std::string() : name.substr(dot);
        base.resize(std::max<std::size_t>(base.size(), 8), ' ');
        ext.resize(std::max<std::size_t>(ext.size(), 4), ' ');
        std::string entry = base + ext + (is_dir ? "<DIR> " : "      ");
        entry.resize((entry.size() + entry_width - 1) / entry_width * entry_width, ' ');
        if (!line.empty() && line.size() + entry.size() > line_width) {
            lines.push_back(std::move(line));
            line.clear();
        }
        line += entry;
    }
    lines.push_back(std::move(line));
    return lines;
}

std::int64_t free_bytes(std::string_view pattern) {
    const std::string dir = split_pattern(pattern).first;
    struct statvfs vfs {};
    // The free space is only told, never relied on: when the system cannot
    // say, the listing shows 0.
    if (::statvfs(dir.c_str(), &vfs) != 0) return 0;
    return static_cast<std::int64_t>(vfs.f_bavail) * static_cast<std::int64_t>(vfs.f_frsize);
}

// ---------------------------------------------------------------------------

ChannelFile::~ChannelFile() { discard(); }

std::unique_ptr<ChannelFile> ChannelFile::open(std::string_view name, Mode mode, FileUse use) {
    check_name(name);
    std::unique_ptr<ChannelFile> ch(new ChannelFile);
    ch->mode_ = mode;
    ch->use_ = use;
    const std::string device = upper(name);
    std::string path(name);
    if (device == "SCRN:") {
        if (mode == Mode::Read) raise(ErrorCode::BadFileMode);
        ch->kind_ = Kind::Screen;
        return ch;
    }
    if (device == "LPT1" || device == "LPT1:" || device == "LPT2" || device == "LPT2:") {
        if (mode == Mode::Read) raise(ErrorCode::BadFileMode);
        ch->kind_ = Kind::Printer;
        ch->mode_ = Mode::Append;
        path = device.substr(0, 4) + ".PRN";
    }
    if (ch->mode_ == Mode::Read) {
        ch->read_whole(path);
    } else {
        ch->start_writing(path);
    }
    return ch;
}

// Files read are small; holding one whole keeps item scanning cheap.  Only a
// regular file is read (a FIFO would wait for ever, a device never end),
// checked on the descriptor opened so that the name cannot change beneath
// us, and only up to the largest size the programs can use.
void ChannelFile::read_whole(const std::string& name) {
    const std::string path = resolve_existing(name);
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        const int err = errno;
        if (err == ENOENT && !is_directory(directory_of(path))) raise(ErrorCode::PathNotFound);
        raise_errno(err, true);
    }
    const Descriptor opened{fd};
    struct stat st {};
    if (::fstat(fd, &st) != 0) raise_errno(errno, true);
    if (!S_ISREG(st.st_mode) || st.st_size > largest_file_read) {
        raise(ErrorCode::PathFileAccessError);
    }
    contents_.reserve(static_cast<std::size_t>(st.st_size));
    char block[65536];
    for (;;) {
        const ssize_t got = ::read(fd, block, sizeof block);
        if (got == 0) break;
        if (got < 0) {
            if (errno == EINTR) continue;
            raise_errno(errno, true);
        }
        // A file that grows while it is read is held to the same limit.
        if (static_cast<std::int64_t>(contents_.size()) + got > largest_file_read) {
            raise(ErrorCode::PathFileAccessError);
        }
        contents_.append(block, static_cast<std::size_t>(got));
    }
    reader_.emplace(contents_);
}

// Writing and appending go to a temporary file beside the file the name
// leads to; a device or a FIFO takes the bytes directly.
void ChannelFile::start_writing(const std::string& name) {
    const std::string path = link_target(mode_ == Mode::Append ? resolve_existing(name) : name);
    const std::string dir = directory_of(path);
    if (!is_directory(dir)) raise(ErrorCode::PathNotFound);
    struct stat st {};
    const bool exists = ::stat(path.c_str(), &st) == 0;
    if (exists && (S_ISCHR(st.st_mode) || S_ISFIFO(st.st_mode))) return write_directly(path);
    if (exists && !S_ISREG(st.st_mode)) raise(ErrorCode::PathFileAccessError);
    if (exists && ::access(path.c_str(), W_OK) != 0) raise(ErrorCode::PermissionDenied);
    std::string tmp = temporary_pattern(dir, base_of(path));
    std::vector<char> buf(tmp.begin(), tmp.end());
    buf.push_back('\0');
    {
        const EndingSignalsHeld held;
        const int fd = ::mkostemp(buf.data(), O_CLOEXEC);
        if (fd < 0) raise_errno(errno, false);
        if (!temporary_removed_.hold(buf.data(), RemovedOnSignal::Kind::File)) {
            ::unlink(buf.data());
            ::close(fd);
            raise(ErrorCode::TooManyFiles);
        }
        temporary_ = buf.data();
        file_ = ::fdopen(fd, "wb");
        if (file_ == nullptr) {
            ::close(fd);
            raise_errno(errno, false);
        }
    }
    target_ = path;
    if (mode_ == Mode::Append && exists) copy_in(path);
}

// A printer behind a device or a FIFO: no temporary file, and nothing to
// put in place on close.  A FIFO that nobody reads is a printer not there.
void ChannelFile::write_directly(const std::string& path) {
    const int flags = O_WRONLY | O_NONBLOCK | O_CLOEXEC | (mode_ == Mode::Append ? O_APPEND : 0);
    const int fd = ::open(path.c_str(), flags);
    if (fd < 0) raise_errno(errno, false);
    // Once open, writes may wait for the reader as a printer's would;
    // should the flag stay, a write that cannot wait fails and says so.
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    file_ = ::fdopen(fd, "wb");
    if (file_ == nullptr) {
        ::close(fd);
        raise_errno(errno, false);
    }
    target_ = path;
}

// What an appended file holds already goes first into the temporary file.
void ChannelFile::copy_in(const std::string& path) {
    std::FILE* old = std::fopen(path.c_str(), "rb");
    if (old == nullptr) raise_errno(errno, true);
    char block[8192];
    std::size_t got;
    while ((got = std::fread(block, 1, sizeof block, old)) > 0) {
        if (std::fwrite(block, 1, got, file_) != got) {
            const int err = errno;
            std::fclose(old);
            raise_errno(err, false);
        }
    }
    std::fclose(old);
}

void ChannelFile::write(std::string_view bytes) {
    if (file_ == nullptr || bytes.empty()) return;
    // The channel's file is this thread's alone: no lock for each write.
    if (::fwrite_unlocked(bytes.data(), 1, bytes.size(), file_) != bytes.size())
        raise_errno(errno, false);
}

void ChannelFile::commit() {
    if (file_ == nullptr) return;
    std::FILE* f = file_;
    file_ = nullptr;
    if (temporary_.empty()) {
        // Written directly: what a device refuses is lost, and said so.
        const bool failed = std::fflush(f) != 0 || std::ferror(f) != 0;
        const int err = errno;
        if (std::fclose(f) != 0 && !failed) raise_errno(errno, false);
        if (failed) raise_errno(err, false);
        return;
    }
    const bool failed = std::fflush(f) != 0 || std::ferror(f) != 0 ||
                        (use_ == FileUse::Kept && ::fsync(::fileno(f)) != 0);
    const int err = errno;
    std::fclose(f);  // all is written (and synced): the close has nothing left to fail on
    if (failed) {
        drop_temporary();
        raise_errno(err, false);
    }
    // The new file takes the permissions of the one it replaces, but never
    // its set-id bits, or the usual ones for a new file.
    struct stat st {};
    mode_t perms;
    if (::stat(target_.c_str(), &st) == 0) {
        perms = st.st_mode & 07777 & ~(S_ISUID | S_ISGID);
    } else {
        const mode_t mask = ::umask(0);
        ::umask(mask);
        perms = 0666 & ~mask;
    }
    // Should this fail, the file keeps the owner-only permissions it was
    // made with: no reason to lose what was written.
    ::chmod(temporary_.c_str(), perms);
    if (::rename(temporary_.c_str(), target_.c_str()) != 0) {
        const int rerr = errno;
        drop_temporary();
        raise_errno(rerr, false);
    }
    temporary_.clear();
    temporary_removed_.release();
}

void ChannelFile::discard() {
    if (file_ != nullptr) {
        std::fclose(file_);
        file_ = nullptr;
    }
    drop_temporary();
}

// A temporary file that cannot be removed is left behind under its hidden
// name; the target is untouched either way.
void ChannelFile::drop_temporary() {
    if (temporary_.empty()) return;
    ::unlink(temporary_.c_str());
    temporary_.clear();
    temporary_removed_.release();
}

// ---------------------------------------------------------------------------

void Channels::open(std::string_view name, Mode mode, int number, FileUse use) {
    if (number < 1 || number > 255) raise(ErrorCode::BadFileNameOrNumber);
    if (is_open(number)) raise(ErrorCode::FileAlreadyOpen);
    if (table_.size() >= 15) raise(ErrorCode::TooManyFiles);
    table_[number] = ChannelFile::open(name, mode, use);
}

void Channels::close(int number) {
    auto it = table_.find(number);
    if (it == table_.end()) return;  // closing a closed channel is harmless
    std::unique_ptr<ChannelFile> ch = std::move(it->second);
    table_.erase(it);
    ch->commit();
}

void Channels::close_all() {
    while (!table_.empty()) close(table_.begin()->first);
}

void Channels::discard_all() { table_.clear(); }

ChannelFile& Channels::get(int number) {
    auto it = table_.find(number);
    if (it == table_.end()) raise(ErrorCode::BadFileNameOrNumber);
    return *it->second;
}

ChannelFile& Channels::for_reading(int number) {
    ChannelFile& ch = get(number);
    if (ch.mode() != Mode::Read) raise(ErrorCode::BadFileMode);
    return ch;
}

ChannelFile& Channels::for_writing(int number) {
    ChannelFile& ch = get(number);
    if (ch.mode() == Mode::Read) raise(ErrorCode::BadFileMode);
    return ch;
}

}  // namespace console
