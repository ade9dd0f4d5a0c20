/*
 * Turns the file named in a request into a Source, the deck to run with what is known about it,
 * and then into the settings of a sweep. load_source chooses the route by the file's extension: a
 * design or a record becomes a builder's model and its deck, unless the designer's own deck is
 * asked for, while a NEC deck is taken as it stands. place_source then puts the deck over ground,
 * and sweep_settings must follow it because it reads the placed deck. After the sweep,
 * analysed_record joins the model and the results into a record. A wrong option ends in
 * UsageError, a file that cannot be used in InputError.
 */
#include "analysis/source.hpp"

#include <algorithm>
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

// The highest frequency asked on the command line, if any.
std::optional<double> asked_top(const AnalysisRequest& o) {
    // The last band is taken as the highest, so the bands must be in rising order; they also win
    // over --to. With neither given the result is empty and the caller falls back on the file's
    // own top.
    if (!o.bands.empty()) return o.bands.back().to;
    return o.to;
}

// A design's figure as short as its single-precision value reads back.
std::string short_text(double value) {
    char buffer[64];
    // The cast to float comes first: a single-precision 0.9 held in a double would otherwise print
    // as 0.8999999761581421.
    const auto r = std::to_chars(buffer, buffer + sizeof buffer, float(value));
    return std::string(buffer, r.ptr);
}

enum class FileKind { Lpa, Lpd, Deck, Record };

// Goes by the name alone, whatever its case, and does not open the file. A name without an
// extension is refused too.
FileKind file_kind(const std::string& file) {
    const std::string ext = std::filesystem::path(file).extension().string();
    std::string e;
    // tolower is undefined for negative values, which a plain char can have, hence the cast.
    for (char c : ext) e += char(std::tolower(static_cast<unsigned char>(c)));
    if (e == ".lpa") return FileKind::Lpa;
    if (e == ".lpd") return FileKind::Lpd;
    if (e == ".nec") return FileKind::Deck;
    if (e == ".json") return FileKind::Record;
    throw UsageError(
        "FILE must be a design (.LPD, .LPA), a NEC deck (.NEC) or an antenna record "
        "(.json): '" +
        file + "'");
}

std::string read_input(const std::string& file) {
    try {
        return sys::read_regular_file(file);
    } catch (const sys::FileError& e) {
        throw InputError(e.what());
    }
}

// Whether a deck's own cards ask for the extended kernel: an EK card not
// turning it off.
bool asks_extended_kernel(const std::string& text) {
    // The first EK card that does not say -1 settles it, and a later "EK -1" does not take it
    // back. "EK" alone counts as asking, since flag is then empty. Only the first word of a line
    // is the card, so an EK inside a CM comment is not mistaken for one.
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        std::istringstream fields(line);
        std::string card, flag;
        fields >> card >> flag;
        for (char& c : card) c = char(std::toupper(static_cast<unsigned char>(c)));
        if (card == "EK" && flag != "-1") return true;
        if (card == "EN") break;
    }
    return false;
}

std::string millimetres(double metres) { return card_number(metres * 1000, 3) + " mm"; }

// The builder's model's deck, or the designer's.
void put_deck(Source& s, const BuilderModel& m, const std::string& name) {
    // Deck, description and model are set together so that they speak of the same antenna. The
    // designer's deck and a deck file leave s.model alone.
    s.deck = std::make_unique<Deck>(model_deck(m, "korva-nec, the builder's model of " + name));
    s.model_text = model_text(m);
    s.model = m;
}

// The design is analysed first in either case: its band, impedance and title are used even when
// the builder's model supplies the deck.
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
    if (o.model == ModelChoice::Designer) {
        s.deck = std::make_unique<Deck>(a.deck);
        s.deck_extended = asks_extended_kernel(a.deck);
        s.model_text = "the designer's deck, every element the average diameter";
    } else {
        // The model is made for the highest frequency asked, or for the design's FH when none is.
        put_deck(s, design_model(a.geometry, o, asked_top(o).value_or(a.FH)), name);
    }
    s.design = true;
    s.band = FrequencyRange{a.F1, a.FH};
    // Rounded to a tenth of an ohm so that it can be compared with 50 ohms through the balun. A
    // RIN of 199.96 with a ratio of 4 becomes 200 and leaves one reference; 212.34 becomes 212.3
    // and 200 is added as the second.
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
    // Only what the design alone can tell is filled in; analysed_record adds the band, the model,
    // the figures and the program.
    AntennaRecord r;
    r.z0_ohm = 50;
    r.balun_ratio = a.balun_ratio;
    r.feeder_ohm = a.ZCHAR;
    s.record = r;
    return s;
}

