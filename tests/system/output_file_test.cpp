// Writing a file by the one set of rules, against every kind of target: a
// plain file, a link, a private file, another's file, a FIFO, standard
// output under its names, a folder that cannot be written, a full disk,
// a missing folder.
#include "system/output_file.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <thread>

#include "tests/support/process_state.hpp"
#include "tests/support/work_dir.hpp"

using testing_support::directory_names;
using testing_support::FileSizeLimit;
using testing_support::read_file;
using testing_support::ScopedTempDir;
using testing_support::StandardOutputTo;
using testing_support::write_file;

namespace fs = std::filesystem;

namespace {

void save(const std::string& name, const std::string& bytes, sys::WriteSettings settings = {}) {
    sys::OutputFile out(name, settings);
    out.write(bytes);
    out.commit();
}

mode_t permissions(const fs::path& path) {
    struct stat st {};
    ::stat(path.c_str(), &st);
    return st.st_mode & 07777;
}

std::string error_of(const std::function<void()>& f) {
    try {
        f();
    } catch (const sys::FileError& e) {
        return e.what();
    }
    return "";
}

const std::string old_text = "the old file\n";

}  // namespace

// A new file and a replaced one: nothing under the name until the commit,
// nothing beside it after, and an abandoned write leaves the old file.
TEST(OutputFile, TheFileAppearsWholeOnlyWhenCommitted) {
    ScopedTempDir dir;
    {
        sys::OutputFile out("new.csv");
        out.write("a,b\n");
        EXPECT_FALSE(fs::exists("new.csv"));
        out.commit();
    }
    EXPECT_EQ(read_file("new.csv"), "a,b\n");
    write_file("kept.csv", old_text);
    {
        sys::OutputFile out("kept.csv");
        out.write(std::string(200000, 'x'));  // past the buffer: bytes on the disk already
        EXPECT_EQ(read_file("kept.csv"), old_text);
    }
    EXPECT_EQ(read_file("kept.csv"), old_text);
    EXPECT_EQ(directory_names(), (std::set<std::string>{"kept.csv", "new.csv"}));
    save("kept.csv", "new\n", {.append = true});
    EXPECT_EQ(read_file("kept.csv"), old_text + "new\n");
}

// Through a link: the target is written, in its own folder, and the link
// stays; a private target stays private and set-id bits are dropped.
TEST(OutputFile, LinksAndPermissionsAreKept) {
    ScopedTempDir dir;
    fs::create_directory("elsewhere");
    write_file("elsewhere/real.lpd", old_text);
    fs::create_symlink("elsewhere/real.lpd", "link.lpd");
    fs::create_symlink("link.lpd", "link-to-link.lpd");
    save("link-to-link.lpd", "through\n");
    EXPECT_TRUE(fs::is_symlink("link.lpd"));
    EXPECT_TRUE(fs::is_symlink("link-to-link.lpd"));
    EXPECT_EQ(read_file("elsewhere/real.lpd"), "through\n");
    EXPECT_EQ(directory_names(),
              (std::set<std::string>{"elsewhere", "link.lpd", "link-to-link.lpd"}));

    // A dangling link makes its target.
    fs::create_symlink("elsewhere/made.lpd", "dangling.lpd");
    save("dangling.lpd", "made\n");
    EXPECT_EQ(read_file("elsewhere/made.lpd"), "made\n");

    for (const mode_t mode : {mode_t{0600}, mode_t{0640}, mode_t{04755}, mode_t{02775}}) {
        write_file("private.csv", old_text);
        ::chmod("private.csv", mode);
        save("private.csv", "new\n");
        EXPECT_EQ(permissions("private.csv"), mode & 0777) << std::oct << mode;
    }
    const mode_t mask = ::umask(022);
    save("fresh.csv", "new\n");
    ::umask(mask);
    EXPECT_EQ(permissions("fresh.csv"), 0644u);
}

// Another user's file, replaced by root, stays that user's.
TEST(OutputFile, TheOwnerIsKeptWhereTheProcessMay) {
    if (::geteuid() != 0) GTEST_SKIP() << "only root may give a file away";
    ScopedTempDir dir;
    write_file("theirs.csv", old_text);
    ASSERT_EQ(::chown("theirs.csv", 65534, 65534), 0);
    save("theirs.csv", "new\n");
    struct stat st {};
    ::stat("theirs.csv", &st);
    EXPECT_EQ(st.st_uid, 65534u);
    EXPECT_EQ(st.st_gid, 65534u);
}

