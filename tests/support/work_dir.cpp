/*
 * Gives tests a place of their own and puts the process back afterwards. The two scoped classes
 * change state the whole process shares, the working directory and PATH, and restore it in their
 * destructors; the other functions resolve relative names against whatever directory is current
 * then.
 */
#include "tests/support/work_dir.hpp"

#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace testing_support {

ScopedTempDir::ScopedTempDir() {
    previous_ = std::filesystem::current_path();
    std::string tmpl = (std::filesystem::temp_directory_path() / "korva-test-XXXXXX").string();
    // mkdtemp writes the final name over the Xs in place, so tmpl then holds the real path.
    if (::mkdtemp(tmpl.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    path_ = tmpl;
    std::filesystem::current_path(path_);
}

ScopedTempDir::~ScopedTempDir() {
    std::error_code ec;
    // The directory is left before it is removed, and the error_code forms keep the destructor
    // from throwing.
    std::filesystem::current_path(previous_, ec);
    std::filesystem::remove_all(path_, ec);
}

ScopedPath::ScopedPath(const std::filesystem::path& folder) {
    // An unset PATH is told apart from an empty one, so that it can be unset again.
    if (const char* path = std::getenv("PATH"); path != nullptr) {
        previous_ = path;
        had_previous_ = true;
    }
    ::setenv("PATH", folder.c_str(), 1);
}

ScopedPath::~ScopedPath() {
    if (had_previous_) {
        ::setenv("PATH", previous_.c_str(), 1);
    } else {
        ::unsetenv("PATH");
    }
}

std::string read_file(const std::filesystem::path& path) {
    // A file that cannot be opened reads as an empty string.
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

void write_file(const std::filesystem::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary);
    out << bytes;
}

std::vector<std::string> split_at_ends(const std::string& text, const std::string& end) {
    std::vector<std::string> pieces;
    std::size_t start = 0;
    // Two ends in a row give an empty piece; an empty end would keep the search from ever moving
    // on.
    for (std::size_t at; (at = text.find(end, start)) != std::string::npos;
         start = at + end.size()) {
        pieces.push_back(text.substr(start, at - start));
    }
    if (start < text.size()) pieces.push_back(text.substr(start));
    return pieces;
}

void copy_fixture(const std::string& fixture, const std::string& as) {
    namespace fs = std::filesystem;
    const fs::path from = fs::path(KORVA_FIXTURE_DIR) / fixture;
    fs::copy_file(from, fs::current_path() / (as.empty() ? from.filename().string() : as),
                  fs::copy_options::overwrite_existing);
}

std::set<std::string> directory_names() {
    std::set<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(".")) {
        names.insert(e.path().filename().string());
    }
    return names;
}

}  // namespace testing_support
