// The gain and front-to-back estimate of a design: step tables by TAU and
// SIGMA, and the figures the screens derive from them.
#pragma once

#include <string_view>

namespace designer {

// A half-wave dipole's gain over the isotropic radiator: dBd = dBi - this.
constexpr float dbd_offset = 2.15f;
// The front-to-back estimate is a range this wide either side of FB.
constexpr float fb_spread = 3.0f;

enum class SigmaLimit { Within, Below, Above };

struct GainEstimate {
    float GAIN = 0;  // dBi
    float FB = 0;    // centre of the front-to-back range, dB
    SigmaLimit limit = SigmaLimit::Within;
};

// The step tables by TAU and SIGMA, every bound compared in single
// precision.  SIGMA below 0.03 gives 0 and 0; SIGMA above 0.20 gives the
// gain of the highest SIGMA band, so that no gain of an earlier design is
// ever shown for it.
GainEstimate gain_and_fb(float TAU, float SIGMA);

// The limit message line of an estimate, or "" within the limits.
std::string_view sigma_limit_message(SigmaLimit limit);

}  // namespace designer
