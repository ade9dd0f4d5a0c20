// The record is read field by field with the path of each in hand, so that
// whatever is wrong is named where it stands in the file; the writer reads
// its own JSON back through the same checks before any text leaves it.
#include "analysis/record.hpp"

#include <charconv>
#include <climits>
#include <cmath>
#include <functional>
#include <nlohmann/json.hpp>
#include <set>
#include <utility>

namespace analysis {

namespace {

using Json = nlohmann::ordered_json;

// Without a precision, to_chars gives the shortest text that reads back as the same double, so a
// message shows 0.1 and not a row of zeros. It writes no terminating zero, hence the string made
// from the two pointers.
std::string number_text(double value) {
    char buffer[64];
    const auto r = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, r.ptr);
}

// Every refusal while reading fields goes through here, so the path always stands first:
// "elements[3].diameter_m: not a number". Because it does not return, callers can go on as if the
// check had passed.
[[noreturn]] void fail(const std::string& path, const std::string& what) {
    throw RecordError(path + ": " + what);
}

std::string item_path(const std::string& path, std::size_t i) {
    return path + "[" + std::to_string(i) + "]";
}

// JSON whole numbers count as well as fractions. The finite check matters most on the way out: a
// record filled in memory can carry a NaN, which is still a number to the json type.
double real(const Json& v, const std::string& path) {
    if (!v.is_number()) fail(path, "not a number");
    const double d = v.get<double>();
    if (!std::isfinite(d)) fail(path, "not a finite number");
    return d;
}

double at_least(const Json& v, const std::string& path, double least) {
    const double d = real(v, path);
    // The limit itself passes, and a NaN cannot slip past the comparison because real has already
    // refused it.
    if (d < least) fail(path, number_text(d) + " is below " + number_text(least));
    return d;
}

double positive(const Json& v, const std::string& path) {
    const double d = real(v, path);
    if (!(d > 0)) fail(path, number_text(d) + " is not above 0");
    return d;
}

// Read as a double first, so 9 and 9.0 both give 9 while 9.5 is refused. The range is checked
// before the cast, since converting a double outside int's range is undefined; 3e9 therefore also
// ends as "not a whole number".
int whole(const Json& v, const std::string& path, int least) {
    if (!v.is_number()) fail(path, "not a number");
    const double d = v.get<double>();
    if (!std::isfinite(d) || std::floor(d) != d || d > INT_MAX || d < INT_MIN) {
        fail(path, "not a whole number");
    }
    if (d < least) fail(path, number_text(d) + " is below " + std::to_string(least));
    return int(d);
}

// An empty text passes here; the callers that need words, such as program for its name, check for
// that themselves.
std::string text(const Json& v, const std::string& path) {
    if (!v.is_string()) fail(path, "not a text");
    return v.get<std::string>();
}

// An object's fields, each taken once by name; a field nobody took is one
// the record does not have (a misspelt optional field would otherwise be
// lost without a word).
class Fields {
public:
    Fields(const Json& v, std::string path) : v_(v), path_(std::move(path)) {
        // The parameter has been moved from by now, so the message has to use path_. An empty path
        // stands for the top of the file.
        if (!v_.is_object()) fail(path_.empty() ? "the record" : path_, "not an object");
    }

