#include "korva-opt/search.hpp"

#include <algorithm>
#include <cmath>
#include <exception>
#include <limits>
#include <map>
#include <memory>
#include <mutex>
#include <nlopt.hpp>
#include <optional>
#include <pagmo/algorithm.hpp>
#include <pagmo/algorithms/cmaes.hpp>
#include <pagmo/algorithms/de.hpp>
#include <pagmo/algorithms/nsga2.hpp>
#include <pagmo/algorithms/pso_gen.hpp>
#include <pagmo/algorithms/sade.hpp>
#include <pagmo/batch_evaluators/member_bfe.hpp>
#include <pagmo/bfe.hpp>
#include <pagmo/population.hpp>
#include <pagmo/problem.hpp>
#include <thread>

#include "korva-opt/threads.hpp"

namespace optimise {

namespace {

// What every copy of the pagmo problem shares.
struct Shared {
    const Evaluator* evaluator = nullptr;
    // The limit set aside when no design meets it, and the evaluators that
    // go on without it.
    std::optional<Limit> set_aside;
    std::optional<Evaluator> relaxed, relaxed_polish;
    bool pareto = false;
    Space space;
    std::mutex mutex;
    std::vector<Evaluation> history;
    // Each polish keeps its own, so that the history's order does not
    // depend on which finished first.
    std::vector<std::vector<Evaluation>> polished;
    std::optional<Evaluation> best;
    SearchState state;
    SearchProgress progress;
    bool ended = false;  // a batch came back abandoned
    // Screening: the reach, none for every design swept in full; the best
    // coarse objective so far.
    std::optional<double> reach;
    std::optional<double> best_coarse;

    void record(std::vector<Evaluation> batch, std::vector<Evaluation>& into) {
        std::lock_guard lock(mutex);
        for (Evaluation& e : batch) {
            if (e.abandoned) {
                ended = true;
                continue;
            }
            if (e.feasible() && (!best || e.fitness < best->fitness)) best = e;
            into.push_back(std::move(e));
            ++state.evaluations;
        }
        state.best = best ? &*best : nullptr;
        if (progress) progress(state);
    }
};

pagmo::vector_double objectives(const Evaluation& e, bool pareto) {
    if (!pareto) return {e.fitness};
    if (e.feasible()) return {-e.figures.gain_min, e.boom, double(e.variables.N)};
    // An infeasible design's fitness is its penalty, worse than any front.
    return {e.fitness, e.fitness, e.fitness};
}

// An island's own evaluations and screening, apart from the others'.
struct Island {
    std::vector<Evaluation> history;
    std::optional<double> best_coarse;
};

struct Problem {
    std::shared_ptr<Shared> shared;
    Island* island = nullptr;  // none: the batch-evaluated search

    pagmo::vector_double fitness(const pagmo::vector_double& x) const { return batch_fitness(x); }

    pagmo::vector_double batch_fitness(const pagmo::vector_double& dvs) const {
        std::vector<Variables> batch;
        for (std::size_t i = 0; i + variable_count <= dvs.size(); i += variable_count) {
            batch.push_back(from_vector(
                shared->space, {dvs.begin() + long(i), dvs.begin() + long(i + variable_count)}));
        }
        std::optional<double>& best_coarse = island ? island->best_coarse : shared->best_coarse;
        std::vector<Evaluation> done =
            shared->reach ? shared->evaluator->evaluate_staged(batch, best_coarse, *shared->reach)
                          : shared->evaluator->evaluate_all(batch);
        pagmo::vector_double f;
        for (const Evaluation& e : done) {
            for (double v : objectives(e, shared->pareto)) f.push_back(v);
        }
        shared->record(std::move(done), island ? island->history : shared->history);
        return f;
    }
    bool has_batch_fitness() const { return true; }

