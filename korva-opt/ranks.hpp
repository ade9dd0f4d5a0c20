// Several processes of one run, started by mpirun: rank 0 runs the search
// and hands the pool's tasks to the other ranks as they have room; each
// other rank runs them on its own cores and sends back the figures.  A
// run without mpirun (or a build without Open MPI) is a single rank.
#pragma once

#include <memory>
#include <stdexcept>
#include <string>

#include "korva-opt/pool.hpp"

namespace optimise {

class RanksError : public std::runtime_error {
    using std::runtime_error::runtime_error;
};

class Ranks {
public:
    // Joins the run when mpirun started this process.  Raises RanksError
    // when it did but the build has no Open MPI, or MPI cannot start.
    Ranks(int& argc, char**& argv);
    ~Ranks();
    Ranks(const Ranks&) = delete;
    Ranks& operator=(const Ranks&) = delete;

    int rank() const { return rank_; }
    int size() const { return size_; }
    // Whether the process was started by mpirun (known before MPI starts,
    // from the launcher's environment), and its rank there.
    static int launched_rank();

    // Every rank says whether it is ready for the search (one that is not
    // has told why); true when all are, so that none goes on alone.
    bool all_ready(bool ready);
    // Ends every rank of the run at once with the status: a failure once
    // the search has begun, when the others would wait for ever.
    [[noreturn]] void abort(int status);

    // Rank 0: the other ranks take tasks from the pool until end().
    void serve(Pool& pool);
    // Rank 0: tells the others to stop once their tasks are done; the nec2c
    // CPU time they used, seconds.  Again, it only returns that figure.
    double end();
    // The other ranks: tasks from rank 0 run in the pool until it says to
    // stop.
    void work(Pool& pool);

private:
    struct Messenger;
    int rank_ = 0;
    int size_ = 1;
    bool started_ = false;
    std::unique_ptr<Messenger> messenger_;
};

}  // namespace optimise
