// Numbered channels on files and devices, and the file services around them.
//
// A file opened for writing or appending is written to a temporary file
// beside it and renamed over the target only when the channel is closed
// normally; a channel discarded (the error trap, an abandoned dialogue)
// leaves the target as it was.
#pragma once

#include <cstdint>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <string_view>

namespace console {

enum class Mode { Read, Write, Append };

// One open channel.
class ChannelFile {
public:
    enum class Kind { File, Printer, Screen };

    ~ChannelFile();
    ChannelFile(const ChannelFile&) = delete;
    ChannelFile& operator=(const ChannelFile&) = delete;

    static std::unique_ptr<ChannelFile> open(std::string_view name, Mode mode);

    Kind kind() const { return kind_; }
    Mode mode() const { return mode_; }

    // Writing: raw bytes, exactly as given.
    void write(std::string_view bytes);
    // Reading: the next byte, or -1 at the end of the file (a Ctrl-Z ends it too).
    int get();
    int peek();
    bool at_end() { return peek() < 0; }

    // Puts the written file in place; raises on a failed write.
    void commit();
    // Drops whatever was written; the target keeps its old contents.
    void discard();

private:
    ChannelFile() = default;

    Kind kind_ = Kind::File;
    Mode mode_ = Mode::Read;
    std::FILE* file_ = nullptr;
    std::string contents_;  // a file being read, whole
    std::size_t position_ = 0;
    std::string target_;     // the file written, once committed
    std::string temporary_;  // where writes go until then
};

// The channel table, indexed by number.
class Channels {
public:
    void open(std::string_view name, Mode mode, int number);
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

}  // namespace console
