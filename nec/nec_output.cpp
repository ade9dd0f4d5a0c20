// nec2c writes fixed headings above every table; the reader finds a table
// by its heading and takes the rows that follow it, up to the first line
// that does not begin with a number.  Only the first fields of a row are
// read, because nec2c leaves some trailing fields blank.
#include "nec/nec_output.hpp"

#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>

namespace analysis {

namespace {

class Lines {
public:
    explicit Lines(std::string_view text) : text_(text) {}
    bool next(std::string_view& line) {
        if (pos_ >= text_.size()) return false;
        const char* start = text_.data() + pos_;
        const void* nl = std::memchr(start, '\n', text_.size() - pos_);
        const std::size_t end =
            nl ? std::size_t(static_cast<const char*>(nl) - text_.data()) : text_.size();
        line = text_.substr(pos_, end - pos_);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        pos_ = end + 1;
        return true;
    }

private:
    std::string_view text_;
    std::size_t pos_ = 0;
};

bool contains(std::string_view line, std::string_view what) {
    return line.find(what) != std::string_view::npos;
}

// Reads up to `count` numbers from the front of a line; returns how many.
int numbers(std::string_view line, double* out, int count) {
    const char* p = line.data();
    const char* end = p + line.size();
    int n = 0;
    while (n < count) {
        while (p < end && (*p == ' ' || *p == '\t')) ++p;
        if (p == end) break;
        const auto result = std::from_chars(p, end, out[n]);
        if (result.ec != std::errc() || (result.ptr < end && *result.ptr != ' ')) break;
        p = result.ptr;
        ++n;
    }
    return n;
}

std::string mhz_figure(double mhz) {
    char buffer[64];
    const auto r = std::to_chars(buffer, buffer + sizeof buffer, mhz);
    return std::string(buffer, r.ptr) + " MHz";
}

bool starts_with_number(std::string_view line) {
    double v;
    return numbers(line, &v, 1) == 1;
}

// Skips heading lines up to the first row of numbers, which it leaves in
// `line`.  False at the end of the text.
bool first_row(Lines& lines, std::string_view& line) {
    for (int skipped = 0; lines.next(line); ++skipped) {
        if (starts_with_number(line)) return true;
        if (skipped > 8) break;
    }
    return false;
}

[[noreturn]] void fail(const std::string& what) {
    throw OutputError("unexpected nec2c output: " + what);
}

// The first `count` fields of a row, each of them a number nec2c computed.
bool row(std::string_view line, double* out, int count, const char* table, double mhz) {
    if (numbers(line, out, count) < count) return false;
    for (int k = 0; k < count; ++k) {
        if (!std::isfinite(out[k])) {
            throw OutputError("nec2c gave no number (NaN or infinity) in its " +
                              std::string(table) + (mhz > 0 ? " at " + mhz_figure(mhz) : ""));
        }
    }
    return true;
}

// nec2c's mark for a direction without field.
constexpr double no_field_mark = -999.99;

}  // namespace

const Segment* NecOutput::segment(int number) const {
    if (number < 1 || std::size_t(number) > segments.size()) return nullptr;
    const Segment& s = segments[std::size_t(number) - 1];
    return s.number == number ? &s : nullptr;
}

NecOutput read_nec_output(std::string_view text) {
    if (text.find_first_not_of(" \t\r\n") == std::string_view::npos) {
        throw OutputError("nec2c wrote no output");
    }
    NecOutput out;
    Lines lines(text);
    std::string_view line;
    FrequencyBlock* block = nullptr;
    bool ended = false;
    while (lines.next(line)) {
        const double mhz = block ? block->mhz : 0;
        if (contains(line, "SEGMENTATION DATA")) {
            if (!first_row(lines, line)) fail("no segmentation table");
            do {
                double f[12];
                if (!row(line, f, 12, "segmentation table", 0)) break;
                out.segments.push_back(
                    {int(f[0]), int(f[11]), f[1], f[2], f[3], f[4], f[5], f[6], f[7]});
            } while (lines.next(line));
        } else if (contains(line, "FREQUENCY :")) {
            double f = 0;
            const std::size_t colon = line.find(':');
            if (!row(line.substr(colon + 1), &f, 1, "frequency line", 0)) fail("frequency line");
            out.frequencies.push_back({});
            block = &out.frequencies.back();
            block->mhz = f;
        } else if (block && !block->has_input && contains(line, "ANTENNA INPUT PARAMETERS")) {
            double f[8];
            if (!first_row(lines, line) || !row(line, f, 8, "input parameters", mhz)) {
                fail("input parameters");
            }
            block->has_input = true;
            block->source_segment = int(f[1]);
            block->z = {f[6], f[7]};
        } else if (block && contains(line, "CURRENTS AND LOCATION")) {
            if (!first_row(lines, line)) fail("currents");
            do {
                double f[8];
                if (!row(line, f, 8, "currents", mhz)) break;
                if (int(f[0]) != int(block->currents.size()) + 1) fail("currents out of order");
                block->currents.emplace_back(f[6], f[7]);
            } while (lines.next(line));
        } else if (block && contains(line, "RADIATION PATTERNS")) {
            Pattern& pattern = block->patterns.emplace_back();
            if (!first_row(lines, line)) fail("radiation pattern");
            do {
                double f[5];
                if (!row(line, f, 5, "radiation pattern", mhz)) break;
                const double gain =
                    f[4] == no_field_mark ? -std::numeric_limits<double>::infinity() : f[4];
                pattern.push_back({f[0], f[1], gain});
            } while (lines.next(line));
        } else if (contains(line, "TOTAL RUN TIME")) {
            ended = true;
        }
    }
    if (!ended) throw OutputError("nec2c's output ends early, without its run time");
    return out;
}

}  // namespace analysis
