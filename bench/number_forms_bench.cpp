/*
 * Times turning floats into text with two console formatters and with snprintf's %.7G. The three
 * benchmarks walk one shared list of a million values, which the first to run builds before its
 * timed loop starts, so the building is not measured. After its loop each turns the totals into a
 * cost per value, so the three can be compared directly.
 */
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "console/number_forms.hpp"

namespace {

constexpr std::size_t kValues = 1'000'000;

// A fixed spread of signs and magnitudes from 1e-9 to 1e9, with some whole
// numbers and zeros, as the screens and files of both programs see them.
const std::vector<float>& values() {
    static const std::vector<float> v = [] {
        std::vector<float> out;
        out.reserve(kValues);
        // Must not be zero: the shifts and xors below would then give zero for ever.
        std::uint64_t state = 0x9E3779B97F4A7C15ull;
        auto next = [&state] {
            state ^= state << 13;
            state ^= state >> 7;
            state ^= state << 17;
            return state;
        };
        for (std::size_t i = 0; i < kValues; ++i) {
            const std::uint64_t r = next();
            // The top 53 bits of r, scaled to run from 1 to about 10.
            const double mantissa = 1.0 + static_cast<double>(r >> 11) * (9.0 / 9007199254740992.0);
            const int exponent = static_cast<int>(next() % 19) - 9;
            double x = mantissa * std::pow(10.0, exponent);
            switch (r % 8) {
                // Magnitudes below 0.5 become zero here.
                case 0: x = std::round(x); break;
                // 2000 is a multiple of 8, so this gives 1, 9, 17 up to 1993, not zero.
                case 1: x = static_cast<double>(r % 2000); break;
                default: break;
            }
            // Bit 3 lies outside the bits the switch tests; a zero may become -0.
            if ((r >> 3) % 2 == 0) {
                x = -x;
            }
            out.push_back(static_cast<float>(x));
        }
        return out;
    }();
    return v;
}

// Call after the timed loop, when state.iterations() is final. Inverting the rate gives seconds
// per value.
void set_per_value(benchmark::State& state) {
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * kValues));
    state.counters["per_value"] = benchmark::Counter(
        static_cast<double>(kValues),
        benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_FreeForm(benchmark::State& state) {
    const std::vector<float>& v = values();
    for (auto _ : state) {
        for (float x : v) {
            std::string s = console::free_form(x);
            benchmark::DoNotOptimize(s);
        }
    }
    set_per_value(state);
}
BENCHMARK(BM_FreeForm)->Unit(benchmark::kMillisecond);

void BM_PictureForm(benchmark::State& state) {
    constexpr std::string_view pictures[] = {"###.###", "####.###,", "#.##"};
    const std::vector<float>& v = values();
    for (auto _ : state) {
        // Restarts each pass, so a value meets the same picture every time.
        std::size_t i = 0;
        for (float x : v) {
            std::string s = console::picture_form(pictures[i++ % 3], static_cast<double>(x));
            benchmark::DoNotOptimize(s);
        }
    }
    set_per_value(state);
}
BENCHMARK(BM_PictureForm)->Unit(benchmark::kMillisecond);

void BM_Snprintf7G(benchmark::State& state) {
    const std::vector<float>& v = values();
    for (auto _ : state) {
        for (float x : v) {
            char buf[32];
            // Not const: on a const value DoNotOptimize may still let it be folded.
            int n = std::snprintf(buf, sizeof buf, "%.7G", static_cast<double>(x));
            benchmark::DoNotOptimize(buf);
            benchmark::DoNotOptimize(n);
        }
    }
    set_per_value(state);
}
BENCHMARK(BM_Snprintf7G)->Unit(benchmark::kMillisecond);

}  // namespace
