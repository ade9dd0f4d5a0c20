// A built program run in script mode in the current directory as a process
// of its own: its keys typed as the test goes, its screens and its standard
// error read back, and its end as the system reports it (an exit status or
// the signal that ended it).
#pragma once

#include <sys/types.h>

#include <chrono>
#include <functional>
#include <string>

namespace testing_support {

// The path of a program built beside the tests: "korva27" or "tesquin2".
std::string built_program(const std::string& name);

class ScriptProcess {
public:
    // Where the screens go: a pipe the test reads, /dev/full, or nowhere
    // (standard output closed).
    enum class Screens { Pipe, Full, Closed };

    explicit ScriptProcess(const std::string& program, Screens screens = Screens::Pipe);
    ~ScriptProcess();
    ScriptProcess(const ScriptProcess&) = delete;
    ScriptProcess& operator=(const ScriptProcess&) = delete;

    void type(const std::string& keys);
    // The script's end: the program finds no more keys.
    void end_keys();
    // Whoever read the screens goes away: the pipe has no reader any more.
    void close_screens();

    // Reads what comes until the condition holds; false when it still does
    // not after the time given.
    bool wait_until(const std::function<bool()>& condition,
                    std::chrono::milliseconds limit = std::chrono::seconds(10));
    // Waits for the end and gives the wait status (WIFEXITED and so on).
    int wait();

    pid_t pid() const { return pid_; }
    const std::string& screens() const { return screens_; }
    const std::string& errors() const { return errors_; }

private:
    void read_some(int timeout_ms);

    pid_t pid_ = -1;
    int keys_ = -1, screens_fd_ = -1, errors_fd_ = -1;
    std::string screens_, errors_;
};

// Whether the current directory holds a hidden file: a temporary file left.
bool hidden_file_here();

}  // namespace testing_support
