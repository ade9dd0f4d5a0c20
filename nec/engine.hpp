// nec2c as child processes: one process and one private temporary folder
// per deck, at most so many at once, each output read by the thread that
// waited for its process as soon as the process ends.  The children and
// folders are the system layer's: owned by the run, and gone with it
// whatever the way out, a signal included.
#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "nec/nec_output.hpp"

namespace analysis {

// nec2c beside this program or in PATH's folders from the root, or nullopt.
// The one search for it: both programs call this.
std::optional<std::filesystem::path> find_nec2c();

// A deck nec2c rejected, or a run that failed: the message for the user.
class EngineError : public std::runtime_error {
    using std::runtime_error::runtime_error;
};

// One nec2c run.  Every run has a time limit: a nec2c that spins (it does
// on some decks) is ended there and fails the run, so that no caller
// waits for ever.
struct ChunkDeck {
    // Throws std::invalid_argument for a limit that is not above zero.
    ChunkDeck(std::string text, int points, std::chrono::seconds time_limit);

    std::string text;
    int points = 0;  // frequencies in the deck, for progress
    std::chrono::seconds time_limit;
};

// A time limit for a run nec2c is expected to finish in so many seconds:
// ten times that and a minute besides, so that only a spinning nec2c
// meets it.
std::chrono::seconds time_limit_for(double expected_seconds);

// The nec2c processes to run at once, each for a structure of at most so
// many segments: the CPUs of this process's affinity mask, fewer when the
// memory available would not hold as many matrices of that size; at least
// one.  A caller that runs decks of several sizes passes the largest.
int default_jobs(std::size_t segments);

// KORVA_NEC2C_TIME_LIMIT, seconds: the longest any nec2c run may take,
// when shorter than the limit worked out for its deck; zero when unset.
// Raises EngineError when it is not a whole number of seconds above 0.
std::chrono::seconds longest_run_from_environment();

class Engine {
public:
    // At most `at_once` processes run together (0: all of a run's decks).
    // longest, when above zero, shortens every deck's time limit to it.
    // Without it, KORVA_NEC2C_TIME_LIMIT gives the longest, when set.
    // Raises EngineError for a limit in the environment that is not one.
    explicit Engine(std::filesystem::path nec2c, int at_once = 0,
                    std::chrono::seconds longest = std::chrono::seconds(0))
        : nec2c_(std::move(nec2c)),
          at_once_(at_once),
          longest_(longest.count() > 0 ? longest : longest_run_from_environment()) {}

    // Called on the calling thread about ten times a second and when a
    // chunk ends, until the run fails, with the frequencies done: those of
    // the finished chunks and those the running ones have finished, read
    // from their output as it grows.  What it throws fails the run.
    using Progress = std::function<void(int points_done)>;

    // Called on the thread that read a deck's output, with the deck's index,
    // as soon as it is read, so that the work on outputs runs in parallel
    // too.  What it throws fails the run.
    using OnOutput = std::function<void(std::size_t deck, const NecOutput& output)>;

    // The outputs in the order of the decks, each read on one of at most
    // `at_once` threads made for the run.  Raises EngineError: the first
    // failure (a thread or folder that cannot be had, a run past its time
    // limit, nec2c's own), after the run's other children are ended and
    // its folders removed.
    std::vector<NecOutput> run(const std::vector<ChunkDeck>& decks, const Progress& progress = {},
                               const OnOutput& on_output = {});

    // Time the threads spent reading outputs, summed over all runs.
    std::chrono::duration<double> read_time() const { return read_time_; }

private:
    std::filesystem::path nec2c_;
    int at_once_;
    std::chrono::seconds longest_;
    std::chrono::duration<double> read_time_{0};
};

// The message nec2c leaves at the end of its output when it rejects a
// deck: the last line, with the line before it when that one ends in ':'.
std::string nec2c_message(std::string_view output);

}  // namespace analysis