    // At the top a key stands alone, "model"; one level down it becomes "model.kernel".
    std::string path(const std::string& key) const {
        return path_.empty() ? key : path_ + "." + key;
    }
    // The key is marked as taken even when it is absent, which does no harm because no_others
    // looks only at keys that are there. The pointer leads into the json value and is null for a
    // missing field.
    const Json* find(const std::string& key) {
        taken_.insert(key);
        const auto it = v_.find(key);
        return it == v_.end() ? nullptr : &*it;
    }
    const Json& at(const std::string& key) {
        const Json* v = find(key);
        if (!v) fail(path(key), "missing");
        return *v;
    }
    // Reads the field when it is there.
    template <typename T>
    std::optional<T> optional(const std::string& key,
                              const std::function<T(const Json&, const std::string&)>& read) {
        // Only a missing key counts as absent. A field written as null is handed to read, so
        // "height_m": null is refused as not a number.
        const Json* v = find(key);
        if (!v) return std::nullopt;
        return read(*v, path(key));
    }
    // Call this last, once every field has been asked for, the optional ones included; a field
    // looked up later would be refused as unknown.
    void no_others() const {
        for (auto it = v_.begin(); it != v_.end(); ++it) {
            if (!taken_.count(it.key())) fail(path(it.key()), "not a field of the record");
        }
    }

private:
    // A reference, not a copy: the json value must outlive this object.
    const Json& v_;
    std::string path_;
    std::set<std::string> taken_;
};

BandMhz band(const Json& v, const std::string& path) {
    if (!v.is_array() || v.size() != 2) fail(path, "not a pair [low, high]");
    // Braces evaluate left to right, so with both ends wrong the low one is the one reported.
    const BandMhz b{positive(v[0], item_path(path, 0)), positive(v[1], item_path(path, 1))};
    if (!(b.low < b.high)) {
        fail(path, "the low end " + number_text(b.low) + " is not below the high end " +
                       number_text(b.high));
    }
    return b;
}

// Checks one element by itself; how it stands to its neighbours is left to check_order.
AntennaElement element(const Json& v, const std::string& path) {
    Fields f(v, path);
    AntennaElement e;
    e.x_m = at_least(f.at("x_m"), f.path("x_m"), 0);
    e.length_m = positive(f.at("length_m"), f.path("length_m"));
    e.diameter_m = positive(f.at("diameter_m"), f.path("diameter_m"));
    e.segments = whole(f.at("segments"), f.path("segments"), 1);
    // With 9 segments the fifth has four on each side and covers the middle; with 10 the middle
    // falls on the joint between two.
    if (e.segments % 2 == 0) {
        fail(f.path("segments"), std::to_string(e.segments) + " is even: no segment at the middle");
    }
    f.no_others();
    return e;
}

// Rear first: the rear element at 0, each further along the boom than the
// one behind it and no longer.
void check_order(const std::vector<AntennaElement>& elements, const std::string& path) {
    // Has to come first, as the next check reads elements[0].
    if (elements.empty()) fail(path, "no elements");
    if (elements[0].x_m != 0) {
        fail(item_path(path, 0) + ".x_m",
             "the rear element stands at 0, not " + number_text(elements[0].x_m));
    }
    for (std::size_t i = 1; i < elements.size(); ++i) {
        const AntennaElement& e = elements[i];
        const AntennaElement& behind = elements[i - 1];
        const std::string before = item_path(path, i - 1);
        // Equal positions are refused too: with x_m at 0, 0.5 and 0.5 the third element fails as
        // "elements[2].x_m: 0.5 is not beyond elements[1]'s 0.5 (rear first)". Equal lengths, by
        // contrast, pass the next check.
        if (!(e.x_m > behind.x_m)) {
            fail(item_path(path, i) + ".x_m", number_text(e.x_m) + " is not beyond " + before +
                                                  "'s " + number_text(behind.x_m) +
                                                  " (rear first)");
        }
        if (e.length_m > behind.length_m) {
            fail(item_path(path, i) + ".length_m",
                 number_text(e.length_m) + " is longer than " + before + "'s " +
                     number_text(behind.length_m) + " (rear first, the longest at the rear)");
        }
    }
}

std::vector<AntennaElement> elements(const Json& v, const std::string& path) {
    if (!v.is_array()) fail(path, "not a list");
    std::vector<AntennaElement> list;
    // Every element is read and checked before any two are compared, so check_order works on
    // finite positions and lengths above 0.
    for (std::size_t i = 0; i < v.size(); ++i) list.push_back(element(v[i], item_path(path, i)));
    check_order(list, path);
    return list;
}

SegmentRule segment_rule(const Json& v, const std::string& path) {
    SegmentRule r;
    if (v.is_string()) {
        r.text = v.get<std::string>();
        // An empty text is refused because rule_json takes it as the sign that the rule is given
        // in numbers.
        if (r.text.empty()) fail(path, "an empty text");
        return r;
    }
    // Anything that is neither a text nor an object is refused by this constructor.
    Fields f(v, path);
    r.max_wavelengths = positive(f.at("max_wavelengths"), f.path("max_wavelengths"));
    r.at_mhz = positive(f.at("at_mhz"), f.path("at_mhz"));
    r.least = whole(f.at("least"), f.path("least"), 1);
    f.no_others();
    return r;
}

RecordModel model(const Json& v, const std::string& path) {
    Fields f(v, path);
    RecordModel m;
    const std::string kernel = text(f.at("kernel"), f.path("kernel"));
    if (kernel != "thin" && kernel != "extended") {
        fail(f.path("kernel"), "'" + kernel + "' is neither \"thin\" nor \"extended\"");
    }
    m.kernel = kernel == "thin" ? Kernel::Thin : Kernel::Extended;
    m.segments_rule = segment_rule(f.at("segments_rule"), f.path("segments_rule"));
    f.no_others();
    return m;
}

RecordFigures figures(const Json& v, const std::string& path) {
    Fields f(v, path);
    RecordFigures r;
    r.gain_min_dbi = real(f.at("gain_min_dbi"), f.path("gain_min_dbi"));
    r.gain_mean_dbi = real(f.at("gain_mean_dbi"), f.path("gain_mean_dbi"));
    r.gain_max_dbi = real(f.at("gain_max_dbi"), f.path("gain_max_dbi"));
    r.fb_min_db = real(f.at("fb_min_db"), f.path("fb_min_db"));
    // An SWR is 1 at a perfect match and cannot be lower.
    r.swr_max = at_least(f.at("swr_max"), f.path("swr_max"), 1);
    r.points = whole(f.at("points"), f.path("points"), 1);
    f.no_others();
    return r;
}

// The limits object itself must be there, but it may be empty: {} means that no limit was asked
// for.
RecordLimits limits(const Json& v, const std::string& path) {
    Fields f(v, path);
    RecordLimits r;
    r.boom_max_m = f.optional<double>("boom_max_m", positive);
    r.elements_max = f.optional<int>(
        "elements_max", [](const Json& e, const std::string& p) { return whole(e, p, 1); });
    r.swr_max = f.optional<double>(
        "swr_max", [](const Json& e, const std::string& p) { return at_least(e, p, 1); });
    r.fb_min_db = f.optional<double>("fb_min_db", real);
    f.no_others();
    return r;
}

RecordGround ground(const Json& v, const std::string& path) {
    Fields f(v, path);
    RecordGround g;
    g.name = text(f.at("name"), f.path("name"));
    // Relative permittivity starts at 1, that of empty space; a conductivity of 0 is allowed.
    g.epsilon = at_least(f.at("epsilon"), f.path("epsilon"), 1);
    g.sigma_s_per_m = at_least(f.at("sigma_s_per_m"), f.path("sigma_s_per_m"), 0);
    f.no_others();
    return g;
}

RecordProgram program(const Json& v, const std::string& path) {
    Fields f(v, path);
    RecordProgram p;
    p.name = text(f.at("name"), f.path("name"));
    if (p.name.empty()) fail(f.path("name"), "an empty text");
    p.version = text(f.at("version"), f.path("version"));
    f.no_others();
    return p;
}

std::vector<BandMhz> bands(const Json& v, const std::string& path) {
    if (!v.is_array() || v.empty()) fail(path, "not a list of bands");
    std::vector<BandMhz> list;
    // Each band is checked only by itself; record_source passes the list as a whole through
    // bands_refusal.
    for (std::size_t i = 0; i < v.size(); ++i) list.push_back(band(v[i], item_path(path, i)));
    return list;
}

Units units(const Json& v, const std::string& path) {
    const std::string u = text(v, path);
    if (u != "metric" && u != "imperial") {
        fail(path, "'" + u + "' is neither \"metric\" nor \"imperial\"");
    }
    return u == "metric" ? Units::Metric : Units::Imperial;
}

// The one set of checks for reading and writing alike. The first fault in the order below is the
// one reported, and no_others runs last: a misspelt required field shows up as "missing", a
// misspelt optional one as "not a field of the record".
AntennaRecord record_of(const Json& v) {
    Fields f(v, "");
    AntennaRecord r;
    r.operating_band_mhz = band(f.at("operating_band_mhz"), "operating_band_mhz");
    r.z0_ohm = positive(f.at("z0_ohm"), "z0_ohm");
    r.balun_ratio = positive(f.at("balun_ratio"), "balun_ratio");
    r.feeder_ohm = positive(f.at("feeder_ohm"), "feeder_ohm");
    r.units = units(f.at("units"), "units");
    r.elements = elements(f.at("elements"), "elements");
    r.model = model(f.at("model"), "model");
    r.figures = f.optional<RecordFigures>("figures", figures);
    r.limits = limits(f.at("limits"), "limits");
    r.program = program(f.at("program"), "program");
    r.height_m = f.optional<double>("height_m", positive);
    r.ground = f.optional<RecordGround>("ground", ground);
    r.bands_mhz = f.optional<std::vector<BandMhz>>("bands_mhz", bands);
    f.no_others();
    return r;
}

// Where the parser stands, followed through its events, for a number it
// cannot hold: the field it belongs to.
class JsonPath {
public:
    // Keeps one frame for each object or array still open. In an array, items counts the finished
    // entries and so is the index of the one being read; in an object, key is the last one seen.
    void follow(Json::parse_event_t event, const Json& parsed) {
        using E = Json::parse_event_t;
        if (event == E::object_start || event == E::array_start) {
            frames_.push_back({event == E::array_start, "", 0});
        } else if (event == E::key) {
            // A key occurs only inside an object, whose start has already pushed a frame, so
            // back() is there.
            frames_.back().key = parsed.get<std::string>();
        } else if (event == E::object_end || event == E::array_end) {
            frames_.pop_back();
            // An object or array that closes inside an array is itself a finished entry of it, so
            // the outer frame moves on by one.
            if (!frames_.empty() && frames_.back().array) ++frames_.back().items;
        } else if (event == E::value && !frames_.empty() && frames_.back().array) {
            ++frames_.back().items;
        }
    }
    // For {"operating_band_mhz": [50, 1e999]} the outer frame holds the key and the inner one has
    // counted the 50, which gives "operating_band_mhz[1]". The number that fails sends no value
    // event and so is not counted. A bare number at the top leaves no frames at all.
    std::string path() const {
        std::string p;
        for (const Frame& f : frames_) {
            if (f.array) {
                p = item_path(p, f.items);
            } else {
                p += (p.empty() ? "" : ".") + f.key;
            }
        }
        return p.empty() ? "the record" : p;
    }

private:
    struct Frame {
        bool array = false;
        std::string key;
        std::size_t items = 0;
    };
    std::vector<Frame> frames_;
};

Json band_json(const BandMhz& b) { return Json::array({b.low, b.high}); }

Json element_json(const AntennaElement& e) {
    return {{"x_m", e.x_m},
            {"length_m", e.length_m},
            {"diameter_m", e.diameter_m},
            {"segments", e.segments}};
}

Json rule_json(const SegmentRule& r) {
    // A text wins over the numbers, which are then not written; read back, they stand at their
    // defaults.
    if (!r.text.empty()) return r.text;
    return {{"max_wavelengths", r.max_wavelengths}, {"at_mhz", r.at_mhz}, {"least", r.least}};
}

Json figures_json(const RecordFigures& f) {
    return {{"gain_min_dbi", f.gain_min_dbi}, {"gain_mean_dbi", f.gain_mean_dbi},
            {"gain_max_dbi", f.gain_max_dbi}, {"fb_min_db", f.fb_min_db},
            {"swr_max", f.swr_max},           {"points", f.points}};
}

Json limits_json(const RecordLimits& l) {
    // Made an object from the start, so that a record with no limits writes {} and not null, which
    // the reader would refuse.
    Json j = Json::object();
    if (l.boom_max_m) j["boom_max_m"] = *l.boom_max_m;
    if (l.elements_max) j["elements_max"] = *l.elements_max;
    if (l.swr_max) j["swr_max"] = *l.swr_max;
    if (l.fb_min_db) j["fb_min_db"] = *l.fb_min_db;
    return j;
}

// Only builds the value and checks nothing; to_json does that. The json type keeps the order of
// insertion, so the order of these statements is the order of the fields in the file.
Json record_json(const AntennaRecord& r) {
    Json j = Json::object();
    j["operating_band_mhz"] = band_json(r.operating_band_mhz);
    j["z0_ohm"] = r.z0_ohm;
    j["balun_ratio"] = r.balun_ratio;
    j["feeder_ohm"] = r.feeder_ohm;
    j["units"] = r.units == Units::Metric ? "metric" : "imperial";
    // Set even without elements, so that the check then says "no elements" and not "not a list".
    j["elements"] = Json::array();
    for (const AntennaElement& e : r.elements) j["elements"].push_back(element_json(e));
    j["model"] = {{"kernel", r.model.kernel == Kernel::Thin ? "thin" : "extended"},
                  {"segments_rule", rule_json(r.model.segments_rule)}};
    if (r.figures) j["figures"] = figures_json(*r.figures);
    j["limits"] = limits_json(r.limits);
    j["program"] = {{"name", r.program.name}, {"version", r.program.version}};
    if (r.height_m) j["height_m"] = *r.height_m;
    if (r.ground) {
        j["ground"] = {{"name", r.ground->name},
                       {"epsilon", r.ground->epsilon},
                       {"sigma_s_per_m", r.ground->sigma_s_per_m}};
    }
    if (r.bands_mhz) {
        j["bands_mhz"] = Json::array();
        for (const BandMhz& b : *r.bands_mhz) j["bands_mhz"].push_back(band_json(b));
    }
    return j;
}

}  // namespace

