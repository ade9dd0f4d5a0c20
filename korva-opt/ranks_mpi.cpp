// Ranks over Open MPI.  Rank 0's messenger thread is the one that talks
// between MPI's start and end there (MPI_THREAD_SERIALIZED); the other
// ranks talk on their main thread while their workers run nec2c.
#include <mpi.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <iostream>
#include <list>
#include <map>
#include <mutex>
#include <thread>

#include "korva-opt/ranks.hpp"

namespace optimise {

namespace {

// Rank 0 sends TaskTag and Stop; the other ranks send Hello (their slots), Result with ErrorText
// after it, and Bye (their CPU seconds).
enum Tag { Hello = 1, TaskTag, Result, ErrorText, Stop, Bye };

// The pause after a pass that moved nothing, so that the polling loops on both sides don't keep a
// core busy.
constexpr auto idle = std::chrono::milliseconds(1);

void send_numbers(const std::vector<double>& n, int to, int tag) {
    MPI_Send(n.data(), int(n.size()), MPI_DOUBLE, to, tag, MPI_COMM_WORLD);
}

// Probes first to learn the length, then receives from the rank the probe found, not from `from`:
// with MPI_ANY_SOURCE a second wildcard could match another rank's message of a different length.
std::vector<double> receive_numbers(int from, int tag, int* source = nullptr) {
    MPI_Status status;
    MPI_Probe(from, tag, MPI_COMM_WORLD, &status);
    int count = 0;
    MPI_Get_count(&status, MPI_DOUBLE, &count);
    std::vector<double> n(static_cast<std::size_t>(count));
    MPI_Recv(n.data(), count, MPI_DOUBLE, status.MPI_SOURCE, tag, MPI_COMM_WORLD,
             MPI_STATUS_IGNORE);
    if (source) *source = status.MPI_SOURCE;
    return n;
}

void send_text(const std::string& s, int to, int tag) {
    MPI_Send(s.data(), int(s.size()), MPI_CHAR, to, tag, MPI_COMM_WORLD);
}

// Here `from` must be a real rank, since it is passed unchanged to both the probe and the receive.
std::string receive_text(int from, int tag) {
    MPI_Status status;
    MPI_Probe(from, tag, MPI_COMM_WORLD, &status);
    int count = 0;
    MPI_Get_count(&status, MPI_CHAR, &count);
    std::string s(static_cast<std::size_t>(count), 0);
    MPI_Recv(s.data(), count, MPI_CHAR, from, tag, MPI_COMM_WORLD, MPI_STATUS_IGNORE);
    return s;
}

// Looks without blocking and leaves the message queued for the receive that follows.
bool waiting(int from, int tag) {
    int flag = 0;
    MPI_Iprobe(from, tag, MPI_COMM_WORLD, &flag, MPI_STATUS_IGNORE);
    return flag != 0;
}

}  // namespace

struct Ranks::Messenger {
    Pool* pool = nullptr;
    // Indexed by rank; place 0 stays 0, as rank 0 sends itself nothing.
    std::vector<int> room;  // tasks each rank takes at once
    // Set by end() on the caller's thread while the messenger thread reads it, hence atomic.
    std::atomic<bool> ending{false};
    // Written by the messenger thread as it finishes and read after the join, so it needs no lock.
    double others_cpu = 0;
    std::thread thread;
    std::map<long, std::pair<int, Pool::Entry*>> out;  // by task number
    std::vector<int> busy;
    // Travels as a double at the head of the message, which holds whole numbers exactly up to
    // 2^53.
    long next = 0;

    // Tasks waiting in the pool to the ranks with room; true when one went.
    bool hand_out(int size) {
        // One pass gives a rank at most one task, so a short queue is spread over the ranks
        // instead of filling the first. The zero wait keeps the thread free to collect results.
        bool acted = false;
        for (int r = 1; r < size; ++r) {
            if (busy[std::size_t(r)] >= room[std::size_t(r)] || ending) continue;
            Pool::Entry* e = pool->take(std::chrono::milliseconds(0));
            if (!e) break;
            // Task 7 goes out as 7 followed by its figures; the other rank puts the same 7 at the
            // head of its result, which is how take_back() finds the entry.
            std::vector<double> n{double(next)};
            const std::vector<double> t = task_numbers(*e->task);
            n.insert(n.end(), t.begin(), t.end());
            send_numbers(n, r, TaskTag);
            out[next++] = {r, e};
            ++busy[std::size_t(r)];
            acted = true;
        }
        return acted;
    }

    // The results that came back, to their waiting entries.
    bool take_back() {
        bool acted = false;
        while (waiting(MPI_ANY_SOURCE, Result)) {
            int from = 0;
            std::vector<double> n = receive_numbers(MPI_ANY_SOURCE, Result, &from);
            // A rank sends the text right after its figures, and MPI keeps the order of messages
            // between two ranks with the same tag, so asking that same rank pairs the two
            // correctly.
            std::string error = receive_text(from, ErrorText);
            const auto it = out.find(long(n.at(0)));
            if (it == out.end()) throw RanksError("a result for no task came back");
            n.erase(n.begin());
            // The entry and the rank are read before the erase, which ends the life of what `it`
            // points to.
            Pool::Entry* e = it->second.second;
            --busy[std::size_t(it->second.first)];
            out.erase(it);
            pool->finish(e, result_from(n, std::move(error)));
            acted = true;
        }
        return acted;
    }

