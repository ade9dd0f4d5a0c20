// Child processes and the temporary folders they work in, each with an
// owner object: whatever the way out of the scope (a return, an exception,
// a signal), the child is ended and reaped and the folder removed.
//
// A child runs in a process group of its own (a Ctrl-C at the terminal
// reaches only us, and we end the children), with every signal at its
// default and none blocked, and it dies with the thread that started it
// (the kernel's parent-death signal), so that not even a SIGKILL of ours
// leaves one behind.  Start a child from a thread that outlives it.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "system/signals.hpp"

namespace sys {

class ChildError : public std::runtime_error {
    using std::runtime_error::runtime_error;
};

struct ChildSettings {
    std::string program;                 // a path, as find_program gives it
    std::vector<std::string> arguments;  // after the program's own name
    std::string name;                    // argv[0]; the program's file name when empty
    std::string folder;                  // the child's working folder; ours when empty
    // Standard input, and standard output with standard error, as paths
    // seen from the child's folder; /dev/null when empty.
    std::string input;
    std::string output;
};

class Child {
public:
    // Starts the child.  Throws ChildError with the system's reason when
    // it cannot start (the program missing, no processes left, ending()).
    explicit Child(const ChildSettings& settings);
    ~Child();  // end(), then reaped
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;

    pid_t pid() const { return pid_; }

    // Waits for the child to end and reaps it; its wait status.  Once
    // reaped, the same status again.  Throws ChildError when the child
    // cannot be waited for (reaped by someone else, its status lost).
    int wait();
    // As wait(), but gives up at the deadline: nullopt, the child still
    // running.
    std::optional<int> wait_until(std::chrono::steady_clock::time_point deadline);
    // Kills the child's group (SIGKILL) unless it has been reaped; safe
    // from any thread, while another waits.
    void end();
    bool reaped() const;

private:
    int reap_after_exit();
    int status() const;  // status_, or ChildError when it was lost

    std::string program_;
    pid_t pid_ = -1;
    int pidfd_ = -1;
    mutable std::mutex mutex_;
    bool reaped_ = false;
    int status_ = 0;
    int lost_ = 0;  // the errno of a wait that failed
    KilledOnSignal killed_;
};

// A private folder (mode 0700) under TMPDIR (when it is a path from the
// root) or /tmp, removed with all it holds when the owner goes, or by the
// signal handler.
class TempFolder {
public:
    // prefix: the start of the folder's name, "korva-nec" say.  Throws
    // ChildError with the reason when it cannot be made.
    explicit TempFolder(const std::string& prefix);
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::string& path() const { return path_; }

private:
    std::string path_;
    int folder_fd_ = -1;
    RemovedOnSignal removed_;
};

// The system's temporary folder: TMPDIR when it is a path from the root,
// else /tmp.
std::string temporary_folder();

}  // namespace sys
