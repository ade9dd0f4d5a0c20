// Shared pieces of the korva-opt tests: runs of the built program (alone
// or under mpirun) with its output and status, and the small searches
// the tests make.
#pragma once

#include <gtest/gtest.h>
#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "korva-opt/limits.hpp"
#include "tests/support/sanitized.hpp"
#include "tests/support/work_dir.hpp"

namespace opt_test {

// The names every test of korva-opt uses.
namespace fs = std::filesystem;
using testing_support::read_file;

using testing_support::sanitized;

struct Outcome {
    int status = -1;  // the exit status, or -1 when a signal ended it
    int signal = 0;
    bool timed_out = false;
    std::string out, err;
};

struct RunSettings {
    int ranks = 0;  // > 0: under mpirun --oversubscribe -np ranks
    std::map<std::string, std::string> env;
    std::string wrapper;       // a program that starts korva-opt (under mpirun, each rank's)
    std::string out;           // standard output to this file rather than to one read back
    bool closed_pipe = false;  // standard output a pipe whose reader has gone
    long memory_kib = 0;       // > 0: the address space limit, as ulimit -v sets it
};

struct Started {
    pid_t pid = 0;
    std::filesystem::path out, err;
};

// build/korva-opt in the current directory.
Started start_korva_opt(const std::vector<std::string>& args, const RunSettings& settings = {});
Outcome finish(const Started& started);
// As finish(), but a run that has not ended within the time is killed
// (its process group: mpirun and every rank) and told as timed_out.
Outcome finish_within(const Started& started, std::chrono::seconds most);
Outcome run_korva_opt(const std::vector<std::string>& args, const RunSettings& settings = {});

// 14 to 30 MHz with limits that let any design's figures pass: a test
// then sets the one it is about.
optimise::Limits open_limits_14_to_30();

// The arguments with more after them.
std::vector<std::string> with(std::vector<std::string> args, const std::vector<std::string>& more);

// A small search: 50 to 54 MHz on a 3 m boom, at most 6 elements, few
// evaluations.
std::vector<std::string> small_search(int evaluations = 24);

// The names in the current directory, sorted.
std::vector<std::string> folder_names();

// A shell script in the current directory, made executable.
void write_script(const std::string& name, const std::string& text);

// The process numbers of a process's children.
std::vector<pid_t> children_of(pid_t pid);

}  // namespace opt_test
