// The evaluations' nec2c runs: tasks (one design, some frequencies, one
// process) queued from any thread and taken by this process's own
// workers, one nec2c each, and by the other ranks under mpirun.  A task's
// result depends on the task alone, never on who ran it.
#pragma once

#include <chrono>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "korva-opt/candidate.hpp"
#include "korva-opt/search_sweep.hpp"
#include "korva-opt/threads.hpp"

namespace optimise {

struct Task {
    Variables variables;
    double band_to = 0;  // the operating band's high end, which places the design's
    std::vector<double> mhz;
    std::vector<double> tubes_m;  // the model's stocked tubes; none: its taper
};

struct TaskResult {
    std::vector<PointFigures> points;  // in the order asked
    std::string error;                 // nec2c's complaint, or the calculation's
    bool abandoned = false;            // not run: the search is ending
};

// What a task costs, in units of about 0.17 ms of nec2c's time: the
// process's start and deck, and for each frequency the matrix of the
// model's segments filled and solved and the two cuts taken.
double task_cost(std::size_t segments, std::size_t frequencies);

// The segments of the task's model (15 an element when the designer
// refuses its variables: it runs no nec2c then).
std::size_t task_segments(const Task& task);

// At most the segments of a design of so many elements over a band: each
// element at most the half wave at three quarters of its low end, in
// segments of 0.05 wavelengths at its high end; at least 15 an element.
std::size_t segments_of(int elements, double from_mhz, double to_mhz);

// How long a task's nec2c may run before it counts as spinning: ten times
// what it should take, and a minute more.
std::chrono::seconds task_time_limit(const Task& task);

// The whole of a task where it runs: the design made again from its
// variables, its deck run in nec2c, the figures read.
TaskResult run_task(const std::string& nec2c, const Task& task);

// Tasks as numbers for a message: [variables, band_to, count, mhz...,
// count, tubes...], and
// a result as [abandoned, count, (mhz, r, x, gain, theta, phi, fb)...].
// An error's text travels apart.
std::vector<double> task_numbers(const Task& task);
Task task_from(const std::vector<double>& numbers);
std::vector<double> result_numbers(const TaskResult& result);
TaskResult result_from(const std::vector<double>& numbers, std::string error);

// The CPU time of this process's reaped children (the nec2c runs), seconds.
double children_cpu_seconds();

// The workers of one process, fed by the search's threads (run) and by
// rank 0's messenger (take, finish), or on another rank by its messages
// (queue, done).  It is stopped only through abandon().
class Pool {
public:
    // Raises ThreadError when a worker cannot be made.
    Pool(std::string nec2c, int jobs);
    ~Pool();
    Pool(const Pool&) = delete;
    Pool& operator=(const Pool&) = delete;

    // Runs the task and waits for it: from any thread.  The costliest task
    // waiting is taken first, so that a batch's last ones are short.
    TaskResult run(const Task& task);
    // From now on tasks not yet started are abandoned, and the runs asked
    // for are not started.
    void abandon();
    bool abandoning() const;

    // Slots that run tasks at once, here and on the other ranks.
    int slots() const;

    // For the other ranks' messenger: the next task waiting, or none when
    // none waits within the time.  It answers with finish().
    struct Entry;
    Entry* take(std::chrono::milliseconds wait);
    void finish(Entry* entry, TaskResult result);
    void add_remote_slots(int n);

    // For another rank: the entry queued without waiting for it; done()
    // tells when its result is in.
    void queue(Entry* entry);
    bool done(const Entry* entry) const;

private:
    void work();
    void stop_workers();

    std::string nec2c_;
    mutable std::mutex mutex_;
    std::condition_variable queued_, finished_;
    std::deque<Entry*> waiting_;
    bool stopping_ = false;
    bool abandoning_ = false;
    int remote_slots_ = 0;
    Threads workers_;
};

struct Pool::Entry {
    const Task* task = nullptr;
    double cost = 0;
    TaskResult result;
    bool done = false;
};

}  // namespace optimise
