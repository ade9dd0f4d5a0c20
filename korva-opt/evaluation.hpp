// One evaluation of the search: the candidate made, its boom and count
// checked, its search sweep run in two rounds (the first points, then the
// refined ones), its figures over the band, the limits it breaks with the
// search's margins, and the fitness the search minimises.
#pragma once

#include <optional>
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
    bool screened = false;   // swept only coarsely: figures to steer by, no result
    double boom = 0;         // metres
    BandFigures figures;
    std::vector<Breach> breaches;  // empty: feasible
    double fitness = 0;            // lower is better
    bool feasible() const { return calculated && swept && !screened && breaches.empty(); }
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

    // The search sweep, its first round without the `known` points.
    Evaluation evaluate(const Variables& v, const std::vector<PointFigures>& known = {}) const;
    // The coarse sweep alone, its points kept for the full one.
    Evaluation screen(const Variables& v, std::vector<PointFigures>& points) const;
    // Each design on a thread of its own, the results in order.
    std::vector<Evaluation> evaluate_all(const std::vector<Variables>& batch) const;
    // Each design screened, then swept in full when worth_sweeping;
    // `best` the best coarse objective so far, updated after the batch.
    std::vector<Evaluation> evaluate_staged(const std::vector<Variables>& batch,
                                            std::optional<double>& best, double reach) const;

private:
    Evaluation before_sweep(const Variables& v, std::size_t& segments) const;
    void take(Evaluation& e, std::vector<PointFigures> points, bool abandoned,
              const std::string& error) const;
};

// The fitness of what was found: the objective, negated, with the other
// gain figure to break ties; a penalty above any gain for a design that
// breaks a limit, larger when it could not even be swept.
double fitness_of(const Evaluation& e, Objective o);

// Whether a coarsely swept design earns the full sweep: within the
// limits, its objective within `reach` dB of `best`, the best coarse one
// of the batches before (any, when there is none yet).
bool worth_sweeping(const Evaluation& coarse, std::optional<double> best, Objective o,
                    double reach);
// `best` raised to the batch's best coarse objective within the limits.
void take_best(const std::vector<Evaluation>& coarse, std::optional<double>& best, Objective o);

}  // namespace optimise
