// Channels on files and devices, through the system layer's reading and
// writing; the mapping of system errors to run-time errors; finding files
// without regard to case, and the listing.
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
#include "system/paths.hpp"

namespace console {

namespace {

using sys::base_of;
using sys::directory_of;

std::string upper(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return out;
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

// The run-time error for a failure the system layer reports: its own
// reasons (not a regular file, too large) are an access error.
[[noreturn]] void raise_file_error(const sys::FileError& e, bool reading) {
    if (e.code() == 0) raise(ErrorCode::PathFileAccessError);
    raise_errno(e.code(), reading);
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

ChannelFile::~ChannelFile() = default;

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

// Files read are small; holding one whole keeps item scanning cheap.
void ChannelFile::read_whole(const std::string& name) {
    const std::string path = resolve_existing(name);
    try {
        contents_ = sys::read_regular_file(path);
    } catch (const sys::FileError& e) {
        if (e.code() == ENOENT && !is_directory(directory_of(path))) {
            raise(ErrorCode::PathNotFound);
        }
        raise_file_error(e, true);
    }
    reader_.emplace(contents_);
}

// Writing and appending go to a temporary file beside the file the name
// leads to; a device or a FIFO takes the bytes directly, and a FIFO that
// nobody reads is a printer not there.
void ChannelFile::start_writing(const std::string& name) {
    sys::WriteSettings settings;
    settings.append = mode_ == Mode::Append;
    settings.sync = use_ == FileUse::Kept;
    settings.fifo_needs_reader = true;
    // A file named "-" is a file here, never standard output.
    const std::string path = name == "-" ? "./-" : name;
    try {
        out_ = std::make_unique<sys::OutputFile>(settings.append ? resolve_existing(path) : path,
                                                 settings);
    } catch (const sys::FileError& e) {
        raise_file_error(e, false);
    }
}

void ChannelFile::write(std::string_view bytes) {
    if (!out_) return;
    try {
        out_->write(bytes);
    } catch (const sys::FileError& e) {
        raise_file_error(e, false);
    }
}

void ChannelFile::commit() {
    if (!out_) return;
    const std::unique_ptr<sys::OutputFile> out = std::move(out_);
    try {
        out->commit();
    } catch (const sys::FileError& e) {
        raise_file_error(e, false);
    }
}

void ChannelFile::discard() { out_.reset(); }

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
