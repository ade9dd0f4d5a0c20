#include "sheet/build_sheet.hpp"

#include <cmath>

#include "analysis/summary.hpp"
#include "designer/units.hpp"
#include "sheet/build_parts.hpp"
#include "sheet/plot.hpp"
#include "system/output_file.hpp"

namespace analysis {

BuildFormat build_format(const std::string& file) {
    const std::string ext = extension(file);
    if (ext == ".txt") return BuildFormat::Text;
    if (ext == ".csv") return BuildFormat::Csv;
    if (ext == ".pdf") return BuildFormat::Pdf;
    throw UsageError("--build: the file name must end in .txt, .csv or .pdf");
}

// The designer switches to the log form at 300 ohm, where the two differ
// by a fifth of a percent; the sheet switches where it does, so that its
// spacing is menu C's.
constexpr double log_form_from_ohm = 300;

double boom_spacing_for(double feeder_ohm, double tube_m) {
    const double s = feeder_ohm >= log_form_from_ohm ? tube_m / 2 * std::pow(10.0, feeder_ohm / 276)
                                                     : tube_m * std::cosh(feeder_ohm / 120);
    if (!(feeder_ohm > 0) || !(tube_m > 0) || !std::isfinite(s)) {
        throw UsageError("no spacing of two tubes makes a line of " + z0_text(feeder_ohm) + " ohm");
    }
    return s;
}

// Where the designer's two forms overlap (S/d from 6.109 to 6.132) the
// log form answers, so that every spacing the log form gives reads back.
double feeder_ohm_for(double spacing_m, double tube_m) {
    const double log_form = 276 * std::log10(2 * spacing_m / tube_m);
    return log_form >= log_form_from_ohm ? log_form : 120 * std::acosh(spacing_m / tube_m);
}

namespace build {

std::string unit_name(Units units) { return units == Units::Metric ? "mm" : "in"; }

std::string unit_words(Units units) { return units == Units::Metric ? "millimetres" : "inches"; }

std::string length_text(double m, Units units) {
    return units == Units::Metric ? fixed(m * 1000, 1) : fixed(m * designer::inches_per_metre, 2);
}

std::string diameter_text(double m, Units units) {
    return units == Units::Metric ? fixed(m * 1000, 1) : fixed(m * designer::inches_per_metre, 3);
}

char boom_letter(Boom b) { return b == Boom::A ? 'A' : 'B'; }

namespace {

Booms booms_for(const AntennaRecord& record, const BuildSettings& settings, Units units) {
    Booms b;
    b.tube_m = settings.boom_tube_m;
    b.spacing_m = settings.boom_spacing_m;
    b.spacing_given = b.spacing_m.has_value();
    if (b.tube_m && !b.spacing_m) b.spacing_m = boom_spacing_for(record.feeder_ohm, *b.tube_m);
    if (b.tube_m && *b.spacing_m <= *b.tube_m) {
        throw UsageError("--boom-spacing: " + length_text(*b.spacing_m, units) + " " +
                         unit_name(units) + " centre to centre leaves booms of " +
                         diameter_text(*b.tube_m, units) + " " + unit_name(units) + " touching");
    }
    return b;
}

}  // namespace

// The geometry: the two booms run one above the other, the feeder's
// spacing apart; seen from above both lie on the array's centre line, and
// each element crosses it at its middle, one half fixed to the upper boom,
// the other to the lower, pointing the other way.  A half's tip is then
// half the element's length from the centre line and, less the boom's
// radius, from the surface of the boom it leaves; the vertical spacing of
// the booms does not change it.  Neighbours swap booms, which crosses the
// line between them.
BuildPlan build_plan(const AntennaRecord& record, const BuildSettings& settings) {
    BuildPlan plan;
    plan.units = settings.units.value_or(record.units);
    plan.booms = booms_for(record, settings, plan.units);
    const auto& elements = record.elements;
    for (std::size_t k = 0; k < elements.size(); ++k) {
        ElementRow row;
        row.number = int(k) + 1;
        row.x_m = elements[k].x_m;
        if (k + 1 < elements.size()) row.to_next_m = elements[k + 1].x_m - elements[k].x_m;
        row.length_m = elements[k].length_m;
        row.half_m = row.length_m / 2;
        row.tube_m = elements[k].diameter_m;
        if (plan.booms.tube_m) {
            row.cut_m = row.half_m - *plan.booms.tube_m / 2;
            if (!(*row.cut_m > 0)) {
                throw UsageError("--boom-tube: " + diameter_text(*plan.booms.tube_m, plan.units) +
                                 " " + unit_name(plan.units) + " is as wide as element " +
                                 std::to_string(row.number) + " is long");
            }
        }
        row.left = row.number % 2 == 1 ? Boom::A : Boom::B;
        row.right = row.left == Boom::A ? Boom::B : Boom::A;
        plan.rows.push_back(row);
    }
    return plan;
}

}  // namespace build

std::string build_sheet_text(const AntennaRecord& record, const BuildSettings& settings) {
    const build::SheetLines lines = build::sheet_lines(record, build::build_plan(record, settings));
    std::string text;
    for (const auto* part : {&lines.heading, &lines.table, &lines.closing}) {
        for (const std::string& line : *part) text += line + "\n";
        if (part != &lines.closing) text += "\n";
    }
    return text;
}

std::string build_sheet_csv(const AntennaRecord& record, const BuildSettings& settings) {
    using namespace build;
    const BuildPlan plan = build_plan(record, settings);
    const std::string u = "_" + unit_name(plan.units);
    std::string csv = "element,position" + u + ",to_next" + u + ",length" + u + ",half" + u +
                      ",cut" + u + ",tube" + u + ",left_half_boom,right_half_boom\n";
    for (const ElementRow& r : plan.rows) {
        csv += std::to_string(r.number) + "," + length_text(r.x_m, plan.units) + "," +
               (r.to_next_m ? length_text(*r.to_next_m, plan.units) : "") + "," +
               length_text(r.length_m, plan.units) + "," + length_text(r.half_m, plan.units) + "," +
               (r.cut_m ? length_text(*r.cut_m, plan.units) : "") + "," +
               diameter_text(r.tube_m, plan.units) + "," + boom_letter(r.left) + "," +
               boom_letter(r.right) + "\n";
    }
    return csv;
}

void write_build_sheet(sys::OutputFile& file, const AntennaRecord& record,
                       const BuildSettings& settings) {
    if (settings.format == BuildFormat::Text) {
        file.write(build_sheet_text(record, settings));
        return;
    }
    if (settings.format == BuildFormat::Csv) {
        file.write(build_sheet_csv(record, settings));
        return;
    }
    const build::BuildPlan plan = build::build_plan(record, settings);
    const build::SheetLines lines = build::sheet_lines(record, plan);
    drawing_to(file, sheet_width, sheet_height, PlotFormat::Pdf, Paper::A4, [&](cairo_t* cr) {
        build::draw_build_page(cr, record, plan, lines, sheet_width, sheet_height);
    });
}

}  // namespace analysis