    std::pair<pagmo::vector_double, pagmo::vector_double> get_bounds() const {
        return {lower_bounds(shared->space), upper_bounds(shared->space)};
    }
    pagmo::vector_double::size_type get_nobj() const { return shared->pareto ? 3 : 1; }
};

bool ended(const Shared& s, const Evaluator& e) { return s.ended || e.pool.abandoning(); }

Limits without(Limits l, Limit kind) {
    if (kind == Limit::FrontToBack) l.fb_min = -std::numeric_limits<double>::infinity();
    if (kind == Limit::Beam) l.beam_max = 180;
    if (kind == Limit::Swr) l.swr_max = std::numeric_limits<double>::infinity();
    return l;
}

// When no design has met the limits a third of the way through and some
// break only the front-to-back ratio (or else only the beam's direction),
// that limit is set aside: the search goes on for the best gain within
// the others, and the dense check tells the limit as it truly is.  The
// SWR is never set aside: a design that cannot be fed is no answer.
void set_aside_unmet(Shared& shared) {
    std::optional<Limit> best;
    for (Limit kind : {Limit::FrontToBack, Limit::Beam}) {
        const bool some =
            std::any_of(shared.history.begin(), shared.history.end(), [&](const Evaluation& e) {
                return e.swept && !e.breaches.empty() &&
                       std::all_of(e.breaches.begin(), e.breaches.end(),
                                   [&](const Breach& b) { return b.limit == kind; });
            });
        if (some) {
            best = kind;
            break;
        }
    }
    if (!best) return;
    std::lock_guard lock(shared.mutex);
    shared.set_aside = best;
    const Evaluator& e = *shared.evaluator;
    shared.relaxed.emplace(e);
    shared.relaxed->limits = without(e.limits, *best);
    shared.evaluator = &*shared.relaxed;
    for (Evaluation& h : shared.history) {
        if (!h.swept) continue;
        h.breaches = breaches_of(h.figures, shared.relaxed->limits);
        h.fitness = fitness_of(h, e.objective);
        if (h.feasible() && (!shared.best || h.fitness < shared.best->fitness)) shared.best = h;
    }
}

void global_search(Shared& shared, const SearchSettings& s, const Budget& b) {
    pagmo::problem problem{Problem{std::shared_ptr<Shared>(&shared, [](Shared*) {})}};
    const pagmo::bfe batch{pagmo::member_bfe{}};
    const int first = s.start ? b.population - 1 : b.population;
    pagmo::population pop(problem, batch, pagmo::population::size_type(first), s.seed);
    if (s.start) {
        std::vector<double> x = to_vector(s.space, *s.start);
        const std::vector<double> lo = lower_bounds(s.space), hi = upper_bounds(s.space);
        for (std::size_t i = 0; i < x.size(); ++i) x[i] = std::clamp(x[i], lo[i], hi[i]);
        pop.push_back(x);
    }
    pagmo::algorithm algo;
    if (s.pareto) {
        pagmo::nsga2 uda(1, 0.95, 10., 1. / variable_count, 50., s.seed);
        uda.set_bfe(batch);
        algo = pagmo::algorithm{uda};
    } else {
        pagmo::pso_gen uda(1, 0.7298, 2.05, 2.05, 0.5, 5, 2, 4, true, s.seed);
        uda.set_bfe(batch);
        algo = pagmo::algorithm{uda};
    }
    const int generations = (b.global - b.population) / b.population;
    for (int g = 1; !ended(shared, *shared.evaluator); ++g) {
        if (int(shared.history.size()) + b.population > b.global) break;
        shared.state.generation = g;
        pop = algo.evolve(pop);
        if (!s.pareto && !shared.best && !shared.set_aside && g >= std::max(2, generations / 3)) {
            set_aside_unmet(shared);
        }
    }
}

// At most this many islands, as the budget allows, whatever the cores:
// each its own seed, population and share of the budget, so that the
// result is the same for any --jobs.
constexpr int islands_at_most = 8;
constexpr int island_least = 7;  // sade's least population

pagmo::algorithm island_algorithm(Algorithm a, unsigned seed) {
    // No tolerance ends a generation early: the budget ends the search.
    if (a == Algorithm::Evolution) return pagmo::algorithm{pagmo::de(1, 0.8, 0.9, 2, 0, 0, seed)};
    if (a == Algorithm::SelfAdaptive) {
        return pagmo::algorithm{pagmo::sade(1, 2, 1, 0, 0, true, seed)};
    }
    return pagmo::algorithm{pagmo::cmaes(1, -1, -1, -1, -1, 0.3, 0, 0, true, true, seed)};
}

bool islands_fit(const Budget& b) { return b.global >= island_least; }

void island_search(Shared& shared, const SearchSettings& s, const Budget& b) {
    const int count = std::clamp(b.global / (2 * island_least), 1, islands_at_most);
    const int share = b.global / count;
    const int size = std::clamp(share / 8, island_least, 20);
    std::vector<Island> islands{std::size_t(count)};
    each_on_a_thread(
        islands.size(),
        [&](std::size_t i) {
            Island& island = islands[i];
            pagmo::problem problem{
                Problem{std::shared_ptr<Shared>(&shared, [](Shared*) {}), &island}};
            const unsigned seed = s.seed + unsigned(i);
            pagmo::population pop(problem, pagmo::population::size_type(size), seed);
            if (i == 0 && s.start) {
                std::vector<double> x = to_vector(s.space, *s.start);
                const std::vector<double> lo = lower_bounds(s.space), hi = upper_bounds(s.space);
                for (std::size_t k = 0; k < x.size(); ++k) x[k] = std::clamp(x[k], lo[k], hi[k]);
                pop.set_x(0, x);
            }
            pagmo::algorithm algo = island_algorithm(s.algorithm, seed);
            while (!ended(shared, *shared.evaluator) &&
                   int(island.history.size()) + size <= share) {
                const std::size_t before = island.history.size();
                pop = algo.evolve(pop);
                if (island.history.size() == before) break;
            }
        },
        [&] { shared.evaluator->pool.abandon(); });
    for (Island& island : islands) {
        for (Evaluation& e : island.history) shared.history.push_back(std::move(e));
    }
}

// One polish: the free places of the decision vector, each from 0 to 1
// within its bounds, the count held.
struct Polish {
    Shared& shared;
    const Evaluator& evaluator;
    const Evaluation& start;
    std::vector<Evaluation>& into;
    std::vector<double> lo, hi, x0;
    std::vector<std::size_t> free;  // every place but the count's
    nlopt::opt* opt = nullptr;
    std::exception_ptr failure;