Source record_source(const AnalysisRequest& o, const std::string& text) {
    // Options that cannot apply are refused before the record is read.
    if (o.model == ModelChoice::Designer) {
        throw UsageError("--model designer applies to design files only");
    }
    if (!o.tubes_m.empty()) throw UsageError("--tubes applies to design files only");
    AntennaRecord r;
    try {
        r = read_record(text);
    } catch (const RecordError& e) {
        throw InputError(o.file + ": " + e.what());
    }
    const std::string name = std::filesystem::path(o.file).filename().string();
    BuilderModel m = record_model(r);
    // Checked at the top of the band analysed, which may lie above the record's.
    m.top_mhz = std::max(m.top_mhz, asked_top(o).value_or(0));
    // Must follow the line above, which may have raised the top: a record up to 200 MHz with --to
    // 250 is checked at 250, while --to 150 leaves it at 200.
    m.checks = check_elements(m.elements, m.top_mhz);
    Source s;
    put_deck(s, m, name);
    s.design = true;
    s.band = FrequencyRange{r.operating_band_mhz.low, r.operating_band_mhz.high};
    if (r.bands_mhz) {
        for (const BandMhz& b : *r.bands_mhz) s.bands.push_back({b.low, b.high});
        // An empty string means no objection. The bands come from the file and not from an option,
        // hence InputError.
        if (const std::string refusal = bands_refusal(s.bands); !refusal.empty()) {
            throw InputError(o.file + ": bands_mhz: " + refusal);
        }
    }
    // The reference at the antenna's side of the balun: 50 ohms through 4:1 is 200.
    s.z0 = {r.z0_ohm * r.balun_ratio};
    s.beam = Direction{90, 0};
    s.wire = Vec{0, 1, 0};
    s.title = name + ": " + mhz_text(r.operating_band_mhz.low) + " to " +
              mhz_text(r.operating_band_mhz.high) + " MHz, " + std::to_string(r.elements.size()) +
              " elements, feeder " + z0_text(r.feeder_ohm) + " ohm, Z0 " + z0_text(r.z0_ohm) +
              " ohm through " + z0_text(r.balun_ratio) + ":1";
    // These figures belong to an earlier check and must not be carried along as if this run had
    // found them; analysed_record sets new ones.
    r.figures.reset();
    // A height on the command line wins. Otherwise only the height of this placement counts later,
    // since place_source takes the polarisation from the request and the ground from s.ground.
    if (r.height_m && !o.height) {
        s.placement = Placement{*r.height_m, Polarisation::Horizontal, std::nullopt};
    }
    // Taken over even when the record has no height; place_source then refuses it unless the
    // request gives one.
    if (r.ground && !o.ground) {
        Ground g;
        g.name = r.ground->name;
        g.free = false;
        // The record has no field for a perfect ground, so the name decides, in any case of
        // letters.
        g.perfect = lower(r.ground->name) == "perfect";
        g.epsilon = r.ground->epsilon;
        g.sigma = r.ground->sigma_s_per_m;
        s.ground = g;
    }
    s.record = r;
    return s;
}

// Leaves band, beam and record unset: sweep_settings then takes the range from the deck's FR
// cards.
Source deck_source(const AnalysisRequest& o, const std::string& text) {
    Source s;
    try {
        s.deck = std::make_unique<Deck>(text);
    } catch (const DeckError& e) {
        throw InputError(o.file + ": " + e.what());
    }
    // Without an excitation nothing drives the antenna, so there would be no feed impedance to
    // report.
    if (!s.deck->has_source()) throw InputError(o.file + ": the deck has no EX card");
    s.z0 = {s.deck->reference_impedance().value_or(50)};
    s.title = std::filesystem::path(o.file).filename().string();
    if (!s.deck->title().empty()) s.title += ": " + s.deck->title();
    s.deck_extended = asks_extended_kernel(text);
    // The file's own text is kept because place_source adds the placement to it and not to the
    // text Deck gives back.
    s.deck_text = text;
    return s;
}

}  // namespace

