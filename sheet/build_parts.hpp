// What the build sheet's three forms share: the lengths in the sheet's
// units, each element's row, and the sheet's lines in their parts, so that
// the text, the CSV and the PDF page say the same.  Only the build sheet's
// own files include this.
#pragma once

#include <cairo.h>

#include <optional>
#include <string>
#include <vector>

#include "sheet/build_sheet.hpp"

namespace analysis::build {

// One precision a quantity: lengths to 0.1 mm or 0.01 in, diameters to
// 0.1 mm or 0.001 in.
std::string length_text(double m, Units units);
std::string diameter_text(double m, Units units);
std::string unit_name(Units units);   // "mm" or "in"
std::string unit_words(Units units);  // "millimetres" or "inches"

enum class Boom { A, B };  // A the upper, B the lower
char boom_letter(Boom b);

struct ElementRow {
    int number = 0;  // 1 at the rear
    double x_m = 0;
    std::optional<double> to_next_m;  // none for the front element
    double length_m = 0;
    double half_m = 0;            // from the booms' centre line
    std::optional<double> cut_m;  // from the boom's surface, with a boom tube
    double tube_m = 0;
    Boom left = Boom::A, right = Boom::B;  // seen from the rear, facing the front
};

struct Booms {
    std::optional<double> tube_m;
    std::optional<double> spacing_m;  // centre to centre
    bool spacing_given = false;       // else worked out for the feeder
};

struct BuildPlan {
    Units units = Units::Metric;
    Booms booms;
    std::vector<ElementRow> rows;
};

// Raises UsageError for booms the sheet cannot use: a spacing that leaves
// the tubes touching, a tube so wide no half stands out of it.
BuildPlan build_plan(const AntennaRecord& record, const BuildSettings& settings);

// The sheet's lines: the heading (band, booms, balun, feed point, how it
// goes together), the element table, then the figures and the model.
struct SheetLines {
    std::vector<std::string> heading;
    std::vector<std::string> table;
    std::vector<std::string> closing;
};
SheetLines sheet_lines(const AntennaRecord& record, const BuildPlan& plan);

// The PDF page: the drawing of the array above, the lines below, on a
// canvas of `width` by `height` pixels.
void draw_build_page(cairo_t* cr, const AntennaRecord& record, const BuildPlan& plan,
                     const SheetLines& lines, double width, double height);

}  // namespace analysis::build
