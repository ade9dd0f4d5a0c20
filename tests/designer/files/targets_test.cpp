// Every writer of the designer, and the print file, against every kind of
// target: through a link (the target written, the link kept), a private
// file (its mode kept), a FIFO and standard output (written directly, in
// order), and a folder the user may not write (refused, nothing changed).
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>

#include "tests/designer/designer_harness.hpp"
#include "tests/support/process_state.hpp"

using testing_support::calculate;
using testing_support::copy_design;
using testing_support::directory_names;
using testing_support::read_file;
using testing_support::recall_lpd;
using testing_support::run_designer;
using testing_support::save_writers;
using testing_support::SaveWriter;
using testing_support::ScopedTempDir;
using testing_support::shows_main_menu;
using testing_support::StandardOutputTo;
using testing_support::write_file;

namespace fs = std::filesystem;

namespace {

// A writer, or the report printed on the first printer, and its keys.
struct Target {
    std::string label;
    std::string file;  // the name the run writes
    std::string keys;  // from the start of the program
};

const std::string start = "NN" + recall_lpd("example") + calculate;

std::vector<Target> every_writer() {
    std::vector<Target> all;
    for (const SaveWriter& w : save_writers) {
        all.push_back({w.label, std::string("same") + w.extension,
                       start + "S" + w.before + "same" + w.after});
    }
    all.push_back({"print file", "LPT1.PRN", start + "PP\n"});
    return all;
}

mode_t permissions(const fs::path& path) {
    struct stat st {};
    ::stat(path.c_str(), &st);
    return st.st_mode & 07777;
}

// What the writer writes to a plain new file: what every other target
// must receive.
std::string plain_bytes(const Target& t) {
    ScopedTempDir dir;
    copy_design("example.lpd");
    run_designer(t.keys);
    return read_file(t.file);
}

}  // namespace

TEST(SaveTargets, EveryWriterThroughALinkAndToAPrivateFile) {
    for (const Target& t : every_writer()) {
        SCOPED_TRACE(t.label);
        const std::string expected = plain_bytes(t);
        ASSERT_FALSE(expected.empty());
        ScopedTempDir dir;
        copy_design("example.lpd");
        fs::create_directory("elsewhere");
        fs::create_symlink("elsewhere/real", t.file);
        run_designer(t.keys);
        EXPECT_TRUE(fs::is_symlink(t.file));
        EXPECT_EQ(read_file("elsewhere/real"), expected);

        fs::remove(t.file);
        write_file(t.file, "");
        ::chmod(t.file.c_str(), 0600);
        run_designer(t.keys);
        EXPECT_EQ(permissions(t.file), 0600u);
        EXPECT_EQ(read_file(t.file), expected);
        EXPECT_EQ(directory_names(), (std::set<std::string>{"elsewhere", "example.lpd", t.file}));
    }
}

TEST(SaveTargets, EveryWriterToAFifoAndToStandardOutput) {
    for (const Target& t : every_writer()) {
        SCOPED_TRACE(t.label);
        const std::string expected = plain_bytes(t);
        ScopedTempDir dir;
        copy_design("example.lpd");
        ASSERT_EQ(::mkfifo(t.file.c_str(), 0644), 0);
        // The reader is there first, as a printer waits for its job; the
        // files are smaller than the FIFO holds, so it reads them after.
        const int fd = ::open(t.file.c_str(), O_RDONLY | O_NONBLOCK);
        run_designer(t.keys);
        std::string through_fifo;
        char block[4096];
        for (ssize_t got; (got = ::read(fd, block, sizeof block)) > 0;) {
            through_fifo.append(block, static_cast<std::size_t>(got));
        }
        ::close(fd);
        EXPECT_EQ(through_fifo, expected);
        EXPECT_TRUE(fs::is_fifo(t.file));
        fs::remove(t.file);

        fs::create_symlink("/dev/stdout", t.file);
        {
            const StandardOutputTo out("captured");
            run_designer(t.keys);
        }
        EXPECT_EQ(read_file("captured"), expected);
        EXPECT_TRUE(fs::is_symlink(t.file));
        EXPECT_EQ(directory_names(), (std::set<std::string>{"captured", "example.lpd", t.file}));
    }
}

// A folder the user may not write: the save is refused and the folder is
// as it was.  Run as an ordinary user, since root may write anywhere.
TEST(SaveTargets, AFolderThatCannotBeWritten) {
    for (const SaveWriter& w : save_writers) {
        SCOPED_TRACE(w.label);
        ScopedTempDir dir;
        copy_design("example.lpd");
        fs::create_directory("locked");
        const std::string old_file = std::string("locked/same") + w.extension;
        write_file(old_file, "the old file\r\n");
        ::chmod("locked", 0555);
        fs::permissions(dir.path(), fs::perms::owner_all | fs::perms::group_read |
                                        fs::perms::group_exec | fs::perms::others_read |
                                        fs::perms::others_exec);
        const pid_t pid = ::fork();
        if (pid == 0) {
            if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) ::_exit(10);
            // The dialogue ends at the name: the channel opens straight after it.
            const auto run = run_designer(start + "S" + w.before + "locked/same\n");
            ::_exit(shows_main_menu(run->last_screen()) ? 0 : 11);
        }
        int status = 0;
        ::waitpid(pid, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
        ::chmod("locked", 0755);
        EXPECT_EQ(read_file(old_file), "the old file\r\n");
        EXPECT_EQ(std::distance(fs::directory_iterator("locked"), fs::directory_iterator()), 1);
    }
}