// A FIFO, "-" and /dev/stdout are written directly and in order; nothing
// is made beside them.
TEST(OutputFile, FifosAndStandardOutputAreWrittenDirectly) {
    ScopedTempDir dir;
    ASSERT_EQ(::mkfifo("pipe.csv", 0644), 0);
    std::string read_back;
    std::thread reader([&] { read_back = read_file("pipe.csv"); });
    {
        sys::OutputFile out("pipe.csv");
        EXPECT_TRUE(out.direct());
        for (int i = 0; i < 3000; ++i) out.write(std::to_string(i) + "\n");
        out.commit();
    }
    reader.join();
    std::string expected;
    for (int i = 0; i < 3000; ++i) expected += std::to_string(i) + "\n";
    EXPECT_EQ(read_back, expected);
    EXPECT_TRUE(fs::is_fifo("pipe.csv"));

    fs::create_symlink("/dev/stdout", "stdout-link.csv");
    for (const char* name : {"-", "/dev/stdout", "stdout-link.csv"}) {
        {
            const StandardOutputTo out("captured");
            ::write(1, "before\n", 7);
            save(name, "the file\n");
            ::write(1, "after\n", 6);
        }
        EXPECT_EQ(read_file("captured"), "before\nthe file\nafter\n") << name;
    }
    EXPECT_EQ(directory_names(),
              (std::set<std::string>{"captured", "pipe.csv", "stdout-link.csv"}));
    EXPECT_TRUE(fs::is_symlink("/dev/stdout"));

    // A FIFO nobody reads: a printer that is not there, when asked.
    EXPECT_EQ(error_of([] { sys::OutputFile("pipe.csv", {.fifo_needs_reader = true}); }),
              "pipe.csv: No such device or address");
}

// Each failure names the file and the system's reason, and leaves the old
// file as it was with nothing beside it.
TEST(OutputFile, FailuresNameTheFileAndTheReason) {
    ScopedTempDir dir;
    write_file("old.csv", old_text);
    fs::create_directory("folder.csv");
    EXPECT_EQ(error_of([] { save("no/such/folder/x.csv", "x"); }),
              "no/such/folder/x.csv: No such file or directory");
    EXPECT_EQ(error_of([] { save("folder.csv", "x"); }), "folder.csv: Is a directory");
    EXPECT_EQ(error_of([] { save("/dev/full", "x"); }), "/dev/full: No space left on device");
    for (const rlim_t limit : {rlim_t{0}, rlim_t{100000}}) {
        std::string error;
        {
            const FileSizeLimit full(limit);
            error = error_of([] { save("old.csv", std::string(300000, 'x')); });
        }
        EXPECT_EQ(error, "old.csv: File too large") << limit;
        EXPECT_EQ(read_file("old.csv"), old_text) << limit;
    }
    EXPECT_EQ(directory_names(), (std::set<std::string>{"folder.csv", "old.csv"}));
}

// A folder the user may not write: the reason is the system's, and the old
// file stays.  Run as an ordinary user, since root may write anywhere.
TEST(OutputFile, AFolderThatCannotBeWritten) {
    ScopedTempDir dir;
    fs::create_directory("locked");
    write_file("locked/old.csv", old_text);
    ::chmod("locked", 0555);
    ::chmod(".", 0755);
    const pid_t pid = ::fork();
    if (pid == 0) {
        if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) ::_exit(10);
        const std::string error = error_of([] { save("locked/old.csv", "new"); });
        const std::string fresh = error_of([] { save("locked/new.csv", "new"); });
        ::_exit(error == "locked/old.csv: Permission denied" &&
                        fresh == "locked/new.csv: Permission denied"
                    ? 0
                    : 11);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    ::chmod("locked", 0755);
    EXPECT_EQ(read_file("locked/old.csv"), old_text);
    EXPECT_EQ(std::distance(fs::directory_iterator("locked"), fs::directory_iterator()), 1);
}

// Several files are put in place together, or none when one cannot be.
TEST(OutputFile, FilesCommittedTogether) {
    ScopedTempDir dir;
    write_file("a.csv", old_text);
    write_file("b.png", old_text);
    {
        sys::OutputFile a("a.csv"), b("b.png");
        a.write("new a");
        b.write("new b");
        sys::OutputFile* const both[] = {&a, &b};
        sys::commit_all(both, 2);
    }
    EXPECT_EQ(read_file("a.csv"), "new a");
    EXPECT_EQ(read_file("b.png"), "new b");
    std::string error;
    {
        const FileSizeLimit full(50000);
        error = error_of([] {
            sys::OutputFile a("a.csv"), b("b.png");
            a.write("newer a");
            b.write(std::string(30000, 'x'));
            b.write(std::string(30000, 'y'));  // only in the buffer so far
            sys::OutputFile* const both[] = {&a, &b};
            sys::commit_all(both, 2);
        });
    }
    EXPECT_EQ(error, "b.png: File too large");
    EXPECT_EQ(read_file("a.csv"), "new a");
    EXPECT_EQ(read_file("b.png"), "new b");
    EXPECT_EQ(directory_names(), (std::set<std::string>{"a.csv", "b.png"}));
}
