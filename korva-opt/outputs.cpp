#include "korva-opt/outputs.hpp"

#include <sys/stat.h>
#include <unistd.h>

#include "analysis/output_names.hpp"
#include "analysis/source.hpp"
#include "korva-opt/candidate.hpp"
#include "korva-opt/report.hpp"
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

OutputFiles::OutputFiles(const Options& o, const std::string& default_out) : o_(o) {
    const std::string out = o.out.empty() && o.pareto.empty() ? default_out : o.out;
    analysis::check_output_names(o.design, {{"--out", out},
                                            {"--nec", o.nec},
                                            {"--plot", o.plot},
                                            {"--history", o.history},
                                            {"--pareto", o.pareto}});
    out_ = made_ready(out);
    nec_ = made_ready(o.nec);
    plot_ = made_ready(o.plot);
    history_ = made_ready(o.history);
    pareto_ = made_ready(o.pareto);
}

std::string plot_bytes(const std::string& title, const Checked& check,
                       analysis::PlotFormat format) {
    analysis::PlotSheet sheet;
    sheet.title = title;
    sheet.sweep = &check.sweep;
    sheet.summary = &check.summary;
    sheet.z0 = check.z0;
    sheet.design = true;
    return analysis::plot_bytes(sheet, format);
}

void OutputFiles::write_design(const designer::Design& g, const Checked& check) {
    if (out_) {
        out_->write(lpd_text(g));
        written_.push_back(out_.get());
    }
    if (nec_) {
        nec_->write(design_deck(g, "korva-opt"));
        written_.push_back(nec_.get());
    }
    if (plot_ && o_.pareto.empty()) {
        const std::string title = "korva-opt: " + short_number(g.F1) + " to " + short_number(g.FH) +
                                  " MHz, TAU " + short_number(g.TAU) + ", SIGMA " +
                                  short_number(g.SIGMA) + ", " + std::to_string(int(g.N)) +
                                  " elements, feeder " + short_number(g.ZCHAR) + " ohm, balun " +
                                  balun_text(check.figures.balun);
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
    for (const auto* f : {out_.get(), nec_.get(), plot_.get(), history_.get(), pareto_.get()}) {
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
