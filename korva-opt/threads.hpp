// Threads that are always joined: a thread the system cannot make (a
// memory or process limit) is a ThreadError for the caller, and those made
// before it are still joined, never left for std::terminate.
#pragma once

#include <cstring>
#include <exception>
#include <stdexcept>
#include <string>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

namespace optimise {

class ThreadError : public std::runtime_error {
    using std::runtime_error::runtime_error;
};

// A thread running f, or a ThreadError.
template <class F>
std::thread started(F&& f) {
    try {
        return std::thread(std::forward<F>(f));
    } catch (const std::system_error& e) {
        throw ThreadError("cannot start a thread (" + std::string(std::strerror(e.code().value())) +
                          "): the process's memory or thread limit is too low");
    }
}

class Threads {
public:
    Threads() = default;
    ~Threads() { join(); }
    Threads(const Threads&) = delete;
    Threads& operator=(const Threads&) = delete;

    // Raises ThreadError when the thread cannot be made.
    template <class F>
    void start(F&& f) {
        threads_.reserve(threads_.size() + 1);
        threads_.push_back(started(std::forward<F>(f)));
    }

    void join() {
        for (std::thread& t : threads_) {
            if (t.joinable()) t.join();
        }
        threads_.clear();
    }

    std::size_t size() const { return threads_.size(); }

private:
    std::vector<std::thread> threads_;
};

// work(i) for each i below n, each on a thread of its own.  When a thread
// cannot be made, or a work fails, stop() is called, so that the others
// end soon, and the failure is raised once all have ended.
template <class Work, class Stop>
void each_on_a_thread(std::size_t n, Work work, Stop stop) {
    std::vector<std::exception_ptr> failures(n);
    {
        Threads threads;
        try {
            for (std::size_t i = 0; i < n; ++i) {
                threads.start([&, i] {
                    try {
                        work(i);
                    } catch (...) {
                        failures[i] = std::current_exception();
                        stop();
                    }
                });
            }
        } catch (const ThreadError&) {
            stop();
            throw;
        }
    }
    for (const std::exception_ptr& f : failures) {
        if (f) std::rethrow_exception(f);
    }
}

}  // namespace optimise
