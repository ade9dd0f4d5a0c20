// korva-nec keeps the rules every program keeps: each of its output files
// against every kind of target, standard output that cannot be written,
// nec2c never taken from the working folder, and every ending signal in
// the middle of a sweep or after it.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <set>
#include <thread>

#include "tests/support/analysis/analysis_harness.hpp"
#include "tests/support/work_dir.hpp"

namespace analysis_test {
namespace {

using namespace std::chrono_literals;
using testing_support::directory_names;

const std::string old_text = "the old file\n";

struct Surroundings {
    ScopedTempDir dir;
    fs::path tmp = dir.path() / "tmp";
    Surroundings() {
        fs::create_directory(tmp);
        // Open to an ordinary user too, for the runs made as one.
        fs::permissions(dir.path(),
                        fs::perms::all & ~fs::perms::others_write & ~fs::perms::group_write);
        fs::permissions(tmp, fs::perms::all);
        write_file("dipole.nec", dipole_deck);
    }
    RunSettings settings() const {
        RunSettings s;
        s.env["TMPDIR"] = tmp.string();
        return s;
    }
};

mode_t permissions(const fs::path& path) {
    struct stat st {};
    ::stat(path.c_str(), &st);
    return st.st_mode & 07777;
}

// The first bytes each output starts with.
struct Output {
    const char* option;
    const char* file;  // a name of the right extension
    std::string start;
};
const Output outputs[] = {
    {"--csv", "out.csv", "mhz,r_ohm,"}, {"--s1p", "out.s1p", "! korva-nec: dipole.nec"},
    {"--plot", "out.png", "\x89PNG"},   {"--plot", "out.svg", "<?xml"},
    {"--plot", "out.pdf", "%PDF"},
};

bool starts_with(const std::string& text, const std::string& start) {
    return text.compare(0, start.size(), start) == 0;
}

}  // namespace

// Every output through a link (the target written, the link kept) and to a
// private file (its mode kept), then to a FIFO, "-" and /dev/stdout
// (written directly; standard output then holds that file alone).
TEST(KorvaNecFiles, EveryOutputToEveryKindOfTarget) {
    REQUIRE_NEC2C();
    for (const Output& o : outputs) {
        SCOPED_TRACE(o.file);
        Surroundings s;
        fs::create_directory("elsewhere");
        write_file(std::string("elsewhere/") + o.file, old_text);
        fs::create_symlink(std::string("elsewhere/") + o.file, o.file);
        Outcome r = run_korva_nec({"dipole.nec", o.option, o.file}, s.settings());
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_TRUE(fs::is_symlink(o.file));
        EXPECT_TRUE(starts_with(read_file(std::string("elsewhere/") + o.file), o.start));

        const std::string private_file =
            std::string("private.") + fs::path(o.file).extension().string().substr(1);
        write_file(private_file, old_text);
        ::chmod(private_file.c_str(), 0600);
        r = run_korva_nec({"dipole.nec", o.option, private_file}, s.settings());
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(permissions(private_file), 0600u);
        EXPECT_TRUE(starts_with(read_file(private_file), o.start));

        const std::string extension = fs::path(o.file).extension().string();
        const std::string pipe = "pipe" + extension;
        ASSERT_EQ(::mkfifo(pipe.c_str(), 0644), 0);
        std::string through_fifo;
        std::thread reader([&] { through_fifo = read_file(pipe); });
        r = run_korva_nec({"dipole.nec", o.option, pipe}, s.settings());
        reader.join();
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_TRUE(starts_with(through_fifo, o.start));
        EXPECT_TRUE(fs::is_fifo(pipe));
        fs::remove(pipe);

        // A plot's format is its name's, so it reaches standard output
        // through a link of the right name.
        const std::string link = "stdout" + extension;
        fs::create_symlink("/dev/stdout", link);
        std::vector<std::string> names{link};
        if (std::string(o.option) != "--plot") names.insert(names.end(), {"-", "/dev/stdout"});
        for (const std::string& name : names) {
            r = run_korva_nec({"dipole.nec", o.option, name}, s.settings());
            EXPECT_EQ(r.status, 0) << name << r.err;
            EXPECT_TRUE(starts_with(r.out, o.start)) << name << ": " << r.out.substr(0, 40);
        }
        fs::remove(link);
        EXPECT_EQ(directory_names(),
                  (std::set<std::string>{"dipole.nec", "elsewhere", o.file, private_file, "tmp"}));
        EXPECT_TRUE(fs::is_empty(s.tmp));
    }
}

// A failure names the file and the system's reason, the old file stays as
// it was, and nothing else is left: a folder the user may not write, a
// full device, a missing folder.  (A file-size limit would stop nec2c
// first; the system layer's own tests hold a full disk under one.)
TEST(KorvaNecFiles, FailuresNameTheFileAndTheReasonAndLeaveTheOldFile) {
    REQUIRE_NEC2C();
    struct Case {
        const char* what;
        std::function<void(RunSettings&)> surround;
        const char* file;
        const char* message;
    };
    const Case cases[] = {
        {"a folder the user may not write", [](RunSettings& r) { r.no_file_access = true; },
         "locked/out.png", "cannot write locked/out.png: Permission denied"},
        {"a full device", [](RunSettings&) {}, "full.png",
         "cannot write full.png: No space left on device"},
        {"a missing folder", [](RunSettings&) {}, "missing/out.png",
         "cannot write missing/out.png: No such file or directory"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Surroundings s;
        for (const char* folder : {"locked", "old"}) {
            fs::create_directory(folder);
            write_file(std::string(folder) + "/out.png", old_text);
        }
        ::chmod("locked", 0555);
        fs::create_symlink("/dev/full", "full.png");
        const auto before = directory_names();
        RunSettings settings = s.settings();
        c.surround(settings);
        const Outcome r = run_korva_nec({"dipole.nec", "--plot", c.file}, settings);
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(r.err, std::string("korva-nec: ") + c.message + "\n");
        EXPECT_EQ(r.out, "");
        for (const char* folder : {"locked", "old"}) {
            EXPECT_EQ(read_file(std::string(folder) + "/out.png"), old_text);
            EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1);
        }
        EXPECT_EQ(directory_names(), before);
        EXPECT_TRUE(fs::is_empty(s.tmp));
        ::chmod("locked", 0755);
    }
}

// The table on a full disk or a closed pipe is lost output: status 2 and
// the reason, never a silent success.
TEST(KorvaNecFiles, StandardOutputThatCannotBeWritten) {
    REQUIRE_NEC2C();
    Surroundings s;
    RunSettings full = s.settings();
    full.stdout_path = "/dev/full";
    Outcome r = run_korva_nec({"dipole.nec"}, full);
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err, "korva-nec: standard output: No space left on device\n");
    EXPECT_EQ(shell("'" KORVA_BINARY_DIR "/korva-nec' dipole.nec 2>err.txt | true"), 0);
    EXPECT_EQ(read_file("err.txt"), "korva-nec: standard output: Broken pipe\n");
}

