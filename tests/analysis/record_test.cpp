// The antenna record: what is written reads back as it was, to the last
// bit of every number, and whatever is wrong in a file is named by its
// field.
#include "analysis/record.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <nlohmann/json.hpp>

namespace {

using analysis::AntennaRecord;
using analysis::read_record;
using analysis::record_text;
using analysis::RecordError;
using Json = nlohmann::ordered_json;

// Every field there, numbers that no short decimal holds among them.
AntennaRecord full_record() {
    // The values must also pass the reader's checks: the rear element stands at 0, each later one
    // lies further forward, none is longer than the one behind it, and every segment count is odd.
    // The fault tests start from this record, so a value that broke a rule here would hide the
    // fault they mean to show.
    AntennaRecord r;
    r.operating_band_mhz = {420, 450};
    r.z0_ohm = 50;
    r.balun_ratio = 4;
    r.feeder_ohm = 1.0 / 3 * 600;
    r.units = analysis::Units::Imperial;
    // 0.1 + 0.2 is held as 0.30000000000000004, which a shorter decimal would not bring back. The
    // third and fourth elements are equally long, so equal neighbours are shown to be allowed.
    r.elements = {{0, 0.371, 0.0030000000000000001, 11},
                  {0.1 + 0.2, 0.34, 0.0049, 11},
                  {0.57, 0.3, 0.0061, 11},
                  {0.801, 0.3, 0.0093, 9},
                  {1.0 / 7 * 7.5, 2.0 / 9, 1e-7, 9}};
    r.model = {analysis::Kernel::Extended, {0.05, 450, 9, ""}};
    r.figures = analysis::RecordFigures{10.119999999999999, 10.5, 11.25, 20.4, 1.48, 129};
    r.limits = {0.6, 10, 1.5, 20};
    r.program = {"korva-opt", "1.2.0"};
    r.height_m = 12.5;
    r.ground = analysis::RecordGround{"average", 13, 0.005};
    // 148.00000000000003 is the next double above 148, so a writer that dropped even the last
    // digit would fail the comparison.
    r.bands_mhz = std::vector<analysis::BandMhz>{{420, 450}, {144, 148.00000000000003}};
    return r;
}

// The fields the record must have, and none of the optional ones.
AntennaRecord least_record() {
    AntennaRecord r;
    r.operating_band_mhz = {50, 54};
    r.feeder_ohm = 200;
    r.elements = {{0, 3, 0.025, 15}};
    // A rule given as text is written as a plain JSON string, whereas the numeric rule of the full
    // record becomes an object with fields such as at_mhz.
    r.model.segments_rule.text = "15 an element, as the designer's deck has";
    // An empty version is accepted in the round trip; an empty program name is refused, as a later
    // test shows.
    r.program = {"korva-nec", ""};
    return r;
}

TEST(RecordTest, WhatIsWrittenReadsBackExactly) {
    for (const AntennaRecord& r : {full_record(), least_record()}) {
        const std::string text = record_text(r);
        // Equality of the records catches a lost bit or field; the next check catches a text that
        // would change each time it is read and saved again.
        EXPECT_EQ(read_record(text), r) << text;
        EXPECT_EQ(record_text(read_record(text)), text);
        // The conversions nlohmann-json finds for itself agree.
        const Json j = r;
        EXPECT_EQ(j.get<AntennaRecord>(), r);
    }
}

TEST(RecordTest, TheTextIsIndentedByTwoInTheOrderOfTheFields) {
    const std::string text = record_text(full_record());
    // Searching backwards from position 0 can match only at the start, so this asks whether the
    // text begins with these lines. Whole numbers keep their ".0", on which the text replacements
    // in a later test also rely.
    EXPECT_EQ(
        text.rfind("{\n  \"operating_band_mhz\": [\n    420.0,\n    450.0\n  ],\n  \"z0_ohm\"", 0),
        0u)
        << text;
    EXPECT_EQ(text.back(), '\n');
    EXPECT_NE(text.find("\n      \"x_m\": 0.30000000000000004,\n"), std::string::npos) << text;
    EXPECT_NE(text.find("\"kernel\": \"extended\""), std::string::npos);
    EXPECT_NE(text.find("\"units\": \"imperial\""), std::string::npos);
    // Each key has to be found further on than the one before it, which fixes the order without
    // fixing the values between. The quotes around the keys keep "elements" from matching a longer
    // name such as elements_max.
    std::size_t at = 0;
    for (const char* key : {"\"elements\"", "\"model\"", "\"figures\"", "\"limits\"", "\"program\"",
                            "\"height_m\"", "\"ground\"", "\"bands_mhz\""}) {
        const std::size_t next = text.find(key);
        ASSERT_NE(next, std::string::npos) << key;
        EXPECT_GT(next, at) << key;
        at = next;
    }
    // Absent until verified, absent unless asked.
    const std::string least = record_text(least_record());
    for (const char* key : {"figures", "height_m", "ground", "bands_mhz", "boom_max_m"}) {
        EXPECT_EQ(least.find(key), std::string::npos) << key;
    }
    // Limits differ from the optional fields above: with none set, the key stays and holds an
    // empty object.
    EXPECT_NE(least.find("\"limits\": {}"), std::string::npos) << least;
    EXPECT_NE(least.find("\"segments_rule\": \"15 an element"), std::string::npos) << least;
}

struct Fault {
    const char* what;
    // Takes the whole document by reference, so a case can replace it outright, as the last one
    // does with an array, as well as edit one field.
    std::function<void(Json&)> change;
    const char* message;  // how the error begins
};

// Passes only when reading throws RecordError and its message starts with the given text; whatever
// follows that start is free to change. An exception of another type is not caught here and fails
// the running test.
void expect_refused(const std::string& text, const char* what, const std::string& message) {
    try {
        read_record(text);
        ADD_FAILURE() << what << ": read";
    } catch (const RecordError& e) {
        EXPECT_EQ(std::string(e.what()).rfind(message, 0), 0u) << what << ": " << e.what();
    }
}

// Each case breaks one thing in an otherwise valid record and expects the error to start with the
// path of the field, list index included. The bounds are tight: 0 is refused where a value must be
// above 0, and an element must lie strictly beyond the one behind it.
TEST(RecordTest, EachFaultNamesItsField) {
    const std::vector<Fault> faults = {
        {"missing", [](Json& j) { j.erase("z0_ohm"); }, "z0_ohm: missing"},
        {"a text for a number", [](Json& j) { j["elements"][3]["diameter_m"] = "9.3mm"; },
         "elements[3].diameter_m: not a number"},
        {"true for a number", [](Json& j) { j["feeder_ohm"] = true; }, "feeder_ohm: not a number"},
        {"null", [](Json& j) { j["figures"]["gain_mean_dbi"] = nullptr; },
         "figures.gain_mean_dbi: not a number"},
        {"no balun is 1", [](Json& j) { j["balun_ratio"] = 0; }, "balun_ratio: 0 is not above 0"},
        {"half a segment", [](Json& j) { j["elements"][1]["segments"] = 9.5; },
         "elements[1].segments: not a whole number"},
        {"an even count", [](Json& j) { j["elements"][1]["segments"] = 10; },
         "elements[1].segments: 10 is even"},
        {"no elements", [](Json& j) { j["elements"] = Json::array(); }, "elements: no elements"},
        {"elements not a list", [](Json& j) { j["elements"] = Json::object(); },
         "elements: not a list"},
        {"the rear off 0", [](Json& j) { j["elements"][0]["x_m"] = 0.1; },
         "elements[0].x_m: the rear element stands at 0"},
        {"front first", [](Json& j) { j["elements"][2]["x_m"] = 0.2; },
         "elements[2].x_m: 0.2 is not beyond elements[1]'s 0.30000000000000004"},
        {"a longer element in front", [](Json& j) { j["elements"][2]["length_m"] = 0.35; },
         "elements[2].length_m: 0.35 is longer than elements[1]'s 0.34"},
        {"an unknown element field", [](Json& j) { j["elements"][0]["radius_m"] = 0.001; },
         "elements[0].radius_m: not a field of the record"},
        {"a band upside down",
         [](Json& j) {
             j["operating_band_mhz"] = {450, 420};
         },
         "operating_band_mhz: the low end 450 is not below the high end 420"},
        {"a band of one end", [](Json& j) { j["operating_band_mhz"] = {420}; },
         "operating_band_mhz: not a pair [low, high]"},
        {"a band from 0", [](Json& j) { j["operating_band_mhz"][0] = 0; },
         "operating_band_mhz[0]: 0 is not above 0"},
        {"another band of no width",
         [](Json& j) {
             // Equal ends are refused too, since low must be strictly below high. The first band
             // stays valid, so the index in the message must be 1.
             j["bands_mhz"][1] = {144, 144};
         },
         "bands_mhz[1]: the low end 144 is not below the high end 144"},
        {"units", [](Json& j) { j["units"] = "inches"; }, "units: 'inches' is neither"},
        {"kernel", [](Json& j) { j["model"]["kernel"] = "fat"; }, "model.kernel: 'fat' is neither"},
        {"rule", [](Json& j) { j["model"]["segments_rule"].erase("at_mhz"); },
         "model.segments_rule.at_mhz: missing"},
        {"SWR below 1", [](Json& j) { j["figures"]["swr_max"] = 0.5; },
         "figures.swr_max: 0.5 is below 1"},
        {"limits", [](Json& j) { j["limits"]["elements_max"] = "ten"; },
         "limits.elements_max: not a number"},
        {"program", [](Json& j) { j["program"]["name"] = 3; }, "program.name: not a text"},
        {"ground", [](Json& j) { j["ground"].erase("epsilon"); }, "ground.epsilon: missing"},
        {"misspelt", [](Json& j) { j["height"] = 10; }, "height: not a field of the record"},
        {"not an object", [](Json& j) { j = Json::array(); }, "the record: not an object"},
    };
    for (const Fault& f : faults) {
        // A fresh copy is parsed for every fault, otherwise the changes would pile up and an
        // earlier one could be reported instead.
        Json j = Json::parse(record_text(full_record()));
        f.change(j);
        expect_refused(j.dump(), f.what, f.message);
    }
}

// JSON has no infinity: a number too large for a double is its only way in.
TEST(RecordTest, TextsThatAreNoRecord) {
    const std::string text = record_text(full_record());
    // Edits a copy at the first match, so the text must be unique or come first where it is meant.
    // A text that is not found is reported, and the replace then throws std::out_of_range, which
    // also ends the test.
    auto with = [&](const std::string& from, const std::string& to) {
        std::string t = text;
        const std::size_t at = t.find(from);
        EXPECT_NE(at, std::string::npos) << from;
        return t.replace(at, from.size(), to);
    };
    // The overflow has to be put into the text by hand, because a double cannot hold 1e400: its
    // largest value is about 1.8e308. The error must still name the field and not merely call the
    // JSON bad.
    expect_refused(with("\"z0_ohm\": 50.0", "\"z0_ohm\": 1e400"), "overflow",
                   "z0_ohm: not a finite number");
    expect_refused(with("\"diameter_m\": 0.0049", "\"diameter_m\": -2e999"), "in a list",
                   "elements[1].diameter_m: not a finite number");
    // The line break and six spaces are the writer's own indentation for a number inside a pair
    // inside a list. A change of indentation would leave this search without a match.
    expect_refused(with("[\n      144.0", "[\n      1e309"), "in a pair",
                   "bands_mhz[1][0]: not a finite number");
    expect_refused(text.substr(0, text.size() / 2), "cut short", "not JSON: parse error at line");
    expect_refused("", "empty", "not JSON: ");
}

// The writer applies the reader's rules and gives messages of the same form, so a bad record fails
// when it is saved and not when someone later opens it.
TEST(RecordTest, ARecordThatCouldNotBeReadIsNotWritten) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // The first case goes straight through the optional figures, which is valid only because every
    // case starts from the full record.
    std::vector<std::pair<std::function<void(AntennaRecord&)>, std::string>> cases = {
        {[&](AntennaRecord& r) { r.figures->gain_min_dbi = nan; },
         "figures.gain_min_dbi: not a finite number"},
        {[](AntennaRecord& r) { r.z0_ohm = std::numeric_limits<double>::infinity(); },
         "z0_ohm: not a finite number"},
        {[](AntennaRecord& r) { std::swap(r.elements[0], r.elements[4]); },
         "elements[0].x_m: the rear element stands at 0"},
        {[](AntennaRecord& r) { r.elements.clear(); }, "elements: no elements"},
        {[](AntennaRecord& r) { r.program.name.clear(); }, "program.name: an empty text"},
    };
    for (const auto& [change, message] : cases) {
        AntennaRecord r = full_record();
        change(r);
        try {
            record_text(r);
            ADD_FAILURE() << message << ": written";
        } catch (const RecordError& e) {
            EXPECT_EQ(std::string(e.what()).rfind(message, 0), 0u) << e.what();
        }
    }
}

}  // namespace
