// The build sheet: what a builder cuts and assembles an antenna from, made
// from its record alone.  The band, the balun and where it connects, the
// feed point; per element, rear first, its position, the spacing to the
// next, its full length and each half, the length to cut from the boom's
// surface, its tube and the boom it goes on (the halves alternate between
// the two booms of the crossed feeder); the figures the record verified.
// As text for the eye and a printer, as CSV for a spreadsheet, or as a PDF
// page with a dimensioned drawing of the array.  Lengths in the record's
// units.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "analysis/option_table.hpp"
#include "analysis/option_values.hpp"
#include "analysis/record.hpp"

namespace sys {
class OutputFile;
}

namespace analysis {

enum class BuildFormat { Text, Csv, Pdf };

struct BuildSettings {
    std::string file;  // --build: empty, no sheet
    BuildFormat format = BuildFormat::Text;
    std::optional<Units> units;            // --units: else the record's
    std::optional<double> boom_tube_m;     // --boom-tube: the booms' tube, outside
    std::optional<double> boom_spacing_m;  // --boom-spacing: centre to centre
};

// The format a build sheet's name asks for: .txt, .csv or .pdf.  Raises
// UsageError.
BuildFormat build_format(const std::string& file);

// The spacing of the two booms, centre to centre, that makes a crossed
// line of `feeder_ohm` out of two round tubes of `tube_m`: the designer's
// feedline formula (menu C's), S = d cosh(Z / 120) below 300 ohm, the
// exact form of Z = 120 acosh(S / d), and from 300 ohm S = d/2 10^(Z / 276),
// from Z = 276 log10(2S / d).  Raises UsageError where no spacing is
// finite.
double boom_spacing_for(double feeder_ohm, double tube_m);
// The other way: the impedance two tubes of `tube_m` make at `spacing_m`
// centre to centre, by the same formula (the log form wherever it gives
// 300 ohm or more); spacing_m above tube_m.
double feeder_ohm_for(double spacing_m, double tube_m);

// The sheet for the eye and a printer, no line over 80 columns.  Raises
// UsageError for booms it cannot use: a spacing no wider than the tube, a
// tube as wide as an element.
std::string build_sheet_text(const AntennaRecord& record, const BuildSettings& settings);
// A spreadsheet's table: one header row (units in the names: position_mm
// or position_in) and one row per element, rear first; nothing else, since
// no CSV reader agrees on comments.  The band, the balun and the figures
// are the text sheet's.  Raises UsageError as the text does.
std::string build_sheet_csv(const AntennaRecord& record, const BuildSettings& settings);
// The sheet in its format into the file, which is the caller's to commit:
// the PDF is an A4 landscape page with a drawing of the array above the
// text.  Raises UsageError as the text does, PlotError, or the file's own
// FileError.
void write_build_sheet(sys::OutputFile& file, const AntennaRecord& record,
                       const BuildSettings& settings);

// The options that ask for a build sheet, for the option table of any
// program whose options hold `BuildSettings build`.
template <class O>
std::vector<OptionRow<O>> build_rows() {
    using V = const std::string&;
    return {
        {"--build", "FILE", "the build sheet: .txt, .csv or .pdf",
         [](O& o, V, V v) {
             o.build.file = v;
             o.build.format = build_format(v);
         }},
        {"--units", "UNITS", "the build sheet's lengths: metric or imperial",
         [](O& o, V n, V v) {
             const std::string u = lower(v);
             if (u != "metric" && u != "imperial") {
                 throw UsageError(std::string(n) + ": metric or imperial, not '" + v + "'");
             }
             o.build.units = u == "metric" ? Units::Metric : Units::Imperial;
         }},
        {"--boom-tube", "LENGTH", "the booms' tube, outside (the sheet's cut lengths)",
         [](O& o, V n, V v) { o.build.boom_tube_m = parse_length(n, v); }},
        {"--boom-spacing", "LENGTH",
         "the booms' spacing, centre to centre (else what the\nfeeder impedance needs for "
         "--boom-tube)",
         [](O& o, V n, V v) { o.build.boom_spacing_m = parse_length(n, v); }},
    };
}

}  // namespace analysis
