// The plot of a front: weakest gain against boom length, one mark a
// design, its element count beside it.
#pragma once

#include <string>
#include <vector>

#include "analysis/option_values.hpp"
#include "korva-opt/report.hpp"

namespace optimise {

std::string front_plot(const std::string& title, const std::vector<FrontPoint>& front,
                       analysis::PlotFormat format);

}  // namespace optimise
