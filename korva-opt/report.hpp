// What korva-opt shows and writes as text: the side-by-side table of the
// start design and the best, the history of every evaluation, the front.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "designer/design.hpp"
#include "korva-opt/evaluation.hpp"
#include "korva-opt/verify.hpp"

namespace optimise {

// A design with its dense check, or the designer's refusal of it.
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

// "1:4"
std::string balun_text(double ratio);
// As short as it reads back: "14", "50.5".
std::string short_number(double value);

}  // namespace optimise
