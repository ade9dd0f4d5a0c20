#include "korva-opt/evaluation.hpp"

#include <algorithm>
#include <cmath>

#include "korva-opt/threads.hpp"

namespace optimise {

namespace {

// The frequencies in `chunks` runs of neighbours, none empty.
std::vector<std::vector<double>> split(const std::vector<double>& mhz, int chunks) {
    const std::size_t n = std::min<std::size_t>(std::size_t(std::max(1, chunks)), mhz.size());
    std::vector<std::vector<double>> parts;
    for (std::size_t c = 0, first = 0; c < n; ++c) {
        const std::size_t last = (c + 1) * mhz.size() / n;
        parts.emplace_back(mhz.begin() + long(first), mhz.begin() + long(last));
        first = last;
    }
    return parts;
}

// Enough tasks that none costs more than `most`, at least `at_least`.
int chunks_for(std::size_t segments, std::size_t frequencies, int at_least, double most) {
    const double whole = task_cost(segments, frequencies);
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
    if (e.feasible()) {
        const double other = o == Objective::Weakest ? e.figures.gain_mean : e.figures.gain_min;
        return -(e.objective(o) + 1e-3 * other);
    }
    const double size = breaches_size(e.breaches);
    if (!e.calculated) return 3000 + size;
    if (!e.swept) return 2000 + size;
    return 1000 + size;
}

Evaluation Evaluator::evaluate(const Variables& v) const {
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
    const analysis::BuilderModel model = candidate_model(c, limits.band.to, limits.tubes);
    const std::string broken = model_refusal(model);
    if (!broken.empty()) e.breaches.push_back({Limit::Model, 1, 0, broken});
    if (!e.breaches.empty()) {
        e.fitness = fitness_of(e, objective);
        return e;
    }

    std::size_t n = 0;
    for (const analysis::AntennaElement& el : model.elements) n += std::size_t(el.segments);
    TaskResult first = run_round(*this, v, n, first_frequencies(limits.band, v.TAU));
    TaskResult second;
    if (!first.abandoned && first.error.empty()) {
        const double z0 = limits.z0 * band_figures(first.points, limits.z0, limits.baluns).balun;
        const std::vector<double> more = refined_frequencies(first.points, z0);
        if (!more.empty()) second = run_round(*this, v, n, more);
    }
    e.abandoned = first.abandoned || second.abandoned;
    const std::string error = first.error.empty() ? second.error : first.error;
    if (!error.empty()) {
        e.breaches.push_back({Limit::Engine, 1, 0, error});
        e.fitness = fitness_of(e, objective);
        return e;
    }
    std::vector<PointFigures> points = std::move(first.points);
    points.insert(points.end(), second.points.begin(), second.points.end());
    std::sort(points.begin(), points.end(),
              [](const PointFigures& a, const PointFigures& b) { return a.mhz < b.mhz; });
    e.swept = !e.abandoned;
    e.figures = band_figures(points, limits.z0, limits.baluns);
    e.breaches = breaches_of(e.figures, limits);
    e.fitness = fitness_of(e, objective);
    return e;
}

std::vector<Evaluation> Evaluator::evaluate_all(const std::vector<Variables>& batch) const {
    std::vector<Evaluation> out(batch.size());
    each_on_a_thread(
        batch.size(), [&](std::size_t i) { out[i] = evaluate(batch[i]); }, [&] { pool.abandon(); });
    return out;
}

}  // namespace optimise
