// Finding a program: beside the running one, then PATH's folders from the
// root, never the working folder in any of its disguises.
#include "system/programs.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "tests/support/work_dir.hpp"

using testing_support::ScopedTempDir;
using testing_support::write_file;

namespace fs = std::filesystem;

namespace {

// Sets PATH for one scope and puts the earlier state back at its end. The tests plant files in a
// temporary folder, point PATH at chosen entries through this class and check what find_program
// returns or why it fails. PATH belongs to the whole process, so nested objects must end in
// reverse order of their creation.
class ScopedEnvPath {
public:
    explicit ScopedEnvPath(const std::string& value) {
        const char* was = std::getenv("PATH");
        had_ = was != nullptr;
        // Copied before setenv, which may invalidate the pointer getenv returned.
        if (had_) saved_ = was;
        ::setenv("PATH", value.c_str(), 1);
    }
    ~ScopedEnvPath() {
        // An unset PATH is not the same as an empty one, so it is unset again.
        if (had_) {
            ::setenv("PATH", saved_.c_str(), 1);
        } else {
            ::unsetenv("PATH");
        }
    }

private:
    std::string saved_;
    bool had_ = false;
};

void plant(const fs::path& path) {
    write_file(path, "#!/bin/sh\ntouch ran\n");
    ::chmod(path.c_str(), 0755);
}

}  // namespace

TEST(FindProgram, TheWorkingFolderIsNeverSearched) {
    ScopedTempDir dir;
    plant("planted-tool");
    fs::create_directory("bin");
    plant("bin/planted-tool");
    // An empty entry traditionally means the working folder, whether leading, trailing or between
    // two colons; "bin" and "./bin" would reach the second planted copy.
    for (const char* path : {"", ":", ":/usr/bin", "/usr/bin:", "/usr/bin::/bin", ".", "./bin",
                             "bin", "bin:.:/usr/bin"}) {
        const ScopedEnvPath scoped(path);
        const sys::FoundProgram found = sys::find_program("planted-tool");
        EXPECT_FALSE(found) << "PATH=" << path << " found " << found.path;
        EXPECT_EQ(found.failure, sys::FoundProgram::Failure::NotFound) << path;
    }
    // Named from the root, the same folder is a place like any other.
    const ScopedEnvPath scoped((dir.path() / "bin").string());
    const sys::FoundProgram found = sys::find_program("planted-tool");
    ASSERT_TRUE(found);
    EXPECT_EQ(fs::path(found.path), dir.path() / "bin" / "planted-tool");
}

TEST(FindProgram, PlacesInOrderAndWhatIsFoundThere) {
    ScopedTempDir dir;
    fs::create_directories("a");
    fs::create_directories("b");
    write_file("a/tool", "not executable");
    plant("b/tool");
    // Folders normally carry execute bits too, so a permission check alone would accept this one.
    fs::create_directories("a/folder-tool");
    const std::string a = (dir.path() / "a").string(), b = (dir.path() / "b").string();
    {
        const ScopedEnvPath scoped(a + ":" + b);
        const sys::FoundProgram found = sys::find_program("tool");
        ASSERT_TRUE(found);
        EXPECT_EQ(found.path, b + "/tool");
        const std::vector<std::string> places = sys::program_places();
        // The first place is the running program's own folder, then come a and b.
        ASSERT_EQ(places.size(), 3u);
        EXPECT_EQ(places[1], a);
        EXPECT_EQ(places[2], b);
    }
    const ScopedEnvPath scoped(a);
    EXPECT_EQ(sys::find_program("tool").failure, sys::FoundProgram::Failure::NotExecutable);
    EXPECT_EQ(sys::find_program("folder-tool").failure, sys::FoundProgram::Failure::NotAFile);
    // From the working folder this name would reach the non-executable file, so NotFound shows
    // that it was not tried there.
    EXPECT_EQ(sys::find_program("a/tool").failure, sys::FoundProgram::Failure::NotFound);
    EXPECT_EQ(sys::find_program("").failure, sys::FoundProgram::Failure::NotFound);
}