// nec2c in the working folder is never run, whatever PATH says.
TEST(KorvaNecFiles, Nec2cIsNeverTakenFromTheWorkingFolder) {
    REQUIRE_NEC2C();
    Surroundings s;
    fs::create_directory("bin");
    for (const char* planted : {"nec2c", "bin/nec2c"}) {
        write_file(planted, "#!/bin/sh\ntouch planted-ran\nexit 1\n");
        ::chmod(planted, 0755);
    }
    for (const char* path : {"", ":", ".", "bin", "./bin", ":/nonexistent", ".:bin:"}) {
        SCOPED_TRACE(std::string("PATH=") + path);
        RunSettings settings = s.settings();
        settings.env["PATH"] = path[0] ? path : ":";
        const Outcome r = run_korva_nec({"dipole.nec"}, settings);
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(r.err, "korva-nec: nec2c not found: install Debian's nec2c package\n");
        EXPECT_FALSE(fs::exists("planted-ran"));
    }
    // Before the folders of PATH, the real one is found.
    RunSettings settings = s.settings();
    settings.env["PATH"] = ":/usr/bin";
    const Outcome r = run_korva_nec({"dipole.nec"}, settings);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_FALSE(fs::exists("planted-ran"));
}

namespace {

// Waits until the check holds, up to a time long enough for a loaded
// machine.
bool eventually(const std::function<bool()>& check, std::chrono::seconds limit = 30s) {
    for (auto end = std::chrono::steady_clock::now() + limit;
         std::chrono::steady_clock::now() < end; std::this_thread::sleep_for(2ms)) {
        if (check()) return true;
    }
    return check();
}

}  // namespace

