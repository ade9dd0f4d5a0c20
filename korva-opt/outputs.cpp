/*
 * Opens the requested output files up front, fills them from the chosen design or the front, and
 * puts them in place as one group. An unnamed file is a null pointer, which the write methods
 * skip; a filled one is added to written_, the list that finish(), commit() and names() go
 * through. The writes therefore come first, then finish(), then commit(). File errors in opening,
 * finishing and committing are turned into InputError.
 */
#include "korva-opt/outputs.hpp"

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "analysis/output_names.hpp"
#include "analysis/source.hpp"
#include "korva-opt/candidate.hpp"
#include "korva-opt/report.hpp"
#include "nec/deck.hpp"
#include "sheet/build_sheet.hpp"
#include "sheet/plot.hpp"

namespace optimise {

namespace {

std::unique_ptr<sys::OutputFile> made_ready(const std::string& name) {
    if (name.empty()) return nullptr;
    try {
        return std::make_unique<sys::OutputFile>(name);
    } catch (const sys::FileError& e) {
        throw analysis::InputError(e.what());
    }
}

}  // namespace

std::string record_name(const Options& o, const std::string& out) {
    // Only the last extension is replaced: "14.2-30-best.lpd" gives "14.2-30-best.json". A design
    // sent to "-" has no name to derive from, so without --record there is no record.
    if (!o.record.empty() || out.empty() || out == "-") return o.record;
    return std::filesystem::path(out).replace_extension(".json").string();
}

analysis::AntennaRecord design_record(const Checked& check, const Limits& limits,
                                      const Options& o) {
    analysis::AntennaRecord r;
    r.operating_band_mhz = {limits.band.from, limits.band.to};
    r.z0_ohm = limits.z0;
    r.balun_ratio = check.figures.balun;
    r.units = o.build.units.value_or(analysis::Units::Metric);
    analysis::put_model(r, check.model);
    const BandFigures& f = check.figures;
    r.figures =
        analysis::RecordFigures{f.gain_min, f.gain_mean, f.gain_max, f.fb_min, f.swr_max, f.points};
    r.limits.boom_max_m = limits.boom_max;
    r.limits.elements_max = limits.elements_max;
    r.limits.swr_max = limits.swr_max;
    r.limits.fb_min_db = limits.fb_min;
    r.program = {"korva-opt", KORVA_VERSION};
    return r;
}

OutputFiles::OutputFiles(const Options& o, const std::string& default_out) : o_(o) {
    // The default name applies only when neither --out nor --pareto is given. With --pareto alone
    // the name stays empty, so neither a design file nor a record derived from it is opened.
    const std::string out = o.out.empty() && o.pareto.empty() ? default_out : o.out;
    const std::string record = record_name(o, out);
    // Runs before any file is opened, and on the names as resolved above, so the default design
    // name and the derived record name are checked too.
    analysis::check_output_names(o.design, {{"--out", out},
                                            {"--nec", o.nec},
                                            {"--plot", o.plot},
                                            {"--history", o.history},
                                            {"--pareto", o.pareto},
                                            {"--record", record},
                                            {"--build", o.build.file}});
    out_ = made_ready(out);
    record_ = made_ready(record);
    build_ = made_ready(o.build.file);
    nec_ = made_ready(o.nec);
    plot_ = made_ready(o.plot);
    history_ = made_ready(o.history);
    pareto_ = made_ready(o.pareto);
}

std::string plot_bytes(const std::string& title, const Checked& check,
                       analysis::PlotFormat format) {
    analysis::PlotSheet sheet;
    sheet.title = title;
    // The sheet only points into check, which suffices because it is drawn before this function
    // returns.
    sheet.sweep = &check.sweep;
    sheet.summary = &check.summary;
    sheet.z0 = check.z0;
    sheet.design = true;
    return analysis::plot_bytes(sheet, format);
}

void OutputFiles::write_design(const designer::Design& g, const Checked& check,
                               const Limits& limits) {
    if (out_) {
        out_->write(lpd_text(g));
        written_.push_back(out_.get());
    }
    if (nec_) {
        // Runnable by itself: the middle of the band and the horizon all round.
        const analysis::Deck deck(candidate_deck(g, check.model));
        // A band of 14 to 30 MHz is run at 22 MHz. The RP card takes 73 azimuths 5 degrees apart
        // at theta 90, so the last, at 360, closes the circle.
        nec_->write(
            deck.with_cards({analysis::frequency_card((limits.band.from + limits.band.to) / 2),
                             "RP 0 1 73 1000 90 0 0 5"}));
        written_.push_back(nec_.get());
    }
    // One record serves both the record file and the build sheet, so the two agree on the figures.
    const analysis::AntennaRecord record = design_record(check, limits, o_);
    if (record_) {
        record_->write(analysis::record_text(record));
        written_.push_back(record_.get());
    }
    if (build_) {
        analysis::write_build_sheet(*build_, record, o_.build);
        written_.push_back(build_.get());
    }
    // With --pareto the plot belongs to the front and write_front() fills it; this test keeps a
    // design's plot out of the same file.
    if (plot_ && o_.pareto.empty()) {
        const std::string title =
            "korva-opt: " + design_title(g) + ", balun " + balun_text(check.figures.balun);
        plot_->write(plot_bytes(title, check, o_.plot_format));
        written_.push_back(plot_.get());
    }
}

void OutputFiles::write_history(const std::string& csv) {
    if (!history_) return;
    history_->write(csv);
    written_.push_back(history_.get());
}

void OutputFiles::write_front(const std::string& csv, const std::string& plot) {
    if (pareto_) {
        pareto_->write(csv);
        written_.push_back(pareto_.get());
    }
    // An empty plot leaves the file out of written_, so it is neither finished nor committed.
    if (plot_ && !plot.empty()) {
        plot_->write(plot);
        written_.push_back(plot_.get());
    }
}

void OutputFiles::finish() {
    try {
        for (sys::OutputFile* f : written_) f->finish();
    } catch (const sys::FileError& e) {
        throw analysis::InputError(e.what());
    }
}

void OutputFiles::commit() {
    try {
        sys::commit_all(written_.data(), written_.size());
    } catch (const sys::FileError& e) {
        throw analysis::InputError(e.what());
    }
}

bool OutputFiles::on_standard_output() const {
    struct stat out {};
    if (::fstat(STDOUT_FILENO, &out) != 0) return false;
    // Compares device and inode rather than names, so another path to the same file is recognised.
    // All open files are looked at, written or not, so the answer does not depend on the writes
    // having been made.
    for (const auto* f : {out_.get(), nec_.get(), plot_.get(), history_.get(), pareto_.get(),
                          record_.get(), build_.get()}) {
        if (f && f->direct() && f->device() == out.st_dev && f->inode() == out.st_ino) return true;
    }
    return false;
}

std::string OutputFiles::names() const {
    std::string names;
    for (const sys::OutputFile* f : written_) names += (names.empty() ? "" : ", ") + f->name();
    return names;
}

}  // namespace optimise
