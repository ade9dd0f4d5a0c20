/*
 * Turns one set of design variables into an Evaluation the search can rank: what breaks a limit at
 * once is refused before any sweep, the rest is swept through the pool and scored. before_sweep
 * makes the candidate, and evaluate or screen goes on only when it left no breach; both send their
 * frequencies through run_round and end in take, which settles figures, breaches and fitness.
 * evaluate_staged puts a coarse screen before the full sweep and hands its points on. Threads of a
 * batch share the pool but write only to their own design's slot.
 */
#include "korva-opt/evaluation.hpp"

#include <algorithm>
#include <cmath>

#include "korva-opt/threads.hpp"

namespace optimise {

namespace {

// The frequencies in `chunks` runs of neighbours, none empty.
std::vector<std::vector<double>> split(const std::vector<double>& mhz, int chunks) {
    // At least one run, but no more runs than frequencies; with no frequencies n is 0, so the loop
    // and its division by n are skipped.
    const std::size_t n = std::min<std::size_t>(std::size_t(std::max(1, chunks)), mhz.size());
    std::vector<std::vector<double>> parts;
    for (std::size_t c = 0, first = 0; c < n; ++c) {
        // Integer ends spread the remainder: 10 frequencies in 4 runs end at 2, 5, 7 and 10, so
        // the sizes differ by at most one.
        const std::size_t last = (c + 1) * mhz.size() / n;
        parts.emplace_back(mhz.begin() + long(first), mhz.begin() + long(last));
        first = last;
    }
    return parts;
}

// Enough tasks that none costs more than `most`, at least `at_least`.
int chunks_for(std::size_t segments, std::size_t frequencies, int at_least, double most) {
    const double whole = task_cost(segments, frequencies);
    // Rounded up: a round costing 4500 with `most` at 2000 makes 3 tasks, unless `at_least` asks
    // for more.
    return std::max(at_least, int(std::ceil(whole / most)));
}

// The round's tasks at once; the points in rising frequency, or the
// first error.
TaskResult run_round(const Evaluator& e, const Variables& v, std::size_t segments,
                     const std::vector<double>& mhz) {
    const auto parts = split(mhz, chunks_for(segments, mhz.size(), e.chunks, e.chunk_cost));
    Pool& pool = e.pool;
    const double band_to = e.limits.band.to;
    std::vector<Task> tasks;
    for (const auto& part : parts) tasks.push_back({v, band_to, part, e.limits.tubes});
    std::vector<TaskResult> results(tasks.size());
    if (tasks.size() == 1) {
        results[0] = pool.run(tasks[0]);
    } else {
        // Tasks may finish in any order, but each writes only results[i], so joining them below
        // keeps the order of `mhz` without a sort.
        each_on_a_thread(
            tasks.size(), [&](std::size_t i) { results[i] = pool.run(tasks[i]); },
            [&] { pool.abandon(); });
    }
    TaskResult all;
    for (TaskResult& r : results) {
        all.abandoned = all.abandoned || r.abandoned;
        if (all.error.empty()) all.error = r.error;
        all.points.insert(all.points.end(), r.points.begin(), r.points.end());
    }
    return all;
}

}  // namespace

double fitness_of(const Evaluation& e, Objective o) {
    // A screened design keeps its coarse figures' fitness: the search is
    // guided by it, though it is never a result.
    if (e.calculated && e.swept && e.breaches.empty()) {
        const double other = o == Objective::Weakest ? e.figures.gain_mean : e.figures.gain_min;
        // Weakest 8.2 and mean 9.0 dBi give -8.209: the small factor keeps the other gain a
        // tie-break.
        return -(e.objective(o) + 1e-3 * other);
    }
    const double size = breaches_size(e.breaches);
    // The bases rank by how far a design got: 3000 not calculated, 2000 not swept (also after an
    // engine error or an abandoned sweep), 1000 swept but over a limit.
    if (!e.calculated) return 3000 + size;
    if (!e.swept) return 2000 + size;
    return 1000 + size;
}

bool worth_sweeping(const Evaluation& coarse, std::optional<double> best, Objective o,
                    double reach) {
    // With `best` at 8.0 and `reach` at 0.5, a coarse 7.5 still passes.
    return coarse.calculated && coarse.swept && coarse.breaches.empty() &&
           (!best || coarse.objective(o) >= *best - reach);
}

void take_best(const std::vector<Evaluation>& coarse, std::optional<double>& best, Objective o) {
    for (const Evaluation& e : coarse) {
        if (e.calculated && e.swept && e.breaches.empty() && (!best || e.objective(o) > *best)) {
            best = e.objective(o);
        }
    }
}

Evaluation Evaluator::before_sweep(const Variables& v, std::size_t& segments) const {
    Evaluation e;
    const Candidate c = make_candidate(v, limits.band);
    e.variables = c.variables;
    if (!c.accepted()) {
        e.breaches.push_back(
            {c.band_short ? Limit::Band : Limit::Calculation, c.excess, 0, c.refusal});
        e.fitness = fitness_of(e, objective);
        return e;
    }
    e.calculated = true;
    e.boom = c.boom_metres();
    e.breaches = breaches_before_sweep(e.boom, int(c.design.N), limits);
    // Built with the same band end and tubes that run_round puts in each Task, so the rule checks
    // and the segment count fit what is swept.
    const analysis::BuilderModel model = candidate_model(c, limits.band.to, limits.tubes);
    const std::string crowded = crowding_refusal(model);
    if (!crowded.empty()) e.breaches.push_back({Limit::Model, 1, 0, crowded});
    const std::string broken = model_refusal(model);
    if (!broken.empty()) e.breaches.push_back({Limit::Model, 1, 0, broken});
    e.fitness = fitness_of(e, objective);
    // Written only for an accepted candidate; the callers start it at 0 and use it to cost the
    // tasks.
    segments = 0;
    for (const analysis::AntennaElement& el : model.elements) segments += std::size_t(el.segments);
    return e;
}

// The figures of a swept design, or its engine's error.
void Evaluator::take(Evaluation& e, std::vector<PointFigures> points, bool abandoned,
                     const std::string& error) const {
    e.abandoned = abandoned;
    if (!error.empty()) {
        // swept stays false on this path, so an engine error scores 2000 + 1.
        e.breaches.push_back({Limit::Engine, 1, 0, error});
        e.fitness = fitness_of(e, objective);
        return;
    }
    std::sort(points.begin(), points.end(),
              [](const PointFigures& a, const PointFigures& b) { return a.mhz < b.mhz; });
    // An abandoned sweep still gets figures from the points it has, but counts as not swept and so
    // is never feasible.
    e.swept = !e.abandoned;
    e.figures = band_figures(points, limits.z0, limits.baluns);
    e.breaches = breaches_of(e.figures, limits);
    e.fitness = fitness_of(e, objective);
}

Evaluation Evaluator::evaluate(const Variables& v, const std::vector<PointFigures>& known) const {
    std::size_t n = 0;
    Evaluation e = before_sweep(v, n);
    if (!e.calculated || !e.breaches.empty()) return e;
    std::vector<double> wanted;
    for (double f : first_frequencies(limits.band, v.TAU)) {
        // An exact comparison: a known point spares its frequency only when both are the same
        // double.
        const bool have = std::any_of(known.begin(), known.end(),
                                      [&](const PointFigures& k) { return k.mhz == f; });
        if (!have) wanted.push_back(f);
    }
    TaskResult first = run_round(*this, v, n, wanted);
    first.points.insert(first.points.end(), known.begin(), known.end());
    std::sort(first.points.begin(), first.points.end(),
              [](const PointFigures& a, const PointFigures& b) { return a.mhz < b.mhz; });
    TaskResult second;
    if (!first.abandoned && first.error.empty()) {
        // The impedance behind the balun the first points favour: ratio 4 on a 50 ohm line refines
        // against 200 ohms. band_figures needs rising frequencies, hence the sort once `known` is
        // merged in.
        const double z0 = limits.z0 * band_figures(first.points, limits.z0, limits.baluns).balun;
        const std::vector<double> more = refined_frequencies(first.points, z0);
        if (!more.empty()) second = run_round(*this, v, n, more);
    }
    std::vector<PointFigures> points = std::move(first.points);
    points.insert(points.end(), second.points.begin(), second.points.end());
    take(e, std::move(points), first.abandoned || second.abandoned,
         first.error.empty() ? second.error : first.error);
    return e;
}

Evaluation Evaluator::screen(const Variables& v, std::vector<PointFigures>& points) const {
    std::size_t n = 0;
    Evaluation e = before_sweep(v, n);
    if (!e.calculated || !e.breaches.empty()) return e;
    TaskResult r = run_round(*this, v, n, coarse_frequencies(limits.band, v.TAU));
    // Copied before the move below empties r.points; on an error the caller's vector is left as it
    // was.
    if (r.error.empty()) points = r.points;
    take(e, std::move(r.points), r.abandoned, r.error);
    e.screened = true;
    return e;
}

std::vector<Evaluation> Evaluator::evaluate_all(const std::vector<Variables>& batch) const {
    std::vector<Evaluation> out(batch.size());
    each_on_a_thread(
        batch.size(), [&](std::size_t i) { out[i] = evaluate(batch[i]); }, [&] { pool.abandon(); });
    return out;
}

std::vector<Evaluation> Evaluator::evaluate_staged(const std::vector<Variables>& batch,
                                                   std::optional<double>& best,
                                                   double reach) const {
    // Held to the best of the batches before, so that no design waits on
    // the others' coarse sweeps.
    std::vector<Evaluation> coarse(batch.size()), out(batch.size());
    each_on_a_thread(
        batch.size(),
        [&](std::size_t i) {
            std::vector<PointFigures> points;
            coarse[i] = screen(batch[i], points);
            // A design not worth the full sweep keeps its coarse evaluation, whose `screened` flag
            // stops it from counting as feasible.
            out[i] = worth_sweeping(coarse[i], best, objective, reach) ? evaluate(batch[i], points)
                                                                       : coarse[i];
        },
        [&] { pool.abandon(); });
    // Raised only after the threads are done, so `best` holds still while they read it, and from
    // coarse figures only, so that like is compared with like.
    take_best(coarse, best, objective);
    return out;
}

}  // namespace optimise
