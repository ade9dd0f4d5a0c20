// Reading dumped screens: their lines, the line or screen a test wants
// found by its text, and transcripts as the script display writes them.
#pragma once

#include <string>
#include <vector>

namespace testing_support {

using Lines = std::vector<std::string>;

// The lines of a dumped screen, each without trailing blanks.
Lines screen_lines(const std::string& screen);

bool has_line(const std::string& screen, const std::string& line);
// Whether the screen's top row reads `line`.
bool first_line_is(const std::string& screen, const std::string& line);

// The first screen holding the line, or the first whose top row reads it;
// "" when there is none.
std::string first_screen_with(const std::vector<std::string>& screens, const std::string& line);
std::string first_screen_starting(const std::vector<std::string>& screens, const std::string& line);

// The first line that begins with `start`, or that holds `part`; "" when
// none does.
std::string line_starting(const std::string& screen, const std::string& start);
std::string line_with(const std::string& screen, const std::string& part);

// The lines from the first one equal to `first` on, or from the first one
// beginning with it; trailing empty lines dropped, none when no line is.
Lines lines_from(const std::string& screen, const std::string& first);
Lines lines_from_prefix(const std::string& screen, const std::string& start);

// The lines down to the last one that holds text.
Lines text_lines(const std::string& screen);

// The last `count` lines, trailing empty lines dropped first.
Lines last_lines(const std::string& screen, std::size_t count);

// Screens as the script display writes them: each followed by a line
// holding a form feed.
std::string transcript(const std::vector<std::string>& screens);

// The screens seen at each wait, a line being typed only once complete: a
// wait is dropped when the next one is the same screen with one more
// character on one line.
std::vector<std::string> typed_lines_once(const std::vector<std::string>& waits);

}  // namespace testing_support