// Checked before it is handed over: what to_json throws inside the
// constructor of a json value is never destroyed.
void to_json(nlohmann::ordered_json& j, const AntennaRecord& record) {
    Json made = record_json(record);
    // Run only for what it throws; the record it returns is dropped. A NaN must be caught here,
    // while it is still a number, because dump would write it as null. Until this passes, j is
    // untouched.
    record_of(made);
    j = std::move(made);
}

// The assignment happens only after every check has passed, so a refused value leaves the caller's
// record as it was.
void from_json(const nlohmann::ordered_json& j, AntennaRecord& record) { record = record_of(j); }

AntennaRecord read_record(const std::string& text) {
    Json j;
    JsonPath where;
    try {
        // Returning true keeps each value; the callback is there only to let the path follow the
        // parser.
        j = Json::parse(text, [&](int, Json::parse_event_t event, Json& parsed) {
            where.follow(event, parsed);
            return true;
        });
    } catch (const Json::out_of_range& e) {
        // JSON has no infinity: a number too large for a double is one.
        if (e.id == 406) fail(where.path(), "not a finite number");
        throw RecordError(std::string("not JSON: ") + e.what());
    } catch (const Json::exception& e) {
        // The library begins its messages with a tag such as "[json.exception.parse_error.101] ";
        // it is cut off so that the user reads only the reason.
        std::string what = e.what();
        if (const std::size_t end = what.find("] "); end != std::string::npos) {
            what.erase(0, end + 2);
        }
        throw RecordError("not JSON: " + what);
    }
    return record_of(j);
}

std::string record_text(const AntennaRecord& record) {
    Json j;
    // Called directly, so that a RecordError for a bad record does not pass through the
    // constructor of a json value.
    to_json(j, record);
    return j.dump(2) + "\n";
}

}  // namespace analysis
