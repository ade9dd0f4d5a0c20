/*
 * Finds the first place where an expected and an actual text part, and words it for a failure
 * message. Equal texts return an empty Difference at once; others are cut into lines and compared
 * pairwise by first_line_difference. For screens the texts are first cut at the form feeds, and a
 * running count turns a row within a screen into a line of the whole expected text. When the
 * pieces agree although the texts do not, what differs is an end that the cutting dropped, and a
 * closing message says so.
 */
#include "tests/case_driver/compare.hpp"

#include <cstdio>
#include <sstream>

#include "tests/support/screens.hpp"
#include "tests/support/work_dir.hpp"

namespace cases {

namespace {

// A line in quotes, with control characters (a CR, a form feed) shown.
std::string quoted(const std::string& line) {
    std::string out = "\"";
    // Unsigned, because a byte from 128 up would be negative in a signed char and pass the test
    // for control characters.
    for (unsigned char ch : line) {
        if (ch == '\r') {
            out += "\\r";
        } else if (ch == '\f') {
            out += "\\f";
        } else if (ch == '"' || ch == '\\') {
            out += '\\';
            out += static_cast<char>(ch);
        } else if (ch < 32 || ch == 127) {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02x", ch);
            out += hex;
        } else {
            out += static_cast<char>(ch);
        }
    }
    return out + "\"";
}

std::vector<std::string> lines_of(const std::string& text) {
    return testing_support::split_at_ends(text, "\n");
}

// The first line of two lists that differs, named `what` and its number.
Difference first_line_difference(const std::vector<std::string>& expected,
                                 const std::vector<std::string>& actual, const std::string& what) {
    for (std::size_t i = 0; i < std::max(expected.size(), actual.size()); ++i) {
        const bool e = i < expected.size();
        const bool a = i < actual.size();
        if (e && a && expected[i] == actual[i]) continue;
        std::ostringstream out;
        out << what << " " << i + 1 << " differs\n"
            << "  expected: " << (e ? quoted(expected[i]) : "(no " + what + ")") << "\n"
            << "  actual:   " << (a ? quoted(actual[i]) : "(no " + what + ")") << "\n";
        return {out.str(), static_cast<int>(i) + 1};
    }
    return {};
}

std::string first_row(const std::string& screen) {
    const auto lines = testing_support::screen_lines(screen);
    // A screen without lines is shown as "", since front() on an empty list is undefined.
    return quoted(lines.empty() ? "" : lines.front());
}

}  // namespace

std::vector<std::string> split_screens(const std::string& text) {
    return testing_support::split_at_ends(text, "\f\n");
}

Difference screens_difference(const std::string& expected, const std::string& actual) {
    if (expected == actual) return {};
    const std::vector<std::string> e = split_screens(expected);
    const std::vector<std::string> a = split_screens(actual);
    int line = 1;  // where screen i begins in the expected text
    for (std::size_t i = 0; i < std::max(e.size(), a.size()); ++i) {
        std::ostringstream out;
        out << "screen " << i + 1 << " (of " << e.size() << " expected, " << a.size() << " shown)";
        if (i >= e.size()) {
            out << " is one more than expected; it begins\n  " << first_row(a[i]) << "\n";
            return {out.str(), line};
        }
        if (i >= a.size()) {
            out << " was never shown; it begins\n  " << first_row(e[i]) << "\n";
            return {out.str(), line};
        }
        const std::vector<std::string> rows = lines_of(e[i]);
        if (Difference d = first_line_difference(rows, lines_of(a[i]), "row")) {
            return {out.str() + ", " + d.what, line + d.line - 1};
        }
        line += static_cast<int>(rows.size()) + 1;
    }
    return {"the texts differ outside the screens (a missing final form feed?)\n", line};
}

Difference file_difference(const std::string& expected, const std::string& actual) {
    if (expected == actual) return {};
    if (Difference d = first_line_difference(lines_of(expected), lines_of(actual), "line")) {
        return d;
    }
    return {"the files differ only in their last line end\n",
            static_cast<int>(lines_of(expected).size())};
}

}  // namespace cases
