#include "console/files.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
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
        default: raise(ErrorCode::DeviceIoError);
    }
}

void check_name(std::string_view name) {
    if (name.empty() || name.find('\0') != std::string_view::npos) raise(ErrorCode::BadFileName);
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

// ---------------------------------------------------------------------------

ChannelFile::~ChannelFile() { discard(); }

std::unique_ptr<ChannelFile> ChannelFile::open(std::string_view name, Mode mode) {
    check_name(name);
    std::unique_ptr<ChannelFile> ch(new ChannelFile);
    ch->mode_ = mode;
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
        path = resolve_existing(path);
        if (is_directory(path)) raise(ErrorCode::PathFileAccessError);
        std::FILE* f = std::fopen(path.c_str(), "rb");
        if (f == nullptr) {
            const int err = errno;
            if (err == ENOENT && !is_directory(directory_of(path))) raise(ErrorCode::PathNotFound);
            raise_errno(err, true);
        }
        // Files read are small; holding one whole keeps item scanning cheap.
        char block[65536];
        std::size_t got;
        while ((got = std::fread(block, 1, sizeof block, f)) > 0) ch->contents_.append(block, got);
        const bool failed = std::ferror(f) != 0;
        const int err = errno;
        std::fclose(f);
        if (failed) raise_errno(err, true);
        if (const auto eof = ch->contents_.find('\x1a'); eof != std::string::npos) {
            ch->contents_.resize(eof);  // Ctrl-Z ends a file
        }
        return ch;
    }

    // Writing and appending go to a temporary file beside the target.
    if (ch->mode_ == Mode::Append) path = resolve_existing(path);
    const std::string dir = directory_of(path);
    if (!is_directory(dir)) raise(ErrorCode::PathNotFound);
    struct stat st {};
    const bool exists = ::lstat(path.c_str(), &st) == 0;
    if (exists && S_ISDIR(st.st_mode)) raise(ErrorCode::PathFileAccessError);
    if (exists && S_ISREG(st.st_mode) && ::access(path.c_str(), W_OK) != 0) {
        raise(ErrorCode::PermissionDenied);
    }
    std::string tmp = dir + "/." + base_of(path) + ".XXXXXX";
    std::vector<char> buf(tmp.begin(), tmp.end());
    buf.push_back('\0');
    const int fd = ::mkstemp(buf.data());
    if (fd < 0) raise_errno(errno, false);
    ch->temporary_ = buf.data();
    ch->target_ = path;
    ch->file_ = ::fdopen(fd, "wb");
    if (ch->file_ == nullptr) {
        ::close(fd);
        raise_errno(errno, false);
    }
    if (ch->mode_ == Mode::Append && exists && S_ISREG(st.st_mode)) {
        std::FILE* old = std::fopen(path.c_str(), "rb");
        if (old == nullptr) raise_errno(errno, true);
        char block[8192];
        std::size_t got;
        while ((got = std::fread(block, 1, sizeof block, old)) > 0) {
            if (std::fwrite(block, 1, got, ch->file_) != got) {
                const int err = errno;
                std::fclose(old);
                raise_errno(err, false);
            }
        }
        std::fclose(old);
    }
    return ch;
}

void ChannelFile::write(std::string_view bytes) {
    if (file_ == nullptr || bytes.empty()) return;
    if (std::fwrite(bytes.data(), 1, bytes.size(), file_) != bytes.size())
        raise_errno(errno, false);
}

int ChannelFile::get() {
    const int c = peek();
    if (c >= 0) ++position_;
    return c;
}

int ChannelFile::peek() {
    if (position_ >= contents_.size()) return -1;
    return static_cast<unsigned char>(contents_[position_]);
}

void ChannelFile::commit() {
    if (file_ == nullptr) return;
    std::FILE* f = file_;
    file_ = nullptr;
    if (temporary_.empty()) {
        std::fclose(f);
        return;
    }
    const bool failed = std::fflush(f) != 0 || std::ferror(f) != 0 || ::fsync(::fileno(f)) != 0;
    const int err = errno;
    std::fclose(f);
    if (failed) {
        ::unlink(temporary_.c_str());
        temporary_.clear();
        raise_errno(err, false);
    }
    // The new file takes the permissions of the one it replaces, or the
    // usual ones for a new file.
    struct stat st {};
    mode_t perms;
    if (::stat(target_.c_str(), &st) == 0) {
        perms = st.st_mode & 07777;
    } else {
        const mode_t mask = ::umask(0);
        ::umask(mask);
        perms = 0666 & ~mask;
    }
    ::chmod(temporary_.c_str(), perms);
    if (::rename(temporary_.c_str(), target_.c_str()) != 0) {
        const int rerr = errno;
        ::unlink(temporary_.c_str());
        temporary_.clear();
        raise_errno(rerr, false);
    }
    temporary_.clear();
}

void ChannelFile::discard() {
    if (file_ != nullptr) {
        std::fclose(file_);
        file_ = nullptr;
    }
    if (!temporary_.empty()) {
        ::unlink(temporary_.c_str());
        temporary_.clear();
    }
}

// ---------------------------------------------------------------------------

void Channels::open(std::string_view name, Mode mode, int number) {
    if (number < 1 || number > 255) raise(ErrorCode::BadFileNameOrNumber);
    if (is_open(number)) raise(ErrorCode::FileAlreadyOpen);
    if (table_.size() >= 15) raise(ErrorCode::TooManyFiles);
    table_[number] = ChannelFile::open(name, mode);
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
