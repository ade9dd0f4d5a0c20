// Where an expected text and the actual one first differ, said so that a
// failure message points at the line: "screen 4 of 9, row 12" for
// screens, "line 5" for files.
#pragma once

#include <string>
#include <vector>

namespace cases {

// The screens of a transcript: the texts between its form-feed lines.  A
// text that does not end in one (a single screen) is one screen.
std::vector<std::string> split_screens(const std::string& text);

struct Difference {
    std::string what;  // empty when the texts are the same
    int line = 1;      // the line of the expected text it is found at
    explicit operator bool() const { return !what.empty(); }
};

Difference screens_difference(const std::string& expected, const std::string& actual);
Difference file_difference(const std::string& expected, const std::string& actual);

}  // namespace cases