// Every catchable signal that ends a process, in the middle of a 60-element
// sweep: no child left, no temporary file or folder, no output, and death
// by that signal.
TEST(KorvaNecSignals, EveryEndingSignalInTheMiddleOfASweep) {
    REQUIRE_NEC2C();
    const int signals[] = {SIGHUP,  SIGINT,  SIGQUIT, SIGTERM,   SIGUSR1,
                           SIGUSR2, SIGALRM, SIGXCPU, SIGVTALRM, SIGPROF};
    for (const int sig : signals) {
        SCOPED_TRACE(strsignal(sig));
        Surroundings s;
        testing_support::copy_fixture("designer/sixty.lpd");
        write_file("out.csv", old_text);
        const auto before = directory_names();
        const Started started =
            start_korva_nec({"sixty.lpd", "--csv", "out.csv", "--plot", "out.png"}, s.settings());
        std::vector<pid_t> children;
        ASSERT_TRUE(eventually([&] {
            children = children_of(started.pid);
            return children.size() >= 2;
        })) << "no nec2c children seen";
        ::kill(started.pid, sig);
        const Outcome r = finish(started);
        EXPECT_EQ(r.signal, sig) << r.status << r.err;
        for (const pid_t child : children) {
            EXPECT_TRUE(process_ended(child)) << child;
        }
        std::string left;
        for (const auto& e : fs::recursive_directory_iterator(s.tmp))
            left += e.path().string() + " ";
        EXPECT_EQ(left, "");
        EXPECT_EQ(directory_names(), before);
        EXPECT_EQ(read_file("out.csv"), old_text);
    }
}

// SIGPIPE and SIGXFSZ are ignored, so that a failed write is told as one:
// the run goes on to its end.
TEST(KorvaNecSignals, BrokenPipeAndFileSizeSignalsAreIgnored) {
    REQUIRE_NEC2C();
    for (const int sig : {SIGPIPE, SIGXFSZ}) {
        SCOPED_TRACE(strsignal(sig));
        Surroundings s;
        testing_support::copy_fixture("designer/typical.lpd");
        const Started started = start_korva_nec({"typical.lpd", "--csv", "out.csv"}, s.settings());
        ASSERT_TRUE(eventually([&] { return !children_of(started.pid).empty(); }));
        ::kill(started.pid, sig);
        const Outcome r = finish(started);
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_TRUE(fs::exists("out.csv"));
    }
}

// A signal after the sweep, while the files are being finished, commits
// none of them.  The CSV goes to a FIFO whose reader holds back, so the
// run is caught between its last nec2c and the renaming of the plot.
TEST(KorvaNecSignals, ASignalAfterTheSweepCommitsNothing) {
    REQUIRE_NEC2C();
    Surroundings s;
    testing_support::copy_fixture("designer/typical.lpd");
    write_file("out.png", old_text);
    ASSERT_EQ(::mkfifo("pipe", 0644), 0);
    const auto before = directory_names();
    const Started started = start_korva_nec(
        {"typical.lpd", "--points", "400", "--csv", "pipe", "--plot", "out.png"}, s.settings());
    const int fifo = ::open("pipe", O_RDONLY | O_NONBLOCK);
    ASSERT_GE(fifo, 0);
    ::fcntl(fifo, F_SETPIPE_SZ, 4096);
    int queued = 0;
    ASSERT_TRUE(eventually([&] {
        return ::ioctl(fifo, FIONREAD, &queued) == 0 && queued >= 4096 &&
               children_of(started.pid).empty();
    })) << queued;
    ::kill(started.pid, SIGTERM);
    const Outcome r = finish(started);
    ::close(fifo);
    EXPECT_EQ(r.signal, SIGTERM);
    EXPECT_EQ(read_file("out.png"), old_text);
    EXPECT_EQ(directory_names(), before);
    EXPECT_TRUE(fs::is_empty(s.tmp));
}

}  // namespace analysis_test
