// One run of korva-opt: the options; on every rank what it needs made
// ready before the search (nec2c, the pool's workers; on rank 0 the
// problem and the output files), and the ranks' agreement that all are;
// the search with its progress line; the dense check of the best designs
// or of the front; the table and the files.  Every error is caught here,
// once, and told by the rank it happened on.
#include "korva-opt/app.hpp"

#include <sched.h>
#include <tbb/global_control.h>

#include <atomic>
#include <chrono>
#include <iostream>
#include <memory>
#include <mutex>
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
#include "nec/engine.hpp"
#include "system/signals.hpp"
#include "system/standard_output.hpp"

namespace optimise {

using analysis::fixed;
using analysis::InputError;
using analysis::UsageError;

namespace {

using Clock = std::chrono::steady_clock;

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

int jobs_of(const Options& o) {
    if (o.jobs) return o.jobs;
    // A design's band is known once it is read; 15 an element till then.
    const int most = o.elements_max.value_or(60);
    return analysis::default_jobs(o.from && o.to ? segments_of(most, *o.from, *o.to)
                                                 : std::size_t(most) * 15);
}

std::string nec2c_path() {
    const auto nec2c = analysis::find_nec2c();
    if (!nec2c) throw InputError("nec2c not found: install Debian's nec2c package");
    return nec2c->string();
}

// The one line of a failure, from the rank it happened on.
void tell(int rank, const std::exception& e) {
    std::string line = "korva-opt: ";
    if (rank > 0) line += "rank " + std::to_string(rank) + ": ";
    line += e.what();
    if (dynamic_cast<const UsageError*>(&e)) line += " (korva-opt --help lists the options)";
    std::cerr << line << "\n";
}

// What rank 0 makes ready before the search, so that whatever cannot be
// had fails before it.
struct Prepared {
    explicit Prepared(const Options& o)
        : nec2c(nec2c_path()),
          jobs(jobs_of(o)),
          problem(make_problem(o)),
          files(o, problem.default_out),
          pool(nec2c, jobs) {}

