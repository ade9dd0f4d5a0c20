#include "analysis/source.hpp"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "analysis/design_source.hpp"
#include "analysis/outputs.hpp"
#include "analysis/summary.hpp"
#include "analysis/sweep_plan.hpp"
#include "system/input_file.hpp"

namespace analysis {

namespace {

// A design's figure as short as its single-precision value reads back.
std::string short_text(double value) {
    char buffer[64];
    const auto r = std::to_chars(buffer, buffer + sizeof buffer, float(value));
    return std::string(buffer, r.ptr);
}

enum class FileKind { Lpa, Lpd, Deck };

FileKind file_kind(const std::string& file) {
    const std::string ext = std::filesystem::path(file).extension().string();
    std::string e;
    for (char c : ext) e += char(std::tolower(static_cast<unsigned char>(c)));
    if (e == ".lpa") return FileKind::Lpa;
    if (e == ".lpd") return FileKind::Lpd;
    if (e == ".nec") return FileKind::Deck;
    throw UsageError("FILE must be a design (.LPD, .LPA) or a NEC deck (.NEC): '" + file + "'");
}

std::string read_input(const std::string& file) {
    try {
        return sys::read_regular_file(file);
    } catch (const sys::FileError& e) {
        throw InputError(e.what());
    }
}

Source design_source(const AnalysisRequest& o, FileKind kind, const std::string& text) {
    const std::string name = std::filesystem::path(o.file).filename().string();
    DesignAnalysis a;
    try {
        a = analyse_design_file(text, kind == FileKind::Lpa ? DesignFormat::LPA : DesignFormat::LPD,
                                o.feeder, o.sweep);
    } catch (const DesignError& e) {
        throw InputError(o.file + ": " + e.what());
    }
    Source s;
    s.deck = std::make_unique<Deck>(a.deck);
    s.design = true;
    s.band = FrequencyRange{a.F1, a.FH};
    const double rin = std::round(a.RIN * 10) / 10;
    s.z0 = {rin};
    if (50.0 * a.balun_ratio != rin) s.z0.push_back(50.0 * a.balun_ratio);
    s.beam = Direction{90, 0};  // along the boom, towards the front element
    s.wire = Vec{0, 1, 0};      // the elements lie along y
    s.estimate = a.estimate;
    s.title = name + ": " + mhz_text(a.F1) + " to " + mhz_text(a.FH) + " MHz, TAU " +
              short_text(a.TAU) + ", SIGMA " + short_text(a.SIGMA) + ", " + std::to_string(a.N) +
              " elements, feeder " + short_text(a.ZCHAR) + " ohm";
    if (o.sweep != 0) s.title += ", swept " + short_text(o.sweep) + " degrees";
    return s;
}

Source deck_source(const AnalysisRequest& o, const std::string& text) {
    Source s;
    try {
        s.deck = std::make_unique<Deck>(text);
    } catch (const DeckError& e) {
        throw InputError(o.file + ": " + e.what());
    }
    if (!s.deck->has_source()) throw InputError(o.file + ": the deck has no EX card");
    s.z0 = {s.deck->reference_impedance().value_or(50)};
    s.title = std::filesystem::path(o.file).filename().string();
    if (!s.deck->title().empty()) s.title += ": " + s.deck->title();
    return s;
}

}  // namespace

Source load_source(const AnalysisRequest& o) {
    const FileKind kind = file_kind(o.file);
    if (kind == FileKind::Deck && o.sweep != 0) {
        throw UsageError("--sweep applies to design files only");
    }
    if (kind == FileKind::Deck && o.feeder) {
        throw UsageError("--feeder applies to design files only");
    }
    const std::string text = read_input(o.file);
    return kind == FileKind::Deck ? deck_source(o, text) : design_source(o, kind, text);
}

SweepSettings sweep_settings(const AnalysisRequest& o, const Source& src) {
    SweepSettings s;
    FrequencyRange range{299.8 * 0.9, 299.8 * 1.1};  // nec2c's own frequency without an FR card
    if (src.band) {
        range = *src.band;
    } else if (const auto fr = src.deck->frequency_range()) {
        range = fr->to > fr->from ? *fr : FrequencyRange{fr->from * 0.9, fr->from * 1.1};
    }
    if (!src.band && range.from <= 0 && !(o.from && o.to)) {
        throw InputError(o.file +
                         ": the deck's FR cards ask for 0 MHz (--from and --to give a band)");
    }
    s.from = o.from.value_or(range.from);
    s.to = o.to.value_or(range.to);
    if (s.from >= s.to) {
        throw UsageError("the band runs from " + mhz_text(s.from) + " to " + mhz_text(s.to) +
                         " MHz: --from must lie below --to");
    }
    if (s.from <= 0) throw UsageError("--from must be above 0");
    s.points = o.points;
    if (const std::string refusal = band_refusal(s); !refusal.empty()) {
        throw UsageError((o.from ? "--from " + z0_text(*o.from) + ": " : "") + refusal);
    }
    s.z0 = o.z0.empty() ? src.z0 : o.z0;
    s.step = o.step;
    s.chunks = o.jobs;  // 0: run_sweep's choice, once it knows the deck's size
    s.currents = o.want_currents;
    if (o.at && (*o.at < s.from || *o.at > s.to)) {
        throw UsageError("--at " + z0_text(*o.at) + " lies outside the band, " + mhz_text(s.from) +
                         " to " + mhz_text(s.to) + " MHz");
    }
    s.beam = src.beam;
    s.wire = src.wire;
    s.symmetric = src.design;
    return s;
}

}  // namespace analysis
