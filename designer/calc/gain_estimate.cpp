// The gain and front-to-back step tables.  Every bound is a float constant,
// because the single-precision bound is what TAU and SIGMA are compared
// with.
#include "designer/calc/gain_estimate.hpp"

#include <initializer_list>

namespace designer {

namespace {

struct Step {
    float from;  // lower bound of TAU, included
    float gain;
};

// The gain of the last step whose bound TAU reaches; the first step also
// covers every TAU below the second bound.
float gain_by_steps(float TAU, std::initializer_list<Step> steps) {
    float gain = steps.begin()->gain;
    for (const Step& s : steps) {
        if (TAU >= s.from) gain = s.gain;
    }
    return gain;
}

float fb_by_tau(float TAU) {
    if (TAU < 0.80f) return 8;
    if (TAU < 0.85f) return 12;
    if (TAU < 0.90f) return 16;
    if (TAU < 0.93f) return 20;
    if (TAU < 0.96f) return 25;
    return 30;
}

float band_e_gain(float TAU) {
    return gain_by_steps(TAU, {{0.0f, 6.0f},
                               {0.80f, 6.5f},
                               {0.84f, 7.0f},
                               {0.86f, 7.5f},
                               {0.89f, 8.0f},
                               {0.91f, 8.5f},
                               {0.925f, 9.0f},
                               {0.94f, 9.5f},
                               {0.95f, 10.0f},
                               {0.96f, 10.5f}});
}

}  // namespace

GainEstimate gain_and_fb(float TAU, float SIGMA) {
    GainEstimate e;
    if (SIGMA < 0.03f) {
        e.limit = SigmaLimit::Below;
        return e;
    }
    e.FB = fb_by_tau(TAU);
    if (SIGMA <= 0.08f) {
        e.GAIN = gain_by_steps(TAU, {{0.0f, 6.0f},
                                     {0.86f, 6.5f},
                                     {0.895f, 7.0f},
                                     {0.92f, 7.5f},
                                     {0.95f, 8.0f},
                                     {0.97f, 8.5f}});
    } else if (SIGMA <= 0.12f) {
        e.GAIN = gain_by_steps(TAU, {{0.0f, 6.0f},
                                     {0.80f, 6.25f},
                                     {0.84f, 6.5f},
                                     {0.86f, 7.0f},
                                     {0.90f, 7.5f},
                                     {0.92f, 8.0f},
                                     {0.95f, 8.5f},
                                     {0.96f, 9.0f}});
    } else if (SIGMA <= 0.14f) {
        e.GAIN = gain_by_steps(TAU, {{0.0f, 6.5f},
                                     {0.82f, 7.0f},
                                     {0.86f, 7.5f},
                                     {0.90f, 8.0f},
                                     {0.93f, 8.5f},
                                     {0.95f, 9.0f},
                                     {0.96f, 9.5f}});
    } else if (SIGMA <= 0.16f) {
        e.GAIN = gain_by_steps(TAU, {{0.0f, 6.5f},
                                     {0.80f, 7.0f},
                                     {0.85f, 7.5f},
                                     {0.89f, 8.0f},
                                     {0.91f, 8.5f},
                                     {0.93f, 9.0f},
                                     {0.95f, 9.5f},
                                     {0.96f, 10.0f}});
    } else if (SIGMA <= 0.20f) {
        e.GAIN = band_e_gain(TAU);
    } else {
        // The tables end at 0.20; a wider spacing is taken at the widest
        // band rather than showing whatever gain an earlier design left.
        e.GAIN = band_e_gain(TAU);
        e.limit = SigmaLimit::Above;
    }
    return e;
}

std::string_view sigma_limit_message(SigmaLimit limit) {
    switch (limit) {
        case SigmaLimit::Below: return " SIGMA IS BELOW LIMIT, GAIN AND F/B SET TO ZERO ";
        case SigmaLimit::Above: return " SIGMA IS ABOVE LIMIT ";
        case SigmaLimit::Within: break;
    }
    return "";
}

}  // namespace designer
