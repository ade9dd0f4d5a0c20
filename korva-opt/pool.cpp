/*
 * Queues nec2c tasks by cost, runs them on worker threads, and packs tasks and results into flat
 * lists of numbers for messages. run() puts an Entry in waiting_; a worker or a caller of take()
 * removes it, and finish() stores its result and wakes the waiting thread. mutex_ guards the
 * queue, the flags and the entries' results, while queued_ signals work and finished_ signals
 * results. The queue holds bare pointers, so an entry must outlive its stay there and its run.
 */
#include "korva-opt/pool.hpp"

#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <stdexcept>

#include "nec/engine.hpp"

namespace optimise {

double task_cost(std::size_t segments, std::size_t frequencies) {
    // Measured over searches: about 5 ms a process, and a frequency 3.4 ms
    // and the matrix's fill (the square of the segments) and its solution
    // (the cube), which rules beyond a thousand or so.
    const double s = double(segments);
    // For 150 segments and 10 frequencies: 30 + 10 * (20 + 100 + 10.8) = 1338 units, about 0.23 s.
    return 30 + double(frequencies) * (20 + s * s / 225 + 3.2e-6 * s * s * s);
}

std::size_t task_segments(const Task& task) {
    const Candidate c = make_candidate(task.variables, {0, task.band_to});
    // The max keeps a negative N from becoming a huge unsigned count.
    if (!c.accepted()) return std::size_t(std::max(task.variables.N, 0)) * 15;
    std::size_t segments = 0;
    for (const analysis::AntennaElement& e :
         candidate_model(c, task.band_to, task.tubes_m).elements) {
        segments += std::size_t(e.segments);
    }
    return segments;
}

std::size_t segments_of(int elements, double from_mhz, double to_mhz) {
    // From 14 to 30 MHz this is 1 + 10 * 30 / 10.5 = 29.6, rounded up to 30 segments, so ten
    // elements count as 300.
    const double per = 1 + 0.5 / 0.05 * to_mhz / (0.75 * from_mhz);
    return std::size_t(elements) * std::max<std::size_t>(15, std::size_t(std::ceil(per)));
}

std::chrono::seconds task_time_limit(const Task& task) {
    const double seconds = task_cost(task_segments(task), task.mhz.size()) * 0.17e-3;
    // A task of 1338 units should take 0.23 s; ten times that rounds up to 3, so its limit is 63
    // s.
    return std::chrono::seconds(60 + long(std::ceil(10 * seconds)));
}

TaskResult run_task(const std::string& nec2c, const Task& task) {
    TaskResult r;
    const Candidate c = make_candidate(task.variables, {0, task.band_to});
    if (!c.accepted()) {
        r.error = c.refusal;
        return r;
    }
    try {
        analysis::Engine engine(nec2c, 1);
        const analysis::BuilderModel model = candidate_model(c, task.band_to, task.tubes_m);
        const std::string deck = sweep_deck(candidate_deck(c.design, model), task.mhz);
        const analysis::ChunkDeck chunk{deck, int(task.mhz.size()), task_time_limit(task)};
        analysis::NecOutput output = engine.run({chunk}).front();
        r.points = point_figures(output, task.mhz);
    } catch (const std::exception& e) {
        // Failures become the result's text, because run_task() is called straight from a worker's
        // loop and an exception leaving that thread would end the program.
        r.error = e.what();
    }
    return r;
}

std::vector<double> task_numbers(const Task& t) {
    const Variables& v = t.variables;
    // The order is fixed by task_from(), which reads by position. Two frequencies and one tube
    // make 7 + 1 + 1 + 2 + 1 + 1 = 13 numbers.
    std::vector<double> n{v.F1, v.TAU, v.SIGMA, v.ZCHAR, v.DIAR, v.DIAF, double(v.N)};
    n.push_back(t.band_to);
    n.push_back(double(t.mhz.size()));
    n.insert(n.end(), t.mhz.begin(), t.mhz.end());
    n.push_back(double(t.tubes_m.size()));
    n.insert(n.end(), t.tubes_m.begin(), t.tubes_m.end());
    return n;
}

Task task_from(const std::vector<double>& n) {
    Task t;
    t.variables = {n.at(0), n.at(1), n.at(2), n.at(3), n.at(4), n.at(5), int(n.at(6))};
    // variable_count has to match the seven values read above. With two frequencies, their count
    // is at index 8, they are at 9 and 10, the tubes' count is at 11 and the tubes start at 12.
    t.band_to = n.at(variable_count);
    const std::size_t count = std::size_t(n.at(variable_count + 1));
    const auto mhz = n.begin() + variable_count + 2;
    t.mhz.assign(mhz, mhz + long(count));
    const auto tubes = mhz + long(count) + 1;
    t.tubes_m.assign(tubes, tubes + long(n.at(variable_count + 2 + count)));
    return t;
}

std::vector<double> result_numbers(const TaskResult& r) {
    std::vector<double> n{r.abandoned ? 1.0 : 0.0, double(r.points.size())};
    for (const PointFigures& p : r.points) {
        for (double v : {p.mhz, p.z.real(), p.z.imag(), p.gain, p.theta, p.phi, p.fb}) {
            n.push_back(v);
        }
    }
    return n;
}

TaskResult result_from(const std::vector<double>& n, std::string error) {
    TaskResult r;
    r.abandoned = n.at(0) != 0;
    const std::size_t count = std::size_t(n.at(1));
    // Each point takes seven numbers after the two leading ones, so three points need 23 and a
    // failed task's result just 2.
    if (n.size() != 2 + 7 * count) throw std::invalid_argument("a result of the wrong size");
    for (std::size_t k = 0; k < count; ++k) {
        const double* v = n.data() + 2 + 7 * k;
        r.points.push_back({v[0], {v[1], v[2]}, v[3], v[4], v[5], v[6]});
    }
    r.error = std::move(error);
    return r;
}

double children_cpu_seconds() {
    rusage u{};
    getrusage(RUSAGE_CHILDREN, &u);
    return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
           double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

Pool::Pool(std::string nec2c, int jobs) : nec2c_(std::move(nec2c)) {
    try {
        for (int i = 0; i < jobs; ++i) workers_.start([this] { work(); });
    } catch (const ThreadError&) {
        // The destructor does not run when a constructor throws, so the workers already started
        // are stopped and joined here.
        stop_workers();
        throw;
    }
}

Pool::~Pool() { stop_workers(); }

void Pool::stop_workers() {
    {
        // Set under the lock, so that a worker between testing the flag and going to sleep cannot
        // miss the wake-up.
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    queued_.notify_all();
    workers_.join();
}

void Pool::queue(Entry* entry) {
    std::lock_guard lock(mutex_);
    // Answered at once, since no worker will see the entry. No notification is needed: run() tests
    // done before it sleeps.
    if (abandoning_) {
        entry->result.abandoned = true;
        entry->done = true;
        return;
    }
    // Behind those that cost as much or more, so that equals keep their order.
    const auto place = std::find_if(waiting_.begin(), waiting_.end(),
                                    [&](const Entry* e) { return e->cost < entry->cost; });
    // The queue runs from costliest to cheapest: a new 7 among 9, 7, 7, 3 goes just before the 3.
    waiting_.insert(place, entry);
    queued_.notify_all();
}

bool Pool::done(const Entry* entry) const {
    std::lock_guard lock(mutex_);
    return entry->done;
}

TaskResult Pool::run(const Task& task) {
    Entry entry;
    entry.task = &task;
    entry.cost = task_cost(task_segments(task), task.mhz.size());
    // The entry lives on this stack, which is sound because the wait below ends only once done is
    // set, after the last use of the pointer.
    queue(&entry);
    std::unique_lock lock(mutex_);
    finished_.wait(lock, [&] { return entry.done; });
    return std::move(entry.result);
}

void Pool::abandon() {
    std::lock_guard lock(mutex_);
    abandoning_ = true;
    // Entries already taken are no longer in waiting_; they run on and are answered through
    // finish().
    for (Entry* e : waiting_) {
        e->result.abandoned = true;
        e->done = true;
    }
    waiting_.clear();
    finished_.notify_all();
}

bool Pool::abandoning() const {
    std::lock_guard lock(mutex_);
    return abandoning_;
}

int Pool::slots() const {
    std::lock_guard lock(mutex_);
    return int(workers_.size()) + remote_slots_;
}

void Pool::add_remote_slots(int n) {
    std::lock_guard lock(mutex_);
    remote_slots_ += n;
}

Pool::Entry* Pool::take(std::chrono::milliseconds wait) {
    std::unique_lock lock(mutex_);
    if (!queued_.wait_for(lock, wait, [&] { return !waiting_.empty() || stopping_; }))
        return nullptr;
    // Reached with an empty queue only when the pool is stopping; tasks still waiting then are
    // handed out first.
    if (waiting_.empty()) return nullptr;
    Entry* e = waiting_.front();
    waiting_.pop_front();
    return e;
}

void Pool::finish(Entry* entry, TaskResult result) {
    std::lock_guard lock(mutex_);
    entry->result = std::move(result);
    entry->done = true;
    // All are woken because every run() shares this condition and each must test its own entry.
    // Once the lock is released the entry may be gone, so it is not touched again.
    finished_.notify_all();
}

void Pool::work() {
    while (true) {
        Entry* e = nullptr;
        {
            std::unique_lock lock(mutex_);
            queued_.wait(lock, [&] { return !waiting_.empty() || stopping_; });
            // A stopping worker leaves only when the queue is empty, so tasks still waiting are
            // run unless abandon() has cleared them.
            if (waiting_.empty()) return;
            e = waiting_.front();
            waiting_.pop_front();
        }
        // Run outside the lock, so that other threads can queue and take tasks meanwhile.
        finish(e, run_task(nec2c_, *e->task));
    }
}

}  // namespace optimise
