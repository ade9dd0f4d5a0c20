// Channels on what is not a plain file: files that must not be read
// (FIFOs, devices, the oversized), names as long as a folder allows, and
// names that are symbolic links, to files, devices and FIFOs.
#include "console/files.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <set>
#include <string>

#include "console/runtime_error.hpp"
#include "tests/support/work_dir.hpp"

using console::Channels;
using console::ErrorCode;
using console::Mode;
using testing_support::read_file;
using testing_support::ScopedTempDir;
using testing_support::write_file;

namespace fs = std::filesystem;

namespace {

std::optional<ErrorCode> error_of(const std::function<void()>& f) {
    try {
        f();
    } catch (const console::RuntimeError& e) {
        return e.code();
    }
    return std::nullopt;
}

// Every name in a folder, hidden ones included.
std::set<std::string> names_in(const fs::path& folder) {
    std::set<std::string> names;
    for (const auto& e : fs::directory_iterator(folder)) names.insert(e.path().filename().string());
    return names;
}

void save(const std::string& name, const std::string& bytes, Mode mode = Mode::Write) {
    Channels channels;
    channels.open(name, mode, 1);
    channels.for_writing(1).write(bytes);
    channels.close(1);
}

long peak_kilobytes() {
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

mode_t permissions(const fs::path& path) {
    struct stat st {};
    ::stat(path.c_str(), &st);
    return st.st_mode & 07777;
}

}  // namespace

// A FIFO would wait for a writer for ever and /dev/zero never end; both are
// refused at once, as a directory is, and so is a file larger than the
// programs can use, without its bytes ever being held.
TEST(ChannelReading, OnlyRegularFilesOfAUsableSizeAreRead) {
    ScopedTempDir dir;
    ASSERT_EQ(::mkfifo("PIPE.NEC", 0644), 0);
    fs::create_symlink("/dev/zero", "ZERO.NEC");
    fs::create_symlink("/dev/null", "NULL.NEC");
    fs::create_directory("FOLDER.NEC");
    write_file("HUGE.NEC", "");
    fs::resize_file("HUGE.NEC", console::largest_file_read + 1);
    const long before = peak_kilobytes();
    for (const char* name : {"PIPE.NEC", "ZERO.NEC", "NULL.NEC", "FOLDER.NEC", "HUGE.NEC"}) {
        Channels channels;
        EXPECT_EQ(error_of([&] { channels.open(name, Mode::Read, 1); }),
                  ErrorCode::PathFileAccessError)
            << name;
        EXPECT_FALSE(channels.is_open(1)) << name;
    }
    EXPECT_LT(peak_kilobytes() - before, 64 * 1024) << "kilobytes more at the peak";

    // A link to a regular file is read like the file.
    write_file("real.nec", "CE\r\n");
    fs::create_symlink("real.nec", "LINKED.NEC");
    Channels channels;
    channels.open("linked.nec", Mode::Read, 1);
    EXPECT_EQ(channels.for_reading(1).reader().read_line(), "CE");
}

// A name of up to 255 bytes is valid, and its temporary name is cut to fit.
TEST(ChannelWriting, NamesAsLongAsTheFolderAllowsAreSaved) {
    ScopedTempDir dir;
    for (std::size_t length = 248; length <= 255; ++length) {
        const std::string name = std::string(length - 4, 'n') + ".LPD";
        save(name, "first\r\n");
        save(name, "second\r\n", Mode::Append);
        EXPECT_EQ(read_file(name), "first\r\nsecond\r\n") << length;
        EXPECT_EQ(names_in("."), std::set<std::string>{name}) << length;
        fs::remove(name);
    }
    const std::string too_long(256, 'n');
    EXPECT_EQ(error_of([&] { save(too_long, "x"); }), ErrorCode::BadFileName);
    EXPECT_TRUE(names_in(".").empty());
}

// Saving through a link replaces the file it leads to, in that file's own
// folder, and keeps the link.
TEST(ChannelWriting, ALinkIsSavedThrough) {
    struct Case {
        const char* what;
        std::function<void()> make;  // makes the link SAVED.LPD
        const char* target;
    };
    const Case cases[] = {
        {"beside it", [] { fs::create_symlink("real.lpd", "SAVED.LPD"); }, "real.lpd"},
        {"into a folder", [] { fs::create_symlink("designs/real.lpd", "SAVED.LPD"); },
         "designs/real.lpd"},
        {"from the root", [] { fs::create_symlink(fs::absolute("designs/real.lpd"), "SAVED.LPD"); },
         "designs/real.lpd"},
        {"a chain",
         [] {
             fs::create_symlink("real.lpd", "designs/middle");
             fs::create_symlink("designs/middle", "SAVED.LPD");
         },
         "designs/real.lpd"},
        {"to nothing yet", [] { fs::create_symlink("designs/new.lpd", "SAVED.LPD"); },
         "designs/new.lpd"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScopedTempDir dir;
        fs::create_directory("designs");
        write_file("real.lpd", "old\r\n");
        write_file("designs/real.lpd", "old\r\n");
        c.make();
        const fs::path link_was = fs::read_symlink("SAVED.LPD");
        const auto here = names_in("."), there = names_in("designs");
        save("SAVED.LPD", "new\r\n");
        EXPECT_TRUE(fs::is_symlink("SAVED.LPD"));
        EXPECT_EQ(fs::read_symlink("SAVED.LPD"), link_was);
        EXPECT_EQ(read_file(c.target), "new\r\n");
        EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(c.target)));
        EXPECT_EQ(names_in("."), here) << "no temporary file left";
        std::set<std::string> there_now = there;
        there_now.insert(fs::path(c.target).filename().string());
        EXPECT_EQ(names_in("designs"), there_now) << "no temporary file left";
    }
}

