// The limits the entry dialogue holds a design to, as pure checks: the
// dialogue asks again when one fails, and a design recalled from a file
// (which nothing checked) is refused by the same limits.
#pragma once

#include <string>
#include <string_view>

#include "designer/design.hpp"

namespace designer {

// The band: F1 from 2 MHz, FH above F1, up to 20,000 MHz and 40 times F1.
bool lowest_frequency_ok(float F1);
// The dialogue's line for a highest frequency it refuses, or "".
std::string_view highest_frequency_refusal(float F1, float FH);

// The largest average diameters, inches.
bool diameters_too_large(float DIAF, float DIAR);

// The most elements the TAU and SIGMA route allows.
inline constexpr float most_elements = 60.0f;

// Why the designer would not take a band of F1 to FH MHz ("" when it
// would): the band's limits above, each reason naming the value.
std::string band_refusal(float F1, float FH);

// Why a recalled design cannot be a log-periodic array the designer would
// make ("" when it can): its band, its diameters, its element count, a
// TAU of 1 or more (every element as long as the last) or a SIGMA of 0.
// Each reason names the value.
std::string recalled_design_refusal(const Design& g);

}  // namespace designer
