// What korva-opt shows and writes as text: the side-by-side table of the
// start design and the best, the history of every evaluation, the front.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "designer/design.hpp"
#include "korva-opt/evaluation.hpp"
#include "korva-opt/search.hpp"
#include "korva-opt/verify.hpp"

namespace optimise {

// A design with its dense check, or the designer's refusal of it.  The
// table marks the limits each column breaks ("boom 24.20 > 10.00") and
// the change in its figures at twice the segments.
struct Shown {
    std::string heading;  // "start", "best"
    std::optional<designer::Design> design;
    std::optional<Checked> check;
    std::string refusal;
};

std::string side_by_side(const std::vector<Shown>& columns);

std::string history_csv(const std::vector<Evaluation>& history);

// One row a design of the front: its figures on the dense check and its
// design file's values.
struct FrontPoint {
    designer::Design design;
    Checked check;
};
std::string front_csv(const std::vector<FrontPoint>& front);

// The time left as the progress line shows it: the pace of the
// evaluations so far, counted down between them, and never later than it
// said before, so that a slower stretch (the polish) holds it rather
// than raising it; once it has run out, none is shown until the next
// count gives a new one.
class TimeLeft {
public:
    // A new count of evaluations done, `seconds` into the search.
    void counted(double seconds, int evaluations, int budget);
    // What to show at `seconds`: nothing before the first count, once
    // all are done, or once the estimate has run out.
    std::optional<double> at(double seconds) const;

private:
    std::optional<double> end_;  // seconds into the search
};

// "korva-opt: generation 3, 18 of 100 evaluations, best 6.10 dBi, 4 s,
// about 20 s left".
std::string progress_text(const SearchState& s, double seconds, std::optional<double> left);

// "1:4"
std::string balun_text(double ratio);
// As short as it reads back: "14", "50.5".
std::string short_number(double value);
// A frequency to 0.01 MHz without trailing zeros: "14", "31.97".
std::string mhz_figure(double mhz);
// "14 to 31.97 MHz, TAU 0.8800, SIGMA 0.1500, 12 elements, feeder 200.0 ohm"
std::string design_title(const designer::Design& g);

}  // namespace optimise
