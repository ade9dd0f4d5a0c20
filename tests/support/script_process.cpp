/*
 * Starts a built program as a child process with pipes for its keys, screens and errors, and talks
 * to it while it runs. Output is collected only inside read_some, which wait_until calls between
 * checks of its condition; screens() and errors() therefore grow only during wait_until or wait.
 * The destructor kills and reaps a child that wait has not already collected.
 */
#include "tests/support/script_process.hpp"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <stdexcept>

namespace testing_support {

std::string built_program(const std::string& name) {
    return std::string(KORVA_BINARY_DIR) + "/" + name;
}

ScriptProcess::ScriptProcess(const std::string& program, Screens screens) {
    int keys[2], out[2], err[2];
    // Close-on-exec drops the child's spare pipe ends. If it kept the write end of its own key
    // pipe, it would never see the end of its keys. The copies made by dup2 do not inherit the
    // flag.
    if (::pipe2(keys, O_CLOEXEC) != 0 || ::pipe2(out, O_CLOEXEC) != 0 ||
        ::pipe2(err, O_CLOEXEC) != 0) {
        throw std::runtime_error("no pipes");
    }
    const std::string path = built_program(program);
    pid_ = ::fork();
    if (pid_ == 0) {
        // As a shell would start it: default signals, none blocked, no core
        // file to find among the files written.
        sigset_t none;
        sigemptyset(&none);
        ::sigprocmask(SIG_SETMASK, &none, nullptr);
        ::signal(SIGPIPE, SIG_DFL);
        const rlimit no_core{0, 0};
        ::setrlimit(RLIMIT_CORE, &no_core);
        ::dup2(keys[0], STDIN_FILENO);
        if (screens == Screens::Pipe) ::dup2(out[1], STDOUT_FILENO);
        if (screens == Screens::Full) {
            const int full = ::open("/dev/full", O_WRONLY);
            ::dup2(full, STDOUT_FILENO);
        }
        if (screens == Screens::Closed) ::close(STDOUT_FILENO);
        ::dup2(err[1], STDERR_FILENO);
        ::setenv("KORVA_DISPLAY", "script", 1);
        ::unsetenv("KORVA_SNAPSHOTS");
        ::execl(path.c_str(), path.c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::close(keys[0]);
    ::close(out[1]);
    ::close(err[1]);
    keys_ = keys[1];
    screens_fd_ = out[0];
    errors_fd_ = err[0];
}

ScriptProcess::~ScriptProcess() {
    // wait sets pid_ to -1 once the child is reaped, so no signal goes to a number the system may
    // have given to another process.
    if (pid_ > 0) {
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
    }
    for (int fd : {keys_, screens_fd_, errors_fd_}) {
        if (fd >= 0) ::close(fd);
    }
}

void ScriptProcess::type(const std::string& keys) {
    // The program may have gone already; what it does then is the test's.
    const auto old = ::signal(SIGPIPE, SIG_IGN);
    // A pipe may take only part of the bytes, so the loop goes on from where the last write
    // stopped.
    for (std::size_t done = 0; done < keys.size();) {
        const ssize_t n = ::write(keys_, keys.data() + done, keys.size() - done);
        if (n <= 0) break;
        done += static_cast<std::size_t>(n);
    }
    ::signal(SIGPIPE, old);
}

void ScriptProcess::end_keys() {
    ::close(keys_);
    // The -1 keeps the destructor from closing the descriptor again.
    keys_ = -1;
}

void ScriptProcess::close_screens() {
    ::close(screens_fd_);
    screens_fd_ = -1;
}

void ScriptProcess::read_some(int timeout_ms) {
    // poll skips negative descriptors, so this still works after close_screens.
    pollfd fds[2] = {{screens_fd_, POLLIN, 0}, {errors_fd_, POLLIN, 0}};
    if (::poll(fds, 2, timeout_ms) <= 0) return;
    std::string* into[2] = {&screens_, &errors_};
    for (int i = 0; i < 2; ++i) {
        // A hangup can come with unread bytes, so it leads to a read as well.
        if (fds[i].fd < 0 || (fds[i].revents & (POLLIN | POLLHUP)) == 0) continue;
        char buffer[4096];
        const ssize_t n = ::read(fds[i].fd, buffer, sizeof buffer);
        if (n > 0) into[i]->append(buffer, static_cast<std::size_t>(n));
    }
}

bool ScriptProcess::wait_until(const std::function<bool()>& condition,
                               std::chrono::milliseconds limit) {
    const auto until = std::chrono::steady_clock::now() + limit;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > until) return false;
        read_some(5);
    }
    return true;
}

int ScriptProcess::wait() {
    int status = -1;
    // Polling with WNOHANG keeps the pipes drained meanwhile; a blocking waitpid could hang with a
    // child stuck on a full pipe.
    wait_until([&] { return ::waitpid(pid_, &status, WNOHANG) == pid_; }, std::chrono::seconds(20));
    // After 20 seconds without an end, status is still -1, which is neither an exit nor a signal.
    // pid_ is kept, so the destructor kills the child.
    if (!WIFEXITED(status) && !WIFSIGNALED(status)) return status;
    pid_ = -1;
    // What it wrote before it ended.
    for (int i = 0; i < 20; ++i) read_some(1);
    return status;
}

bool hidden_file_here() {
    for (const auto& e : std::filesystem::directory_iterator(".")) {
        // directory_iterator leaves out "." and "..", so a leading dot means a real entry.
        if (e.path().filename().string()[0] == '.') return true;
    }
    return false;
}

}  // namespace testing_support
