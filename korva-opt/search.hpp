// The search: a pagmo2 population over the variables, each generation
// evaluated as one batch (particle swarm for one best design, NSGA-II for
// the front), then the best designs of the leading element counts
// polished by NLopt with the count held, as the outer choice it is.
#pragma once

#include <functional>
#include <optional>
#include <vector>

#include "korva-opt/evaluation.hpp"

namespace optimise {

struct SearchSettings {
    Space space;
    unsigned seed = 1;
    int evaluations = 800;
    Objective objective = Objective::Weakest;
    Algorithm algorithm = Algorithm::Swarm;
    bool pareto = false;
    std::optional<Variables> start;  // put in the first population
    // Each population design screened on the coarse sweep, swept in full
    // when within this many dB of the best coarse objective; none: all in
    // full.  Never for the front.
    std::optional<double> reach = 1.0;
    // The polish's limits, margins included, from the dense check of its
    // starts; none, or its answer none: the polish evaluator's own.
    std::function<std::optional<Limits>(const std::vector<Evaluation>&)> polish_limits;
};

struct SearchState {
    int generation = 0;  // 0 for the first population
    bool polishing = false;
    int evaluations = 0;
    int budget = 0;
    const Evaluation* best = nullptr;  // the best feasible so far
};
using SearchProgress = std::function<void(const SearchState&)>;

struct SearchOutcome {
    std::vector<Evaluation> history;  // every evaluation in the order made
    // The limit no design met a third of the way through, set aside from
    // then on (the history's earlier breaches measured again without it).
    std::optional<Limit> set_aside;
};

// `population` evaluates a batch, `polish` one design at a time (its
// rounds split into chunks).  Ends early, with what it has, once the pool
// abandons its tasks.
SearchOutcome run_search(const Evaluator& population, const Evaluator& polish,
                         const SearchSettings& settings, const SearchProgress& progress);

// The sizes the budget gives: the population, and the evaluations left
// for the polish.
struct Budget {
    int population = 0;
    int global = 0;
    int polish = 0;
};
Budget budget_of(int evaluations, bool pareto);
// The fewest evaluations a search takes: one population.
int least_evaluations(bool pareto);

// The distinct feasible evaluations, best first.
std::vector<const Evaluation*> ranked(const std::vector<Evaluation>& history);

// The feasible evaluations no other feasible one beats on all of weakest
// gain (higher), boom and element count (lower), by boom.
std::vector<const Evaluation*> front_of(const std::vector<const Evaluation*>& designs);

}  // namespace optimise
