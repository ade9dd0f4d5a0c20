// One evaluation of the search: the candidate made, its boom and count
// checked, its search sweep run in two rounds (the first points, then the
// refined ones), its figures over the band, the limits it breaks with the
// search's margins, and the fitness the search minimises.
#pragma once

#include <string>
#include <vector>

#include "korva-opt/candidate.hpp"
#include "korva-opt/limits.hpp"
#include "korva-opt/options.hpp"
#include "korva-opt/pool.hpp"

namespace optimise {

struct Evaluation {
    Variables variables;  // with the count the calculation took
    bool calculated = false;
    bool swept = false;
    bool abandoned = false;  // the search ended before it was done
    double boom = 0;         // metres
    BandFigures figures;
    std::vector<Breach> breaches;  // empty: feasible
    double fitness = 0;            // lower is better
    bool feasible() const { return calculated && swept && breaches.empty(); }
    // The objective's value: the weakest or the mean gain, dBi.
    double objective(Objective o) const {
        return o == Objective::Weakest ? figures.gain_min : figures.gain_mean;
    }
};

struct Evaluator {
    Pool& pool;
    Limits limits;  // the search's, margins included
    Objective objective = Objective::Weakest;
    // A round of one design is split into at least `chunks` tasks (1 while
    // a population is evaluated, more while one design is polished), and
    // into more when each would cost more than `chunk_cost` (task_cost's
    // units: about a third of a second), so that no large design holds up
    // the end of its batch.  Never by the number of slots, so that the
    // decks, and so the figures, are the same anywhere.
    int chunks = 1;
    double chunk_cost = 2000;

    Evaluation evaluate(const Variables& v) const;
    // Each design on a thread of its own, the results in order.
    std::vector<Evaluation> evaluate_all(const std::vector<Variables>& batch) const;
};

// The fitness of what was found: the objective, negated, with the other
// gain figure to break ties; a penalty above any gain for a design that
// breaks a limit, larger when it could not even be swept.
double fitness_of(const Evaluation& e, Objective o);

}  // namespace optimise
