// Helpers for dialogue tests: run a program on the memory display with a
// key script, in a temporary directory of its own.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "console/programs.hpp"
#include "tests/support/memory_display.hpp"

namespace testing_support {

// Makes a fresh directory, changes into it, and back (and removes it) at
// the end of the scope.
class ScopedTempDir {
public:
    ScopedTempDir();
    ~ScopedTempDir();
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
    std::filesystem::path previous_;
};

// Reads a whole file as bytes.
std::string read_file(const std::filesystem::path& path);
void write_file(const std::filesystem::path& path, const std::string& bytes);

// The lines of a dumped screen, each without trailing blanks.
std::vector<std::string> screen_lines(const std::string& screen);

// Compares text with the golden file tests/golden/<name>.  With the
// environment variable KORVA_UPDATE_GOLDEN set, writes it instead.
void expect_golden(const std::string& name, const std::string& actual);

}  // namespace testing_support