    Variables variables(const double* u) const {
        std::vector<double> x = x0;
        for (std::size_t k = 0; k < free.size(); ++k) {
            const std::size_t i = free[k];
            x[i] = lo[i] + std::clamp(u[k], 0.0, 1.0) * (hi[i] - lo[i]);
        }
        return from_vector(shared.space, x, start.variables.N);
    }

    static double objective(unsigned, const double* u, double*, void* data) {
        Polish& p = *static_cast<Polish*>(data);
        try {
            Evaluation e = p.evaluator.evaluate(p.variables(u));
            const double f = e.fitness;
            const bool abandoned = e.abandoned;
            std::vector<Evaluation> one;
            one.push_back(std::move(e));
            p.shared.record(std::move(one), p.into);
            if (abandoned) p.opt->force_stop();
            return f;
        } catch (...) {
            // NLopt would make any failure its own; ours is raised again.
            p.failure = std::current_exception();
            p.opt->force_stop();
            return HUGE_VAL;
        }
    }
};

// Polishes the evaluation's design with its element count held; every
// evaluation goes to the history.
void polish_one(Shared& shared, const Evaluator& polish, const Evaluation& start, int evaluations,
                std::vector<Evaluation>& into) {
    Polish p{shared,
             polish,
             start,
             into,
             lower_bounds(shared.space),
             upper_bounds(shared.space),
             to_vector(shared.space, start.variables),
             {},
             nullptr,
             nullptr};
    for (std::size_t i = 0; i < variable_count; ++i) {
        if (i != 2 && p.hi[i] > p.lo[i]) p.free.push_back(i);
    }
    if (p.free.empty() || evaluations < 2) return;
    nlopt::opt opt(nlopt::LN_NELDERMEAD, unsigned(p.free.size()));
    p.opt = &opt;
    std::vector<double> u(p.free.size());
    for (std::size_t k = 0; k < p.free.size(); ++k) {
        const std::size_t i = p.free[k];
        u[k] = (p.x0[i] - p.lo[i]) / (p.hi[i] - p.lo[i]);
    }
    opt.set_lower_bounds(std::vector<double>(u.size(), 0.0));
    opt.set_upper_bounds(std::vector<double>(u.size(), 1.0));
    opt.set_initial_step(std::vector<double>(u.size(), 0.05));
    opt.set_maxeval(evaluations);
    opt.set_xtol_abs(1e-4);
    opt.set_min_objective(&Polish::objective, &p);
    double best = 0;
    try {
        opt.optimize(u, best);
    } catch (const nlopt::forced_stop&) {
        // Abandoned, or failed: the history holds what was done.
    } catch (const nlopt::roundoff_limited&) {
        // As far as the figures' precision lets it go.
    }
    if (p.failure) std::rethrow_exception(p.failure);
}

// The best feasible design of each of the leading element counts, or
// else the nearest to feasible.
std::vector<Evaluation> polish_starts(const std::vector<Evaluation>& history, std::size_t counts) {
    std::vector<const Evaluation*> order = ranked(history);
    if (order.empty()) {
        // None within the limits: those nearest them, so that the polish
        // may yet bring one within.
        for (const Evaluation& e : history) {
            if (e.calculated) order.push_back(&e);
        }
        std::stable_sort(order.begin(), order.end(), [](const Evaluation* a, const Evaluation* b) {
            return a->fitness < b->fitness;
        });
    }
    std::vector<Evaluation> starts;
    for (const Evaluation* e : order) {
        const bool seen = std::any_of(starts.begin(), starts.end(), [&](const Evaluation& s) {
            return s.variables.N == e->variables.N;
        });
        if (!seen) starts.push_back(*e);
        if (starts.size() == counts) break;
    }
    return starts;
}

}  // namespace

int least_evaluations(bool pareto) { return pareto ? 8 : 6; }

Budget budget_of(int evaluations, bool pareto) {
    Budget b;
    b.polish = pareto ? 0 : evaluations / 4;
    // Fewer than two a polish would not move: the population takes them.
    if (b.polish < 4) b.polish = 0;
    b.global = evaluations - b.polish;
    b.population = std::clamp(b.global / 12, least_evaluations(pareto), 40);
    // NSGA-II's population is a multiple of four.
    if (pareto) b.population = (b.population + 3) / 4 * 4;
    b.population = std::min(b.population, b.global);
    return b;
}

SearchOutcome run_search(const Evaluator& population, const Evaluator& polish,
                         const SearchSettings& s, const SearchProgress& progress) {
    Shared shared;
    shared.evaluator = &population;
    shared.pareto = s.pareto;
    shared.space = s.space;
    shared.progress = progress;
    if (!s.pareto) shared.reach = s.reach;
    const Budget b = budget_of(s.evaluations, s.pareto);
    shared.state.budget = s.evaluations;
    if (!s.pareto && s.algorithm != Algorithm::Swarm && islands_fit(b)) {
        island_search(shared, s, b);
    } else if (b.population >= 2) {
        global_search(shared, s, b);
    }

    const int left = s.evaluations - int(shared.history.size());
    if (!s.pareto && left >= 4 && !ended(shared, population)) {
        const std::vector<Evaluation> starts = polish_starts(shared.history, 2);
        std::optional<Limits> limits;
        if (s.polish_limits && !ranked(shared.history).empty()) limits = s.polish_limits(starts);
        if (limits || shared.set_aside) {
            shared.relaxed_polish.emplace(polish);
            if (limits) shared.relaxed_polish->limits = *limits;
            if (shared.set_aside) {
                shared.relaxed_polish->limits =
                    without(shared.relaxed_polish->limits, *shared.set_aside);
            }
        }
        const Evaluator& polisher = shared.relaxed_polish ? *shared.relaxed_polish : polish;
        shared.polished.resize(starts.size());
        shared.state.polishing = true;
        const int share = left / std::max(1, int(starts.size()));
        each_on_a_thread(
            starts.size(),
            [&](std::size_t i) {
                polish_one(shared, polisher, starts[i], share, shared.polished[i]);
            },
            [&] { polisher.pool.abandon(); });
    }
    SearchOutcome out;
    out.history = std::move(shared.history);
    for (std::vector<Evaluation>& p : shared.polished) {
        for (Evaluation& e : p) out.history.push_back(std::move(e));
    }
    out.set_aside = shared.set_aside;
    return out;
}

std::vector<const Evaluation*> ranked(const std::vector<Evaluation>& history) {
    std::vector<const Evaluation*> out;
    for (const Evaluation& e : history) {
        if (!e.feasible()) continue;
        const bool seen = std::any_of(out.begin(), out.end(), [&](const Evaluation* o) {
            return o->variables == e.variables;
        });
        if (!seen) out.push_back(&e);
    }
    std::stable_sort(out.begin(), out.end(), [](const Evaluation* a, const Evaluation* b) {
        return a->fitness < b->fitness;
    });
    return out;
}

std::vector<const Evaluation*> front_of(const std::vector<const Evaluation*>& designs) {
    auto beats = [](const Evaluation& a, const Evaluation& b) {
        const bool no_worse = a.figures.gain_min >= b.figures.gain_min && a.boom <= b.boom &&
                              a.variables.N <= b.variables.N;
        const bool better = a.figures.gain_min > b.figures.gain_min || a.boom < b.boom ||
                            a.variables.N < b.variables.N;
        return no_worse && better;
    };
    std::vector<const Evaluation*> front;
    for (const Evaluation* d : designs) {
        const bool beaten = std::any_of(designs.begin(), designs.end(),
                                        [&](const Evaluation* o) { return beats(*o, *d); });
        if (!beaten) front.push_back(d);
    }
    std::stable_sort(front.begin(), front.end(),
                     [](const Evaluation* a, const Evaluation* b) { return a->boom < b->boom; });
    return front;
}

}  // namespace optimise
