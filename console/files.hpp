// Numbered channels on files and devices, and the file services around
// them: finding a file without regard to case, deleting one, and the
// directory listing.
//
// Files are written and read by the system layer's rules: a file opened for
// writing or appending is written to a temporary file beside it and put in
// place only when the channel is closed normally; a channel discarded (the
// error trap, an abandoned dialogue, a signal) leaves the target as it was.
// A name that is a symbolic link stands for the file it leads to; a
// character device or a FIFO (a printer) is written directly.  Only regular
// files are read.  What the system reports becomes the run-time error.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "console/items.hpp"
#include "system/input_file.hpp"
#include "system/output_file.hpp"

namespace console {

enum class Mode { Read, Write, Append };

// A file written to be kept is synced to the disk before it is put in
// place; a scratch file, read back at once and deleted, is not.
enum class FileUse { Kept, Scratch };

// One open channel.
class ChannelFile {
public:
    enum class Kind { File, Printer, Screen };

    ~ChannelFile();
    ChannelFile(const ChannelFile&) = delete;
    ChannelFile& operator=(const ChannelFile&) = delete;

    static std::unique_ptr<ChannelFile> open(std::string_view name, Mode mode,
                                             FileUse use = FileUse::Kept);

    Kind kind() const { return kind_; }
    Mode mode() const { return mode_; }

    // Writing: raw bytes, exactly as given.
    void write(std::string_view bytes);
    // Reading: lines and items of the file, read whole when it was opened.
    ItemScanner& reader() { return *reader_; }

    // Puts the written file in place; raises on a failed write.
    void commit();
    // Drops whatever was written; the target keeps its old contents.
    void discard();

private:
    ChannelFile() = default;
    void read_whole(const std::string& path);
    void start_writing(const std::string& path);

    Kind kind_ = Kind::File;
    Mode mode_ = Mode::Read;
    FileUse use_ = FileUse::Kept;
    std::unique_ptr<sys::OutputFile> out_;
    std::string contents_;  // a file being read, whole
    std::optional<ItemScanner> reader_;
};

// The largest file read: far above the largest deck or design file.
inline constexpr std::int64_t largest_file_read = sys::largest_file_read;

// The channel table, indexed by number.
class Channels {
public:
    void open(std::string_view name, Mode mode, int number, FileUse use = FileUse::Kept);
    void close(int number);
    void close_all();
    void discard_all();
    bool is_open(int number) const { return table_.count(number) != 0; }
    // The channel of that number, which must be open in a mode that allows
    // reading (or writing); raises the matching run-time errors.
    ChannelFile& for_reading(int number);
    ChannelFile& for_writing(int number);

private:
    ChannelFile& get(int number);
    std::map<int, std::unique_ptr<ChannelFile>> table_;
};

// The name of an existing file to read for the name given: the name itself,
// or else the one file in the same directory whose name differs only in case.
std::string resolve_existing(const std::string& name);

// Whether a file name matches a pattern of "*" and "?" without regard to case.
bool wildcard_match(std::string_view pattern, std::string_view name);

void delete_file(std::string_view name);

// The directory listing, in the order it is shown.
struct ListedName {
    std::string name;
    bool directory = false;
    friend bool operator<(const ListedName& a, const ListedName& b) {
        return std::tie(a.name, a.directory) < std::tie(b.name, b.directory);
    }
};
// The current directory, as the listing's first line shows it.
std::string current_directory();
// The names in the pattern's directory that match its last part ("*.*"
// when it has none), sorted.
std::vector<ListedName> matching_names(std::string_view pattern);
// The entries 18 columns each (a long name takes as many as it needs), as
// many on a line as fit in 80 columns.
std::vector<std::string> listing_lines(const std::vector<ListedName>& names);
// The bytes free on the disk of the pattern's directory; 0 when unknown.
std::int64_t free_bytes(std::string_view pattern);

}  // namespace console