    // Goes on after `ending` until `out` is empty, so that no entry is left waiting for its
    // result. Stop goes to all the ranks before the first Bye is awaited, so they finish side by
    // side.
    void run(int size) {
        busy.assign(std::size_t(size), 0);
        while (!ending || !out.empty()) {
            const bool gave = hand_out(size);
            const bool took = take_back();
            if (!gave && !took) std::this_thread::sleep_for(idle);
        }
        for (int r = 1; r < size; ++r) send_numbers({}, r, Stop);
        for (int r = 1; r < size; ++r) others_cpu += receive_numbers(r, Bye).at(0);
    }
};

int Ranks::launched_rank() {
    const char* r = std::getenv("OMPI_COMM_WORLD_RANK");
    return r ? std::atoi(r) : 0;
}

// Without the launcher's variable MPI stays unstarted and the process is rank 0 of 1. The
// serialized level is needed because the messenger thread makes MPI calls although the main thread
// started MPI.
Ranks::Ranks(int& argc, char**& argv) {
    if (!std::getenv("OMPI_COMM_WORLD_SIZE")) return;
    int provided = 0;
    if (MPI_Init_thread(&argc, &argv, MPI_THREAD_SERIALIZED, &provided) != MPI_SUCCESS) {
        throw RanksError("Open MPI could not start");
    }
    started_ = true;
    if (provided < MPI_THREAD_SERIALIZED) {
        throw RanksError("Open MPI gives no thread support (MPI_THREAD_SERIALIZED)");
    }
    MPI_Comm_rank(MPI_COMM_WORLD, &rank_);
    MPI_Comm_size(MPI_COMM_WORLD, &size_);
}

// The messenger must be joined before MPI_Finalize, as it makes MPI calls until its last Bye.
Ranks::~Ranks() {
    end();
    if (started_) MPI_Finalize();
}

bool Ranks::all_ready(bool ready) {
    if (size_ < 2) return ready;
    int mine = ready ? 1 : 0;
    int all = 0;
    // The minimum is 1 when every rank gave 1: 1, 0, 1 yields 0. It is a collective call, so a
    // rank that skipped it would leave the others waiting.
    MPI_Allreduce(&mine, &all, 1, MPI_INT, MPI_MIN, MPI_COMM_WORLD);
    return all == 1;
}

void Ranks::abort(int status) {
    if (started_) MPI_Abort(MPI_COMM_WORLD, status);
    // Ends the process without running destructors, so nothing here tries to join the messenger
    // thread.
    std::_Exit(status);
}

// Blocks until each other rank has entered work() and sent its Hello. These receives come before
// the thread starts, so two threads don't call MPI at once.
void Ranks::serve(Pool& pool) {
    if (size_ < 2) return;
    messenger_ = std::make_unique<Messenger>();
    messenger_->pool = &pool;
    messenger_->room.assign(std::size_t(size_), 0);
    for (int r = 1; r < size_; ++r) {
        const int room = int(receive_numbers(r, Hello).at(0));
        messenger_->room[std::size_t(r)] = room;
        pool.add_remote_slots(room);
    }
    // Rank 0 cannot go on without its messenger, nor the others without
    // rank 0: a failure here ends them all.
    try {
        messenger_->thread = started([this] {
            try {
                messenger_->run(size_);
            } catch (const std::exception& e) {
                std::cerr << "korva-opt: " << e.what() << "\n";
                abort(2);
            }
        });
    } catch (const ThreadError& e) {
        std::cerr << "korva-opt: " << e.what() << "\n";
        abort(2);
    }
}

double Ranks::end() {
    if (!messenger_) return 0;
    if (messenger_->thread.joinable()) {
        // Must come before the join, or run() would not leave its loop. After the join the thread
        // is no longer joinable, which makes a second call harmless.
        messenger_->ending = true;
        messenger_->thread.join();
    }
    return messenger_->others_cpu;
}

namespace {

// A task from rank 0 while this rank's pool runs it.
struct Held {
    // The pool is given the address of `entry`, and `entry` points to `task`, so a Held must not
    // move: hence the std::list, whose elements keep their addresses.
    double id = 0;
    Task task;
    Pool::Entry entry;
};

bool take_tasks(Pool& pool, std::list<Held>& held) {
    bool acted = false;
    while (waiting(0, TaskTag)) {
        std::vector<double> n = receive_numbers(0, TaskTag);
        Held& h = held.emplace_back();
        h.id = n.at(0);
        n.erase(n.begin());
        h.task = task_from(n);
        h.entry.task = &h.task;
        h.entry.cost = task_cost(task_segments(h.task), h.task.mhz.size());
        pool.queue(&h.entry);
        acted = true;
    }
    return acted;
}

bool send_results(Pool& pool, std::list<Held>& held) {
    bool acted = false;
    for (auto it = held.begin(); it != held.end();) {
        // An unfinished entry stays in the list, as the pool still uses it; later ones may be sent
        // before it.
        if (!pool.done(&it->entry)) {
            ++it;
            continue;
        }
        std::vector<double> n{it->id};
        const std::vector<double> numbers = result_numbers(it->entry.result);
        n.insert(n.end(), numbers.begin(), numbers.end());
        send_numbers(n, 0, Result);
        send_text(it->entry.result.error, 0, ErrorText);
        it = held.erase(it);
        acted = true;
    }
    return acted;
}

}  // namespace

// Hello must go first, as serve() waits for it. Rank 0 sends Stop once it has every result back,
// so `held` is empty when the loop ends.
void Ranks::work(Pool& pool) {
    send_numbers({double(pool.slots())}, 0, Hello);
    std::list<Held> held;
    while (!waiting(0, Stop)) {
        const bool took = take_tasks(pool, held);
        const bool sent = send_results(pool, held);
        if (!took && !sent) std::this_thread::sleep_for(idle);
    }
    receive_numbers(0, Stop);
    send_numbers({children_cpu_seconds()}, 0, Bye);
}

}  // namespace optimise