// Options are checked against the kind of file before it is read, so a wrong option is reported
// even when the file does not exist.
Source load_source(const AnalysisRequest& o) {
    const FileKind kind = file_kind(o.file);
    if (kind != FileKind::Lpa && kind != FileKind::Lpd) {
        // A null entry is an option that was not given; the first one that was is named in the
        // message.
        const char* design_only[] = {o.sweep != 0 ? "--sweep" : nullptr,
                                     o.feeder ? "--feeder" : nullptr,
                                     o.taper_free ? "--taper" : nullptr};
        for (const char* option : design_only) {
            if (option) throw UsageError(std::string(option) + " applies to design files only");
        }
    }
    // For decks only; a record refuses the same two options in record_source. With both given,
    // --tubes is the one named.
    if (kind == FileKind::Deck && (o.model == ModelChoice::Designer || !o.tubes_m.empty())) {
        throw UsageError(std::string(o.tubes_m.empty() ? "--model" : "--tubes") +
                         " applies to design files only");
    }
    if (o.sweep != 0 && o.model != ModelChoice::Designer) {
        throw UsageError("--sweep applies to the designer's deck (--model designer)");
    }
    const std::string text = read_input(o.file);
    if (kind == FileKind::Deck) return deck_source(o, text);
    if (kind == FileKind::Record) return record_source(o, text);
    return design_source(o, kind, text);
}

// Returns the reason, or an empty string when there is none. Equal diameters pass.
std::string taper_refusal(const DesignGeometry& design) {
    if (design.rear_diameter_m >= design.front_diameter_m) return "";
    return "the rear diameter " + millimetres(design.rear_diameter_m) +
           " is thinner than the front diameter " + millimetres(design.front_diameter_m);
}

BuilderModel design_model(const DesignGeometry& design, const AnalysisRequest& o, double top_mhz) {
    // The refusal is worked out either way, but --taper free lets the design through.
    if (const std::string refusal = taper_refusal(design); !o.taper_free && !refusal.empty()) {
        throw InputError(o.file + ": " + refusal + " (--taper free analyses it as it stands)");
    }
    ModelSettings settings;
    settings.segments.at_mhz = top_mhz;
    settings.tubes_m = o.tubes_m;
    return builder_model(design, settings);
}

// base is a copy, so the source's own record stays as it was. What is not set here, such as
// z0_ohm, the limits and the height, is kept from it.
AntennaRecord analysed_record(AntennaRecord base, const BuilderModel& model,
                              const SweepSettings& settings, const SweepResult& sweep,
                              const Summary& summary, const RecordProgram& program) {
    base.operating_band_mhz = {settings.from, settings.to};
    // Bands from the file may not be those analysed. A single band is already told by
    // operating_band_mhz, so the list is written only for two or more.
    base.bands_mhz.reset();
    if (settings.bands.size() > 1) {
        base.bands_mhz.emplace();
        for (const FrequencyRange& b : settings.bands) base.bands_mhz->push_back({b.from, b.to});
    }
    put_model(base, model);
    // The SWR is judged at the antenna's side of the balun, as in record_source: z0_ohm times the
    // ratio.
    base.figures = record_figures(sweep, summary, base.z0_ohm * base.balun_ratio);
    base.program = program;
    return base;
}

std::string model_text(const BuilderModel& model) {
    return std::string("the builder's model, ") + (model.kernel == Kernel::Extended
                                                       ? "extended kernel (segments under 8 radii)"
                                                       : "thin-wire kernel");
}

