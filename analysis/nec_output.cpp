// nec2c writes fixed headings above every table; the reader finds a table
// by its heading and takes the rows that follow it, up to the first line
// that does not begin with a number.  Only the first fields of a row are
// read, because nec2c leaves some trailing fields blank.
#include "analysis/nec_output.hpp"

#include <charconv>
#include <cstring>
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

}  // namespace

const SegmentAngles* NecOutput::segment(int number) const {
    if (number < 1 || std::size_t(number) > segments.size()) return nullptr;
    const SegmentAngles& s = segments[std::size_t(number) - 1];
    return s.number == number ? &s : nullptr;
}

NecOutput read_nec_output(std::string_view text) {
    NecOutput out;
    Lines lines(text);
    std::string_view line;
    FrequencyBlock* block = nullptr;
    while (lines.next(line)) {
        if (contains(line, "SEGMENTATION DATA")) {
            if (!first_row(lines, line)) fail("no segmentation table");
            do {
                double f[12];
                if (numbers(line, f, 12) < 12) break;
                out.segments.push_back({int(f[0]), int(f[11]), f[5], f[6]});
            } while (lines.next(line));
        } else if (contains(line, "FREQUENCY :")) {
            double mhz = 0;
            const std::size_t colon = line.find(':');
            if (numbers(line.substr(colon + 1), &mhz, 1) != 1) fail("frequency line");
            out.frequencies.push_back({});
            block = &out.frequencies.back();
            block->mhz = mhz;
        } else if (block && !block->has_input && contains(line, "ANTENNA INPUT PARAMETERS")) {
            double f[8];
            if (!first_row(lines, line) || numbers(line, f, 8) < 8) fail("input parameters");
            block->has_input = true;
            block->source_segment = int(f[1]);
            block->z = {f[6], f[7]};
        } else if (block && contains(line, "RADIATION PATTERNS")) {
            Pattern& pattern = block->patterns.emplace_back();
            if (!first_row(lines, line)) fail("radiation pattern");
            do {
                double f[5];
                if (numbers(line, f, 5) < 5) break;
                pattern.push_back({f[0], f[1], f[4]});
            } while (lines.next(line));
        }
    }
    return out;
}

}  // namespace analysis
