// One run of korva-opt: the options, the problem, the output files made
// ready, the search with its progress line, the dense check of the best
// designs, the side-by-side table and the files.  Every error is caught
// here, once.
#include "korva-opt/app.hpp"

#include <sched.h>

#include <atomic>
#include <chrono>
#include <iostream>
#include <memory>
#include <thread>

#include "analysis/progress_line.hpp"
#include "analysis/source.hpp"
#include "analysis/summary.hpp"
#include "designer/units.hpp"
#include "korva-opt/front_plot.hpp"
#include "korva-opt/outputs.hpp"
#include "korva-opt/problem.hpp"
#include "korva-opt/ranks.hpp"
#include "korva-opt/report.hpp"
#include "korva-opt/search.hpp"
#include "system/programs.hpp"
#include "system/signals.hpp"
#include "system/standard_output.hpp"

namespace optimise {

using analysis::fixed;
using analysis::InputError;
using analysis::UsageError;

namespace {

using Clock = std::chrono::steady_clock;

// The search's state: generation, evaluations, best so far, time taken
// and left.
std::string progress_text(const SearchState& s, double t) {
    std::string line = "korva-opt: ";
    line += s.generation > 0 ? "generation " + std::to_string(s.generation) : "polish";
    line +=
        ", " + std::to_string(s.evaluations) + " of " + std::to_string(s.budget) + " evaluations";
    if (s.best) line += ", best " + fixed(s.best->figures.gain_min, 2) + " dBi";
    line += ", " + fixed(t, 0) + " s";
    if (s.evaluations > 0 && s.evaluations < s.budget) {
        line += ", about " + fixed(t * (s.budget - s.evaluations) / s.evaluations, 0) + " s left";
    }
    return line;
}

// mpirun binds each of one or two ranks to one core by default, and the
// nec2c processes inherit it.
void warn_if_bound(int rank, int jobs) {
    cpu_set_t cpus;
    CPU_ZERO(&cpus);
    if (sched_getaffinity(0, sizeof cpus, &cpus) != 0) return;  // no mask, nothing to warn of
    const int usable = CPU_COUNT(&cpus);
    if (usable >= jobs) return;
    std::cerr << "korva-opt: rank " << rank << " may use " << usable << " of its " << jobs
              << " jobs' cores: start mpirun with --bind-to none\n";
}

int default_jobs() {
    const unsigned n = std::thread::hardware_concurrency();
    return n ? int(n) : 1;
}

std::string find_nec2c() {
    const sys::FoundProgram nec2c = sys::find_program("nec2c");
    if (!nec2c) throw InputError("nec2c not found: install Debian's nec2c package");
    return nec2c.path;
}

// The search on its own thread; this one shows the progress and turns the
// first Ctrl-C into the end of the search.
SearchOutcome search(const Options& o, const Problem& p, Pool& pool) {
    // The population is held to the limits, the polish to the limits with
    // margins, so that what it finds holds on the dense check.
    const Evaluator population{pool, p.limits, o.objective, 1};
    // Two polishes of at least seven chunks: one wave on 14 or 15 cores.
    const Evaluator polish{pool, with_margins(p.limits), o.objective, 7};
    SearchSettings s;
    s.space = p.space;
    s.seed = o.seed;
    s.evaluations = o.evaluations;
    s.objective = o.objective;
    s.pareto = !o.pareto.empty();
    if (p.start.accepted()) s.start = p.start.variables;

    analysis::ProgressLine line(!o.quiet);
    std::mutex mutex;
    std::optional<SearchState> latest;
    std::optional<Evaluation> best;
    SearchOutcome history;
    std::exception_ptr failure;
    std::atomic<bool> done{false};
    std::thread worker([&] {
        try {
            history = run_search(population, polish, s, [&](const SearchState& st) {
                std::lock_guard lock(mutex);
                latest = st;
                if (st.best) best = *st.best;
                latest->best = best ? &*best : nullptr;
            });
        } catch (...) {
            failure = std::current_exception();
        }
        done = true;
    });
    while (!done) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        if (sys::interrupt_requested()) pool.abandon();
        std::lock_guard lock(mutex);
        if (latest) line.show(progress_text(*latest, line.seconds()));
    }
    worker.join();
    if (failure) std::rethrow_exception(failure);
    return history;
}

// The best designs checked densely, best first, until one holds; at most
// this many are tried.
constexpr std::size_t checks_at_most = 8;

struct Outcome {
    std::vector<Shown> shown;  // start, then the best that holds or the closest
    bool holds = false;
    std::vector<std::string> unmet;  // what no design met, and by how much
};

Shown checked(const std::string& heading, const Candidate& c, const Problem& p, int points,
              const std::string& nec2c, int jobs, bool currents) {
    Shown s;
    s.heading = heading;
    if (!c.accepted()) {
        s.refusal = c.refusal;
        return s;
    }
    s.design = c.design;
    s.check = dense_check(c.design, p.limits, points, nec2c, jobs, currents);
    return s;
}

bool only(const std::vector<Breach>& breaches, Limit kind) {
    return std::all_of(breaches.begin(), breaches.end(),
                       [&](const Breach& b) { return b.limit == kind; });
}

// How near the designs came to one limit: the smallest breach of it, and
// whether some design that counts met it.
struct Miss {
    std::optional<Breach> nearest;
    bool met = false;