// Moves the antenna to its height over ground, or leaves src alone when it stays in free space.
// What the request says wins over what the file says, for height and ground separately.
void place_source(Source& src, const AnalysisRequest& o, Engine& engine) {
    std::optional<double> height = o.height;
    if (!height && src.placement) height = src.placement->height;
    std::optional<Ground> ground = o.ground ? o.ground : src.ground;
    // Without a height there is nothing to place, so options that make sense only over ground are
    // refused here and not silently ignored.
    if (!height) {
        if (ground && !ground->free) throw UsageError("--ground: the antenna needs a --height");
        if (o.polarisation) throw UsageError("--polarisation applies over ground (--height)");
        if (!o.elevations.empty()) throw UsageError("--elevation applies over ground (--height)");
        return;
    }
    if (ground && ground->free) return;  // a height in free space changes nothing
    // Whether the deck already brings a ground of its own. If it does and no other is asked for,
    // ground stays empty; if it does not, "average" is used.
    const bool own = !src.deck->free_space();
    if (!ground && !own) ground = ground_named("average");
    Placement p{*height, o.polarisation.value_or(Polarisation::Horizontal), ground};
    const std::string bare = src.deck->with_cards({});
    try {
        // The deck is run once unplaced, because the clearance is checked on the segments the
        // engine reports. Only when that passes is src.deck replaced.
        const NecOutput out = engine.run({{bare, 0, time_limit_for(0)}}).front();
        check_clearance(out.segments, p, own);
        src.deck = std::make_unique<Deck>(
            placed_deck_text(src.deck_text.empty() ? bare : src.deck_text, p));
    } catch (const GroundError& e) {
        throw InputError(o.file + ": " + e.what());
    } catch (const DeckError& e) {
        throw InputError(o.file + ": " + e.what());
    } catch (const EngineError& e) {
        throw InputError(o.file + ": " + e.what());
    }
    // Set after everything that can throw, so a failed placement leaves src as it was.
    src.placement = p;
    src.ground = ground;
    if (src.record) {
        src.record->height_m = p.height;
        if (ground) src.record->ground = RecordGround{ground->name, ground->epsilon, ground->sigma};
    }
}

SweepSettings sweep_settings(const AnalysisRequest& o, const Source& src) {
    SweepSettings s;
    FrequencyRange range{299.8 * 0.9, 299.8 * 1.1};  // nec2c's own frequency without an FR card
    if (src.band) {
        range = *src.band;
    } else if (const auto fr = src.deck->frequency_range()) {
        // One frequency is widened by a tenth each way: 145 MHz becomes 130.5 to 159.5.
        range = fr->to > fr->from ? *fr : FrequencyRange{fr->from * 0.9, fr->from * 1.1};
    }
    // A start at 0 MHz is an error only if it might be used; --from with --to, or --band, replaces
    // the range altogether.
    if (!src.band && range.from <= 0 && !(o.from && o.to) && o.bands.empty()) {
        throw InputError(o.file +
                         ": the deck's FR cards ask for 0 MHz (--from and --to give a band)");
    }
    // Each end can be replaced alone, the other staying with the file's range.
    s.from = o.from.value_or(range.from);
    s.to = o.to.value_or(range.to);
    // --band, or a record's own bands unless --from or --to asks otherwise.
    s.bands =
        !o.bands.empty() ? o.bands : (o.from || o.to ? std::vector<FrequencyRange>{} : src.bands);
    // With several bands, from and to are the outer ends, so the gaps lie between them.
    if (!s.bands.empty()) {
        s.from = s.bands.front().from;
        s.to = s.bands.back().to;
    }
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
    // Needed besides the next check: with bands 144 to 146 and 430 to 440, an --at of 300 lies
    // between the outer ends but in neither band.
    if (o.at && s.bands.size() > 1 && !band_of(s.bands, *o.at)) {
        throw UsageError("--at " + z0_text(*o.at) + " lies outside the bands");
    }
    if (o.at && (*o.at < s.from || *o.at > s.to)) {
        throw UsageError("--at " + z0_text(*o.at) + " lies outside the band, " + mhz_text(s.from) +
                         " to " + mhz_text(s.to) + " MHz");
    }
    s.beam = src.beam;
    s.wire = src.wire;
    s.symmetric = src.design;
    // Looks at the deck as place_source left it. Over ground even a design is no longer treated as
    // symmetric.
    if (src.placement && !src.deck->free_space()) {
        s.symmetric = false;
        // Turned by the polarisation the deck was placed with, so that the wire's direction
        // matches the placed antenna.
        if (s.wire) s.wire = placed_direction(*s.wire, src.placement->polarisation);
        SweepSettings::OverGround g;
        // src.ground is empty here when the deck's own ground cards were kept; the name then
        // stands in for a ground that was not chosen.
        g.ground = src.ground.value_or(Ground{"the deck's own", false, false, 1, 0});
        g.height = src.placement->height;
        g.polarisation = src.placement->polarisation;
        g.elevations = o.elevations;
        s.over_ground = g;
    }
    return s;
}

}  // namespace analysis
