// Ranks without Open MPI: one process, and a clear refusal under mpirun.
#include <cstdlib>

#include "korva-opt/ranks.hpp"

namespace optimise {

// Complete but empty, so that the unique_ptr to it can be destroyed here.
struct Ranks::Messenger {};

int Ranks::launched_rank() {
    const char* r = std::getenv("OMPI_COMM_WORLD_RANK");
    return r ? std::atoi(r) : 0;
}

// A run of one process under mpirun is accepted; with two or more, each would carry out the whole
// search by itself.
Ranks::Ranks(int&, char**&) {
    const char* n = std::getenv("OMPI_COMM_WORLD_SIZE");
    if (n && std::atoi(n) > 1) {
        throw RanksError(
            "built without Open MPI (Debian package libopenmpi-dev): run it "
            "without mpirun");
    }
}

Ranks::~Ranks() = default;

void Ranks::serve(Pool&) {}

double Ranks::end() { return 0; }

bool Ranks::all_ready(bool ready) { return ready; }

void Ranks::abort(int status) { std::exit(status); }

void Ranks::work(Pool&) {}

}  // namespace optimise
