// A temporary working directory for a test, and whole files read and
// written as bytes.
#pragma once

#include <filesystem>
#include <set>
#include <string>
#include <vector>

namespace testing_support {

// Makes a fresh directory, changes into it, and back (and removes it) at
// the end of the scope.
class ScopedTempDir {
public:
    ScopedTempDir();
    ~ScopedTempDir();
    ScopedTempDir(const ScopedTempDir&) = delete;
    ScopedTempDir& operator=(const ScopedTempDir&) = delete;
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
    std::filesystem::path previous_;
};

// Sets PATH to the one folder given, where start_program looks after the
// folder of the running program, and back at the end of the scope.
class ScopedPath {
public:
    explicit ScopedPath(const std::filesystem::path& folder);
    ~ScopedPath();
    ScopedPath(const ScopedPath&) = delete;
    ScopedPath& operator=(const ScopedPath&) = delete;

private:
    std::string previous_;
    bool had_previous_ = false;
};

std::string read_file(const std::filesystem::path& path);
void write_file(const std::filesystem::path& path, const std::string& bytes);

// The pieces of a text each ended by `end`, and a last one without it.
std::vector<std::string> split_at_ends(const std::string& text, const std::string& end);

// The lines of a file with CR LF line ends.
inline std::vector<std::string> crlf_lines(const std::string& bytes) {
    return split_at_ends(bytes, "\r\n");
}

// A file of tests/fixtures (say "designer/example.lpd"), copied into the
// current directory under its own name or the one given.
void copy_fixture(const std::string& fixture, const std::string& as = "");

// Every name in the current directory, hidden ones included.
std::set<std::string> directory_names();

}  // namespace testing_support
