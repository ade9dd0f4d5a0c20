// The build sheet's lines, for the text file and the PDF page alike.
#include <algorithm>
#include <set>
#include <sstream>

#include "analysis/summary.hpp"
#include "sheet/build_parts.hpp"

namespace analysis::build {

namespace {

// Counted in bytes by size(), so the limit holds as columns for plain ASCII text.
constexpr std::size_t columns = 80;
// The longest label passed below, "Recorded by", has 11 characters, so at least two spaces part a
// label from its text. The text itself has 80 - 13 = 67 columns.
constexpr std::size_t label_width = 13;

// The words of a field's text, a unit kept with the number before it.
std::vector<std::string> words_of(const std::string& text) {
    // Matched as whole words, case included. A unit that field texts start to use has to be added
    // here, or a line may break between it and its number.
    static const std::set<std::string> units{"MHz", "mm", "in", "ohm", "dB", "dBi"};
    std::vector<std::string> words;
    std::istringstream in(text);
    for (std::string w; in >> w;) {
        // Cut at the first punctuation mark so that "dB," and "ohm)" still match. A word without
        // any is taken whole, since substr accepts npos as its length.
        const std::string bare = w.substr(0, w.find_first_of(",.:;)"));
        if (!words.empty() && units.count(bare)) {
            // The pair becomes one word with a space inside, so field() measures and moves it as a
            // whole. A unit that opens the text has nothing to join and stands alone.
            words.back() += " " + w;
        } else {
            words.push_back(w);
        }
    }
    return words;
}

// "Label        text", the text broken at spaces to stay inside 80
// columns, its later lines under its first.
void field(std::vector<std::string>& lines, const std::string& label, const std::string& text) {
    // The min keeps the unsigned subtraction from wrapping round for a label longer than the
    // column; such a label gets no padding.
    std::string line = label + std::string(label_width - std::min(label.size(), label_width), ' ');
    bool first_word = true;
    for (const std::string& word : words_of(text)) {
        // The 1 is the space before the word. The first word on a line skips this test, so a word
        // wider than the text column runs over the limit on a line of its own instead of leaving
        // an empty line before it.
        if (!first_word && line.size() + 1 + word.size() > columns) {
            lines.push_back(line);
            line = std::string(label_width, ' ');
            first_word = true;
        }
        if (!first_word) line += ' ';
        line += word;
        first_word = false;
    }
    // Pushed even when the text had no words, so each call adds at least one line.
    lines.push_back(line);
}

std::string band_text(const BandMhz& b) { return mhz_text(b.low) + "-" + mhz_text(b.high); }

std::string with_unit(const std::string& number, Units u) { return number + " " + unit_name(u); }

std::string booms_text(const AntennaRecord& r, const BuildPlan& p) {
    const Booms& b = p.booms;
    // booms_for() works out a spacing whenever a tube is known, so no spacing here means that
    // neither option was given.
    if (!b.spacing_m) {
        return "no boom tube given (--boom-tube): no spacing worked out, no cut lengths";
    }
    const std::string spacing = with_unit(length_text(*b.spacing_m, p.units), p.units);
    // Without the tube's diameter the spacing says nothing about impedance, so none is quoted.
    if (!b.tube_m) return spacing + " apart centre to centre, as given";
    std::string text = with_unit(diameter_text(*b.tube_m, p.units), p.units) + " tube, " + spacing +
                       " apart centre to centre";
    // The 300 must stay equal to log_form_from_ohm in build_sheet.cpp, or the sheet names a
    // formula other than the one that gave the spacing. For 200 ohm and a 20 mm tube the cosh form
    // gives 20 cosh(200/120), about 54.8 mm.
    const char* formula = r.feeder_ohm >= 300 ? "S = d/2 10^(Z/276)" : "S = d cosh(Z/120)";
    if (!b.spacing_given) {
        return text + ": " + ohm_text(r.feeder_ohm) + " ohm by the designer's feedline formula, " +
               formula;
    }
    // A given spacing is turned back into the impedance it makes, to compare with the feeder's: 60
    // mm between 20 mm tubes gives 120 acosh(3), about 212 ohm. booms_for() has already refused a
    // spacing not above the tube, which acosh needs.
    return text + " as given: " + ohm_text(feeder_ohm_for(*b.spacing_m, *b.tube_m)) +
           " ohm by the designer's feedline formula (the feeder is " + ohm_text(r.feeder_ohm) +
           " ohm)";
}

std::string balun_text(const AntennaRecord& r) {
    const std::string where = "at the front element's feed point, between the two booms";
    if (r.balun_ratio == 1) return "none: the " + z0_text(r.z0_ohm) + " ohm line connects " + where;
    // The ratio multiplies the line's impedance on the antenna side: 4 on a 50 ohm line reads as
    // 200 ohm to 50 ohm.
    return z0_text(r.balun_ratio) + ":1 (" + z0_text(r.z0_ohm * r.balun_ratio) + " ohm to " +
           z0_text(r.z0_ohm) + " ohm) " + where + ", its " + z0_text(r.z0_ohm) +
           " ohm side to the line";
}

std::vector<std::string> heading(const AntennaRecord& r, const BuildPlan& p) {
    std::vector<std::string> lines;
    const std::size_t n = p.rows.size();
    // Needs at least one row, which sheet_lines() checks first. The front element's position
    // doubles as the boom length below, which relies on positions counted from the rear element.
    const ElementRow& front = p.rows.back();
    lines.push_back("BUILD SHEET  " + std::to_string(n) + (n == 1 ? " element" : " elements") +
                    " for " + band_text(r.operating_band_mhz) + " MHz");
    field(lines, "Band", band_text(r.operating_band_mhz) + " MHz");
    if (r.bands_mhz) {
        std::string bands;
        for (const BandMhz& b : *r.bands_mhz) bands += (bands.empty() ? "" : ", ") + band_text(b);
        field(lines, "Bands", bands + " MHz");
    }
    field(lines, "Elements",
          std::to_string(n) + ", 1 the rear (longest) to " + std::to_string(n) +
              " the front; lengths in " + unit_words(p.units));
    field(lines, "Boom",
          with_unit(length_text(front.x_m, p.units), p.units) +
              " from the rear element to the front one");
    field(lines, "Feeder", ohm_text(r.feeder_ohm) + " ohm: the two booms are the crossed line");
    field(lines, "Booms", booms_text(r, p));
    field(lines, "Balun", balun_text(r));
    field(lines, "Feed point",
          "element " + std::to_string(n) + " (the front) at its middle, " +
              with_unit(length_text(front.x_m, p.units), p.units) +
              " from the rear element: one side of the line to each boom");
    lines.push_back("");
    // The empty label indents the whole paragraph to the text column. Its wording has to follow
    // build_plan(): with a 20 mm boom tube, a 1000 mm element has a half of 500 and a cut of 490.
    field(lines, "",
          "Booms A (upper) and B (lower) run one above the other. Seen from above, "
          "each element crosses their centre line at its middle: one half fixed to boom A, "
          "the other to boom B pointing the other way; neighbours swap, which crosses the "
          "line. \"half\" runs from the centre line to the tip (length / 2); \"cut\" is "
          "what stands out of the boom's surface (half - boom tube / 2). Left and right "
          "as seen from the rear, facing the front (the way the beam points).");
    return lines;
}

// Text wider than its column is kept whole and pushes the rest of the row to the right, so no
// digit is lost.
std::string right(const std::string& s, std::size_t width) {
    return std::string(width - std::min(width, s.size()), ' ') + s;
}

std::vector<std::string> table(const BuildPlan& p) {
    // The same condition under which build_plan() fills cut_m in every row, so the column and its
    // values come and go together.
    const bool cut = p.booms.tube_m.has_value();
    const std::string u = unit_name(p.units);
    std::vector<std::string> heads{"position", "to next", "length", "half"};
    if (cut) heads.push_back("cut");
    std::string head = right("#", 3), units = right("", 3);
    for (const std::string& h : heads) head += right(h, 10), units += right(u, 10);
    // These widths are repeated in the units line and in each row and must change together.
    // Nothing wraps the table: it is 64 columns wide, or 74 with the cut.
    head += right("tube", 9) + right("left", 6) + right("right", 6);
    units += right(u, 9) + right("half", 6) + right("half", 6);
    std::vector<std::string> lines{head, units};
    for (const ElementRow& r : p.rows) {
        std::string line =
            right(std::to_string(r.number), 3) + right(length_text(r.x_m, p.units), 10) +
            right(r.to_next_m ? length_text(*r.to_next_m, p.units) : "-", 10) +
            right(length_text(r.length_m, p.units), 10) + right(length_text(r.half_m, p.units), 10);
        if (cut) line += right(length_text(*r.cut_m, p.units), 10);
        line += right(diameter_text(r.tube_m, p.units), 9) +
                right(std::string(1, boom_letter(r.left)), 6) +
                right(std::string(1, boom_letter(r.right)), 6);
        lines.push_back(line);
    }
    return lines;
}

std::string rule_text(const AntennaRecord& r) {
    const SegmentRule& rule = r.model.segments_rule;
    std::string text = !rule.text.empty()
                           ? rule.text
                           : "at most " + z0_text(rule.max_wavelengths) + " wavelengths at " +
                                 mhz_text(rule.at_mhz) + " MHz, an odd count, at least " +
                                 std::to_string(rule.least);
    // Both are iterators into the elements, so the list must not be empty when they are read.
    const auto [few, many] = std::minmax_element(
        r.elements.begin(), r.elements.end(),
        [](const AntennaElement& a, const AntennaElement& b) { return a.segments < b.segments; });
    return text + " (" + std::to_string(few->segments) + " to " + std::to_string(many->segments) +
           " an element)";
}

// Returns an empty string when no limit is set, on which closing() leaves the field out. The boom
// limit is shown in the sheet's units, which --units may have changed from the record's.
std::string limits_text(const RecordLimits& l, Units u) {
    std::vector<std::string> items;
    if (l.swr_max) items.push_back("SWR at most " + swr_text(*l.swr_max));
    if (l.fb_min_db) items.push_back("F/B at least " + db_text(*l.fb_min_db) + " dB");
    if (l.boom_max_m)
        items.push_back("boom at most " + with_unit(length_text(*l.boom_max_m, u), u));
    if (l.elements_max) items.push_back("at most " + std::to_string(*l.elements_max) + " elements");
    std::string text;
    for (const std::string& item : items) text += (text.empty() ? "" : ", ") + item;
    return text;
}

std::vector<std::string> closing(const AntennaRecord& r, const BuildPlan& p) {
    std::vector<std::string> lines;
    // A record without figures still gets a "Verified" line, so the reader is told that nothing
    // was checked.
    if (r.figures) {
        const RecordFigures& f = *r.figures;
        field(lines, "Verified",
              "over " + band_text(r.operating_band_mhz) + " MHz at " + std::to_string(f.points) +
                  " points, against " + z0_text(r.z0_ohm) + " ohm" +
                  (r.balun_ratio == 1 ? "" : " through the balun") + ": gain " +
                  db_text(f.gain_min_dbi) + " to " + db_text(f.gain_max_dbi) + " dBi (mean " +
                  db_text(f.gain_mean_dbi) + "), F/B at least " + db_text(f.fb_min_db) +
                  " dB, SWR at most " + swr_text(f.swr_max));
    } else {
        field(lines, "Verified", "nothing: the record holds no figures of a check");
    }
    const std::string limits = limits_text(r.limits, p.units);
    if (!limits.empty()) field(lines, "Limits", limits);
    field(lines, "Model",
          std::string("NEC-2, ") +
              (r.model.kernel == Kernel::Thin ? "thin-wire kernel" : "extended kernel (EK)") +
              "; segments " + rule_text(r));
    if (!r.program.name.empty()) {
        field(lines, "Recorded by", r.program.name + " " + r.program.version);
    }
    return lines;
}

}  // namespace

SheetLines sheet_lines(const AntennaRecord& record, const BuildPlan& plan) {
    // Checked before any part is made, because heading() takes the last row and rule_text() reads
    // the smallest and largest segment counts; neither works on an empty list.
    if (plan.rows.empty()) throw UsageError("the build sheet: the record has no elements");
    return {heading(record, plan), table(plan), closing(record, plan)};
}

}  // namespace analysis::build