    void take(Limit kind, const std::vector<Breach>& breaches, bool counts) {
        bool broke = false;
        for (const Breach& b : breaches) {
            if (b.limit != kind) continue;
            broke = true;
            if (!nearest || breach_size(b) < breach_size(*nearest)) nearest = b;
        }
        met = met || (!broke && counts);
    }
    void tell(Limit kind, const Limits& l, std::vector<std::string>& lines) const {
        if (nearest && !met) {
            lines.push_back("no design met " + limit_text(kind, l) + ": the nearest had " +
                            breach_text(*nearest));
        }
    }
};

std::vector<std::string> unmet_lines(const std::vector<Evaluation>& history,
                                     const std::vector<Shown>& tried, const Limits& l) {
    std::vector<std::string> lines;
    // The limits the designs checked densely broke, each with the nearest miss.
    for (Limit kind : {Limit::Swr, Limit::FrontToBack, Limit::Beam}) {
        Miss miss;
        for (const Shown& s : tried) {
            if (s.check) miss.take(kind, s.check->breaches, true);
        }
        miss.tell(kind, l, lines);
    }
    if (!lines.empty() || !tried.empty()) return lines;
    // Nothing reached the dense check: the limits the search never met.
    for (Limit kind : {Limit::Boom, Limit::Elements, Limit::Band, Limit::Calculation, Limit::Swr,
                       Limit::FrontToBack, Limit::Beam}) {
        Miss miss;
        for (const Evaluation& e : history) {
            // Against the limits themselves, not the polish's margins.
            miss.take(kind, e.swept ? breaches_of(e.figures, l) : e.breaches,
                      kind >= Limit::Swr ? e.swept : e.calculated || kind == Limit::Calculation);
        }
        miss.tell(kind, l, lines);
    }
    if (!lines.empty()) return lines;
    // Each limit was met by some design, never all by one.
    const Evaluation* nearest = nullptr;
    for (const Evaluation& e : history) {
        if (e.swept && (!nearest || e.fitness < nearest->fitness)) nearest = &e;
    }
    std::string line = "no design met all the limits at once";
    if (nearest) {
        std::string broke;
        for (const Breach& b : breaches_of(nearest->figures, l))
            broke += (broke.empty() ? "" : ", ") + breach_text(b);
        line += ": the nearest had " + broke;
    }
    lines.push_back(line);
    return lines;
}

// The front's designs checked densely; those that hold make the front
// again among themselves.  At most this many are checked.
constexpr std::size_t front_checks_at_most = 16;

std::vector<FrontPoint> checked_front(const std::vector<Evaluation>& history, const Problem& p,
                                      const std::string& nec2c, int jobs) {
    std::vector<const Evaluation*> front = front_of(ranked(history));
    if (front.size() > front_checks_at_most) {
        std::vector<const Evaluation*> spread;
        for (std::size_t k = 0; k < front_checks_at_most; ++k) {
            spread.push_back(front[k * (front.size() - 1) / (front_checks_at_most - 1)]);
        }
        front = spread;
    }
    std::vector<Evaluation> held;
    std::vector<FrontPoint> points;
    for (const Evaluation* e : front) {
        const Candidate c = make_candidate(e->variables, p.limits.band);
        Checked check = dense_check(c.design, p.limits, e->figures.points, nec2c, jobs);
        if (!check.holds()) continue;
        Evaluation verified = *e;
        verified.figures = check.figures;
        held.push_back(verified);
        points.push_back({c.design, std::move(check)});
    }
    std::vector<const Evaluation*> all;
    for (const Evaluation& e : held) all.push_back(&e);
    const std::vector<const Evaluation*> kept = front_of(all);
    std::vector<FrontPoint> out;
    for (const Evaluation* e : kept) out.push_back(points[std::size_t(e - held.data())]);
    return out;
}

int optimise_run(const Options& o, Ranks& ranks) {
    const std::string nec2c = find_nec2c();
    const int jobs = o.jobs ? o.jobs : default_jobs();
    // The other ranks are waiting: they are served (and told to stop when
    // this ends, however it ends) before anything here can fail.
    Pool pool(nec2c, jobs);
    ranks.serve(pool);
    const Problem p = make_problem(o);
    OutputFiles files(o, p.default_out);

    const auto start = Clock::now();
    const SearchOutcome outcome = search(o, p, pool);
    const std::vector<Evaluation>& history = outcome.history;
    const double others_cpu = ranks.end();
    const double search_seconds = std::chrono::duration<double>(Clock::now() - start).count();
    const double search_cpu = children_cpu_seconds() + others_cpu;

    const std::size_t feasible = std::count_if(history.begin(), history.end(),
                                               [](const Evaluation& e) { return e.feasible(); });
    std::string search_line = "Search: " + std::to_string(history.size()) + " evaluations (" +
                              std::to_string(feasible) + " within the search's limits) in " +
                              fixed(search_seconds, 1) + " s, nec2c " + fixed(search_cpu, 1) +
                              " CPU-s";
    if (sys::interrupt_requested()) search_line += ", ended by Ctrl-C";
    search_line += "\n";
    if (outcome.set_aside) {
        search_line += "No design met " + limit_text(*outcome.set_aside, p.limits) +
                       " a third of the way through: the search went on without it\n";
    }

    if (!o.pareto.empty()) {
        const std::vector<FrontPoint> front = checked_front(history, p, nec2c, jobs);
        std::string text;
        for (const FrontPoint& f : front) {
            text += std::to_string(int(f.design.N)) + " elements, boom " +
                    fixed(f.design.BL / designer::inches_per_metre, 2) + " m: weakest gain " +
                    fixed(f.check.figures.gain_min, 2) + " dBi, F/B " +
                    fixed(f.check.figures.fb_min, 1) + " dB, SWR " +
                    fixed(f.check.figures.swr_max, 2) + " through " +
                    balun_text(f.check.figures.balun) + "\n";
        }
        text += "Front: " + std::to_string(front.size()) + " designs\n" + search_line;
        const std::string title = "korva-opt: the front, " + short_number(p.limits.band.from) +
                                  " to " + short_number(p.limits.band.to) + " MHz";
        files.write_front(front_csv(front),
                          o.plot.empty() ? "" : front_plot(title, front, o.plot_format));
        if (!front.empty()) files.write_design(front.back().design, front.back().check);
        files.write_history(history_csv(history));
        files.commit();
        if (!files.names().empty()) text += "Written: " + files.names() + "\n";
        if (!o.quiet) sys::write_standard_output(text);
        if (front.empty()) {
            std::cerr << "korva-opt: no design of the front held its limits on the dense check\n";
        }
        return front.empty() ? 1 : 0;
    }

    Outcome out;
    const int start_points = int(
        first_frequencies(p.limits.band, p.start.variables.TAU > 0 ? p.start.variables.TAU : 0.9)
            .size());
    out.shown.push_back(checked("start", p.start, p, start_points, nec2c, jobs, false));
    std::vector<Shown> tried;
    const std::vector<const Evaluation*> best = ranked(history);
    for (std::size_t i = 0; i < best.size() && i < checks_at_most; ++i) {
        const Candidate c = make_candidate(best[i]->variables, p.limits.band);
        Shown s = checked("best", c, p, best[i]->figures.points, nec2c, jobs, !o.plot.empty());
        tried.push_back(s);
        if (s.check->holds()) {
            out.holds = true;
            break;
        }
        if (outcome.set_aside && only(s.check->breaches, *outcome.set_aside)) break;
    }
    if (out.holds) {
        out.shown.push_back(tried.back());
    } else {
        out.unmet = unmet_lines(history, tried, p.limits);
        // The best within every limit but the one set aside, or else the
        // closest of those checked, shown for what it is.
        const Shown* closest = nullptr;
        double least = 0;
        for (const Shown& s : tried) {
            if (outcome.set_aside && only(s.check->breaches, *outcome.set_aside)) {
                closest = &s;
                break;
            }
            const double size = breaches_size(s.check->breaches);
            if (!closest || size < least) closest = &s, least = size;
        }
        if (closest) {
            out.shown.push_back(*closest);
            const bool set_aside =
                outcome.set_aside && only(closest->check->breaches, *outcome.set_aside);
            out.shown.back().heading = set_aside ? "best" : "closest";
        }
    }

    std::string text = side_by_side(out.shown);
    text +=
        "Start: " + p.start_name + (p.start.accepted() ? "" : " (" + p.start.refusal + ")") + "\n";
    text += search_line;
    if (out.shown.size() > 1) files.write_design(*out.shown.back().design, *out.shown.back().check);
    files.write_history(history_csv(history));
    files.commit();
    if (!files.names().empty()) text += "Written: " + files.names() + "\n";
    if (!o.quiet) sys::write_standard_output(text);
    for (const std::string& line : out.unmet) std::cerr << "korva-opt: " << line << "\n";
    return out.holds ? 0 : 1;
}

}  // namespace

int korva_opt(int argc, char** argv) {
    sys::handle_ending_signals();
    const bool first = Ranks::launched_rank() == 0;
    auto say = [&](const std::string& line) {
        if (first) std::cerr << "korva-opt: " << line << "\n";
    };
    try {
        Ranks ranks(argc, argv);
        const Options o = parse_options({argv + 1, argv + argc});
        if (o.help || o.version) {
            if (ranks.rank() == 0) {
                sys::write_standard_output(o.help ? usage_text() : "korva-opt " KORVA_VERSION "\n");
            }
            return 0;
        }
        const int jobs = o.jobs ? o.jobs : default_jobs();
        if (ranks.size() > 1) warn_if_bound(ranks.rank(), jobs);
        if (ranks.rank() != 0) {
            ranks.work(find_nec2c(), jobs);
            return 0;
        }
        sys::request_on_first_interrupt();
        return optimise_run(o, ranks);
    } catch (const UsageError& e) {
        say(std::string(e.what()) + " (korva-opt --help lists the options)");
    } catch (const InputError& e) {
        say(e.what());
    } catch (const std::exception& e) {
        say(e.what());
    }
    return 2;
}

}  // namespace optimise
