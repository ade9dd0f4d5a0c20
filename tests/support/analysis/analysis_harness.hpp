// Shared pieces of the korva-nec tests: the fixtures, nec2c, and runs of
// the built program with its output, status and surroundings.
#pragma once

#include <gtest/gtest.h>
#include <sys/types.h>

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "nec/engine.hpp"
#include "tests/support/work_dir.hpp"

namespace analysis_test {

// The names every test of the analysis uses.
namespace fs = std::filesystem;
using testing_support::read_file;
using testing_support::ScopedTempDir;
using testing_support::write_file;

// Tests that need the real engine stop at once without it.
#define REQUIRE_NEC2C() \
    ASSERT_TRUE(analysis::find_nec2c().has_value()) << "nec2c not found (Debian package nec2c)"

std::filesystem::path fixture(const std::string& name);  // tests/fixtures/analysis/<name>

// A half-wave dipole in free space along z, 1 m long, fed at its middle.
inline const std::string dipole_deck =
    "CM half-wave dipole\nCE\nGW 1 21 0 0 -0.5 0 0 0.5 0.001\nGE 0\nEX 0 1 11 0 1 0\n"
    "FR 0 1 0 0 142 0\nEN\n";

struct Outcome {
    int status = -1;  // the exit status, or -1 when a signal ended it
    int signal = 0;
    std::string out, err;
};

struct RunSettings {
    std::map<std::string, std::string> env;  // set (or, with an empty value, removed)
    bool stderr_terminal = false;            // standard error on a pseudo-terminal
    std::string stdout_path;                 // standard output to this file, when given
    bool no_file_access = false;             // past no file permission, even as root
    long file_size_limit = -1;               // RLIMIT_FSIZE in bytes, when not -1
};

// Runs build/korva-nec in the current directory and waits for it.
Outcome run_korva_nec(const std::vector<std::string>& args, const RunSettings& settings = {});

// Starts it without waiting; finish() waits and collects.
struct Started {
    pid_t pid = 0;
    pid_t terminal_reader = 0;
    std::filesystem::path out, err;
};
Started start_korva_nec(const std::vector<std::string>& args, const RunSettings& settings = {});
Outcome finish(const Started& started);

// The process numbers of a process's children.
std::vector<pid_t> children_of(pid_t pid);
// Its children once there are at least `count`, or those there are after
// 20 seconds.
std::vector<pid_t> children_at_least(pid_t pid, std::size_t count);

// Whether a process has ended: not there, or dead and waiting to be reaped
// by whoever inherited it.
bool process_ended(pid_t pid);

// The rows of a CSV text, each split at its commas.
std::vector<std::vector<std::string>> csv_rows(const std::string& text);

// Runs a command line through the shell; its exit status.
int shell(const std::string& command);

}  // namespace analysis_test