// The new file takes the permissions of the file it replaces, through a
// link or not, but never its set-user-id or set-group-id bit.
TEST(ChannelWriting, PermissionsComeFromTheTargetWithoutSetIdBits) {
    struct Case {
        mode_t was, becomes;
    };
    const Case cases[] = {{0640, 0640}, {0604, 0604}, {04755, 0755}, {02750, 0750}, {06711, 0711}};
    for (const Case& c : cases) {
        for (const bool linked : {false, true}) {
            ScopedTempDir dir;
            write_file("real.lpd", "old\r\n");
            fs::permissions("real.lpd", static_cast<fs::perms>(c.was));
            const char* name = linked ? "link.lpd" : "real.lpd";
            if (linked) fs::create_symlink("real.lpd", name);
            save(name, "new\r\n");
            EXPECT_EQ(permissions("real.lpd"), c.becomes) << std::oct << c.was << " " << linked;
        }
    }
}

// A print file that is a link keeps its earlier reports, and the link.
TEST(ChannelWriting, APrinterAppendsThroughALink) {
    ScopedTempDir dir;
    fs::create_directory("reports");
    write_file("reports/printed", "page 1\r\n\f\r\n");
    fs::create_symlink("reports/printed", "LPT1.PRN");
    save("LPT1", "page 2\r\n");
    EXPECT_TRUE(fs::is_symlink("LPT1.PRN"));
    EXPECT_EQ(read_file("reports/printed"), "page 1\r\n\f\r\npage 2\r\n");
    EXPECT_EQ(names_in("reports"), std::set<std::string>{"printed"});
}

// A link to a device or a FIFO (a printer) is written straight to it: no
// temporary file, no file in place of the device, the link kept.
TEST(ChannelWriting, DevicesAndFifosAreWrittenDirectly) {
    sys::handle_ending_signals();  // as every program does: a closed pipe is a write error
    ScopedTempDir dir;
    fs::create_symlink("/dev/null", "LPT1.PRN");
    save("LPT1", "into nothing\r\n");
    save("LPT1.PRN", "by its name\r\n");
    EXPECT_TRUE(fs::is_symlink("LPT1.PRN"));
    EXPECT_TRUE(fs::is_character_file("/dev/null"));
    EXPECT_EQ(names_in("."), std::set<std::string>{"LPT1.PRN"});

    ASSERT_EQ(::mkfifo("printer", 0600), 0);
    fs::create_symlink("printer", "LPT2.PRN");
    // Nobody reads the FIFO: the printer is not there.
    EXPECT_EQ(error_of([] { save("LPT2", "lost\r\n"); }), ErrorCode::DeviceUnavailable);
    const int reader = ::open("printer", O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    save("LPT2", "printed\r\n");
    char got[64] = {};
    EXPECT_EQ(::read(reader, got, sizeof got), 9);
    EXPECT_EQ(std::string(got), "printed\r\n");
    // With the reader gone, what is written is lost, and that is an error.
    ::close(reader);
    const int again = ::open("printer", O_RDONLY | O_NONBLOCK);
    Channels channels;
    channels.open("LPT2", Mode::Write, 1);
    ::close(again);
    channels.for_writing(1).write("lost\r\n");
    EXPECT_EQ(error_of([&] { channels.close(1); }), ErrorCode::DeviceIoError);
    EXPECT_TRUE(fs::is_fifo("printer"));
    EXPECT_EQ(names_in("."), (std::set<std::string>{"LPT1.PRN", "LPT2.PRN", "printer"}));
}