    std::string nec2c;
    int jobs;
    Problem problem;
    OutputFiles files;
    Pool pool;
};

SearchSettings search_settings(const Options& o, const Problem& p) {
    SearchSettings s;
    s.space = p.space;
    s.seed = o.seed;
    s.evaluations = o.evaluations;
    s.objective = o.objective;
    s.algorithm = o.algorithm;
    s.pareto = !o.pareto.empty();
    if (p.start.accepted()) s.start = p.start.variables;
    return s;
}

// The search on its own thread; this one shows the progress and turns the
// first Ctrl-C into the end of the search.
// The polish's margins from the dense check of its starts.
std::optional<Limits> measured_margins(const std::vector<Evaluation>& starts, const Problem& p,
                                       const std::string& nec2c, int jobs) {
    std::vector<Spread> spreads;
    for (const Evaluation& e : starts) {
        if (!e.feasible()) continue;
        try {
            const Candidate c = make_candidate(e.variables, p.limits.band);
            const Checked check = dense_check(c, p.limits, e.figures.points, nec2c, jobs);
            spreads.push_back(spread_of(e.figures, check.figures, check.doubled));
        } catch (const analysis::EngineError&) {
            // The fixed margins, as without a check.
        }
    }
    if (spreads.empty()) return std::nullopt;
    return with_margins(p.limits, spreads);
}

SearchOutcome search(const Options& o, const Problem& p, Pool& pool, const std::string& nec2c,
                     int jobs) {
    // The population is held to the limits, the polish to the limits with
    // margins, so that what it finds holds on the dense check.
    const Evaluator population{pool, p.limits, o.objective, 1};
    // Two polishes of at least seven chunks: one wave on 14 or 15 cores.
    const Evaluator polish{pool, with_margins(p.limits), o.objective, 7};
    SearchSettings s = search_settings(o, p);
    s.polish_limits = [&](const std::vector<Evaluation>& starts) {
        return measured_margins(starts, p, nec2c, jobs);
    };

    analysis::ProgressLine line(!o.quiet);
    std::mutex mutex;
    std::optional<SearchState> latest;
    std::optional<Evaluation> best;
    TimeLeft left;
    SearchOutcome history;
    std::exception_ptr failure;
    std::atomic<bool> done{false};
    std::thread worker = started([&] {
        try {
            history = run_search(population, polish, s, [&](const SearchState& st) {
                std::lock_guard lock(mutex);
                latest = st;
                if (st.best) best = *st.best;
                latest->best = best ? &*best : nullptr;
                left.counted(line.seconds(), st.evaluations, st.budget);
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
        const double t = line.seconds();
        if (latest) line.show(progress_text(*latest, t, left.at(t)));
    }
    worker.join();
    if (failure) std::rethrow_exception(failure);
    return history;
}

// The best designs checked densely, best first, until one holds; at most
// this many are tried, or this many of the nearest when none is within the
// search's limits.
constexpr std::size_t checks_at_most = 8;
constexpr std::size_t nearest_checks_at_most = 3;

Shown checked(const std::string& heading, const Candidate& c, const Problem& p, int points,
              const std::string& nec2c, int jobs, bool currents) {
    Shown s;
    s.heading = heading;
    if (!c.accepted()) {
        s.refusal = c.refusal;
        return s;
    }
    s.design = c.design;
    s.check = dense_check(c, p.limits, points, nec2c, jobs, currents);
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

// Nothing reached the dense check: the limits the search never met.
std::vector<std::string> search_misses(const std::vector<Evaluation>& history, const Limits& l) {
    std::vector<std::string> lines;
    for (Limit kind : {Limit::Boom, Limit::Elements, Limit::Band, Limit::Calculation, Limit::Model,
                       Limit::Swr, Limit::FrontToBack, Limit::Beam}) {
        Miss miss;
        for (const Evaluation& e : history) {
            // Against the limits themselves, not the polish's margins.
            miss.take(kind, e.swept ? breaches_of(e.figures, l) : e.breaches,
                      kind >= Limit::Swr ? e.swept : e.calculated || kind == Limit::Calculation);
        }
        miss.tell(kind, l, lines);
    }
    return lines;
}

std::vector<std::string> unmet_lines(const std::vector<Evaluation>& history,
                                     const std::vector<Shown>& tried, const Shown* closest,
                                     const Limits& l) {
    std::vector<std::string> lines;
    // The limits the designs checked densely broke, each with the nearest miss.
    for (Limit kind : {Limit::Boom, Limit::Elements, Limit::Swr, Limit::FrontToBack, Limit::Beam}) {
        Miss miss;
        for (const Shown& s : tried) {
            if (s.check) miss.take(kind, s.check->breaches, true);
        }
        miss.tell(kind, l, lines);
    }
    if (lines.empty() && tried.empty()) lines = search_misses(history, l);
    if (!lines.empty()) return lines;
    // Each limit was met by some design, never all by one.
    std::string line = "no design met all the limits at once";
    if (closest && closest->check) {
        std::string broke;
        for (const Breach& b : closest->check->breaches) {
            broke += (broke.empty() ? "" : ", ") + breach_text(b);
        }
        line += ": the nearest had " + broke;
    }
    lines.push_back(line);
    return lines;
}

// The designs to check, best first: those within the search's limits, or
// when there are none those nearest them that the designer made and
// nec2c could run.
std::vector<const Evaluation*> to_check(const std::vector<Evaluation>& history) {
    std::vector<const Evaluation*> order = ranked(history);
    if (!order.empty()) {
        if (order.size() > checks_at_most) order.resize(checks_at_most);
        return order;
    }
    for (const Evaluation& e : history) {
        const bool ran = std::none_of(e.breaches.begin(), e.breaches.end(),
                                      [](const Breach& b) { return b.limit == Limit::Engine; });
        const bool seen = std::any_of(order.begin(), order.end(), [&](const Evaluation* o) {
            return o->variables == e.variables;
        });
        if (e.calculated && ran && !seen) order.push_back(&e);
    }
    std::stable_sort(order.begin(), order.end(), [](const Evaluation* a, const Evaluation* b) {
        return a->fitness < b->fitness;
    });
    if (order.size() > nearest_checks_at_most) order.resize(nearest_checks_at_most);
    return order;
}

// The design shown and written: the best that holds, or else the best
// within every limit but the one set aside, or else the closest checked.
struct Choice {
    std::vector<Shown> tried;
    std::optional<Shown> chosen;
    bool holds = false;
};

Choice choose(const SearchOutcome& outcome, const Problem& p, const std::string& nec2c, int jobs,
              bool currents) {
    Choice c;
    const std::optional<Limit> aside = outcome.set_aside;
    for (const Evaluation* e : to_check(outcome.history)) {
        const Candidate candidate = make_candidate(e->variables, p.limits.band);
        Shown s = checked("best", candidate, p, e->figures.points, nec2c, jobs, currents);
        if (!s.check) continue;
        c.tried.push_back(s);
        if (s.check->holds()) {
            c.holds = true;
            c.chosen = s;
            return c;
        }
        if (aside && only(s.check->breaches, *aside)) break;
    }
    double least = 0;
    for (const Shown& s : c.tried) {
        if (aside && only(s.check->breaches, *aside)) {
            c.chosen = s;
            return c;  // "best", within all the limits it was held to
        }
        const double size = breaches_size(s.check->breaches);
        if (!c.chosen || size < least) c.chosen = s, least = size;
    }
    if (c.chosen) c.chosen->heading = "closest";
    return c;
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
        Checked check = dense_check(c, p.limits, e->figures.points, nec2c, jobs);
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

// What the run shows on standard output and standard error, and its
// status.
struct Report {
    std::string text;
    std::vector<std::string> unmet;  // each line of what no design met
    bool met = false;
};

// "Search: 24 evaluations (...) in 1.2 s, nec2c 3.4 CPU-s", and the limit
// set aside, if one was.
std::string search_lines(const SearchOutcome& outcome, double seconds, double cpu,
                         const Limits& l) {
    const std::vector<Evaluation>& history = outcome.history;
    const std::size_t feasible = std::count_if(history.begin(), history.end(),
                                               [](const Evaluation& e) { return e.feasible(); });
    std::string text = "Search: " + std::to_string(history.size()) + " evaluations (" +
                       std::to_string(feasible) + " within the search's limits) in " +
                       fixed(seconds, 1) + " s, nec2c " + fixed(cpu, 1) + " CPU-s";
    if (sys::interrupt_requested()) text += ", ended by Ctrl-C";
    text += "\n";
    if (outcome.set_aside) {
        text += "No design met " + limit_text(*outcome.set_aside, l) +
                " a third of the way through: the search went on without it\n";
    }
    return text;
}

Report front_path(const Options& o, Prepared& r, const SearchOutcome& outcome,
                  const std::string& search_text) {
    const Problem& p = r.problem;
    const std::vector<FrontPoint> front = checked_front(outcome.history, p, r.nec2c, r.jobs);
    Report report;
    for (const FrontPoint& f : front) {
        report.text += std::to_string(int(f.design.N)) + " elements, boom " +
                       fixed(f.design.BL / designer::inches_per_metre, 2) + " m: weakest gain " +
                       fixed(f.check.figures.gain_min, 2) + " dBi, F/B " +
                       fixed(f.check.figures.fb_min, 2) + " dB, SWR " +
                       fixed(f.check.figures.swr_max, 2) + " through " +
                       balun_text(f.check.figures.balun) + "\n";
    }
    report.text += "Front: " + std::to_string(front.size()) + " designs\n" + search_text;
    const std::string title = "korva-opt: the front, " + mhz_figure(p.limits.band.from) + " to " +
                              mhz_figure(p.limits.band.to) + " MHz";
    r.files.write_front(front_csv(front),
                        o.plot.empty() ? "" : front_plot(title, front, o.plot_format));
    report.met = !front.empty();
    if (report.met) {
        r.files.write_design(front.back().design, front.back().check, p.limits);
        return report;
    }
    report.unmet = {"no design of the front held its limits on the dense check"};
    // The nearest design written all the same, for what it is.
    const Choice nearest = choose(outcome, p, r.nec2c, r.jobs, false);
    if (nearest.chosen) {
        r.files.write_design(*nearest.chosen->design, *nearest.chosen->check, p.limits);
        for (const Breach& b : nearest.chosen->check->breaches) {
            report.unmet.push_back("the nearest written had " + breach_text(b));
        }
    }
    return report;
}

Report best_path(const Options& o, Prepared& r, const SearchOutcome& outcome,
                 const std::string& search_text) {
    const Problem& p = r.problem;
    const int start_points = int(
        first_frequencies(p.limits.band, p.start.variables.TAU > 0 ? p.start.variables.TAU : 0.9)
            .size());
    std::vector<Shown> shown{checked("start", p.start, p, start_points, r.nec2c, r.jobs, false)};
    const Choice choice = choose(outcome, p, r.nec2c, r.jobs, !o.plot.empty());
    Report report;
    report.met = choice.holds;
    if (!choice.holds) {
        report.unmet = unmet_lines(outcome.history, choice.tried,
                                   choice.chosen ? &*choice.chosen : nullptr, p.limits);
    }
    if (choice.chosen) shown.push_back(*choice.chosen);
    // The nearest is written even when it is no answer.
    if (choice.chosen) {
        r.files.write_design(*choice.chosen->design, *choice.chosen->check, p.limits);
    }
    report.text = side_by_side(shown) + "Start: " + p.start_name +
                  (p.start.accepted() ? "" : " (" + p.start.refusal + ")") + "\n" + search_text;
    return report;
}

// Every file finished before standard output is written, and put in place
// only once it is: a table that cannot be shown commits nothing.
int write_and_report(OutputFiles& files, const Report& report, bool quiet) {
    files.finish();
    std::string text = report.text;
    if (!files.names().empty()) text += "Written: " + files.names() + "\n";
    if (!quiet && !files.on_standard_output()) sys::write_standard_output(text);
    files.commit();
    for (const std::string& line : report.unmet) std::cerr << "korva-opt: " << line << "\n";
    return report.met ? 0 : 1;
}

// The other ranks are served for as long as this lives, and no longer
// than the pool they take from.
struct Served {
    Ranks& ranks;
    Served(Ranks& r, Pool& pool) : ranks(r) { ranks.serve(pool); }
    ~Served() { ranks.end(); }
    Served(const Served&) = delete;
    Served& operator=(const Served&) = delete;
};

int optimise_run(const Options& o, Prepared& r, Ranks& ranks) {
    const auto start = Clock::now();
    SearchOutcome outcome;
    double others_cpu = 0;
    {
        const Served served(ranks, r.pool);
        outcome = search(o, r.problem, r.pool, r.nec2c, r.jobs);
        others_cpu = ranks.end();
    }
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    const std::string search_text =
        search_lines(outcome, seconds, children_cpu_seconds() + others_cpu, r.problem.limits);
    const Report report = o.pareto.empty() ? best_path(o, r, outcome, search_text)
                                           : front_path(o, r, outcome, search_text);
    r.files.write_history(history_csv(outcome.history));
    return write_and_report(r.files, report, o.quiet);
}

// Rank 0: made ready, agreed, searched.
int lead(const Options& o, Ranks& ranks) {
    std::unique_ptr<Prepared> ready;
    try {
        ready = std::make_unique<Prepared>(o);
        if (ranks.size() > 1) warn_if_bound(0, ready->jobs);
    } catch (const std::exception& e) {
        tell(0, e);
    }
    if (!ranks.all_ready(ready != nullptr)) return 2;
    sys::request_on_first_interrupt();
    try {
        return optimise_run(o, *ready, ranks);
    } catch (const std::exception& e) {
        tell(0, e);
    }
    return 2;
}

// Another rank: its pool made ready, agreed, then serving rank 0.  A
// failure once the search has begun ends the whole run: rank 0 would
// wait for this one for ever.
int follow(const Options& o, Ranks& ranks) {
    std::unique_ptr<Pool> pool;
    try {
        const int jobs = jobs_of(o);
        warn_if_bound(ranks.rank(), jobs);
        pool = std::make_unique<Pool>(nec2c_path(), jobs);
    } catch (const std::exception& e) {
        tell(ranks.rank(), e);
    }
    if (!ranks.all_ready(pool != nullptr)) return 2;
    try {
        ranks.work(*pool);
    } catch (const std::exception& e) {
        tell(ranks.rank(), e);
        pool->abandon();
        ranks.abort(2);
    }
    return 0;
}

}  // namespace

int korva_opt(int argc, char** argv) {
    sys::handle_ending_signals();
    // pagmo2 checks each batch in parallel on oneTBB's own workers, which
    // are made on threads of oneTBB where a failure to make one ends the
    // process; the check is small, and runs on the search's thread.
    const tbb::global_control one_thread(tbb::global_control::max_allowed_parallelism, 1);
    // Every rank reads the same command line: the first tells its mistakes.
    const bool first = Ranks::launched_rank() == 0;
    try {
        const Options o = parse_options({argv + 1, argv + argc});
        if (o.help || o.version) {
            if (first) {
                sys::write_standard_output(o.help ? usage_text() : "korva-opt " KORVA_VERSION "\n");
            }
            return 0;
        }
        Ranks ranks(argc, argv);
        return ranks.rank() == 0 ? lead(o, ranks) : follow(o, ranks);
    } catch (const UsageError& e) {
        if (first) tell(0, e);
    } catch (const RanksError& e) {
        if (first) tell(0, e);  // the same on every rank
    } catch (const std::exception& e) {
        tell(Ranks::launched_rank(), e);
    }
    return 2;
}

}  // namespace optimise
