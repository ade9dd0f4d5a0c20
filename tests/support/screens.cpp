/*
 * Searches and trims screens that were dumped as text. Nearly all the queries first split a screen
 * with screen_lines and then compare whole lines, prefixes or parts. The searches over several
 * screens share first_screen, and the two that return a tail of lines share from_first, each pair
 * differing only in its predicate. typed_lines_once works on a sequence of screens and thins out
 * those that show a line half typed.
 */
#include "tests/support/screens.hpp"

#include <algorithm>
#include <functional>
#include <sstream>

namespace testing_support {

namespace {

std::string first_screen(const std::vector<std::string>& screens,
                         const std::function<bool(const std::string&)>& matches) {
    for (const std::string& s : screens) {
        if (matches(s)) return s;
    }
    return {};
}

Lines without_trailing_empty(Lines lines) {
    while (!lines.empty() && lines.back().empty()) lines.pop_back();
    return lines;
}

Lines from_first(const std::string& screen, const std::function<bool(const std::string&)>& is) {
    const Lines lines = screen_lines(screen);
    const auto at = std::find_if(lines.begin(), lines.end(), is);
    // When nothing matched, at equals end() and the range is empty.
    return without_trailing_empty(Lines(at, lines.end()));
}

// True when `after` is `before` with one more character typed on one line.
bool typed_one_more(const std::string& before, const std::string& after) {
    const Lines a = screen_lines(before);
    const Lines b = screen_lines(after);
    if (a.size() != b.size()) return false;
    int changed = 0;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (a[i] == b[i]) continue;
        // "Name: K" to "Name: KO" passes: one character longer, with the old line as its prefix.
        // An edit inside the line, or a second changed line, fails.
        if (++changed > 1 || b[i].size() != a[i].size() + 1 || b[i].rfind(a[i], 0) != 0) {
            return false;
        }
    }
    // Two identical screens give 0 here, so they do not count as typing.
    return changed == 1;
}

}  // namespace

Lines screen_lines(const std::string& screen) {
    Lines lines;
    std::istringstream in(screen);
    // A final line feed adds no empty line, but inner ones stay: "A\n\nB\n" gives "A", "", "B".
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

bool has_line(const std::string& screen, const std::string& line) {
    const Lines lines = screen_lines(screen);
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

bool first_line_is(const std::string& screen, const std::string& line) {
    // The prefix must end at the row's end, so "MENU" does not match a top row "MENU 2".
    return screen.compare(0, line.size(), line) == 0 &&
           (screen.size() == line.size() || screen[line.size()] == '\n');
}

std::string first_screen_with(const std::vector<std::string>& screens, const std::string& line) {
    return first_screen(screens, [&](const std::string& s) { return has_line(s, line); });
}

std::string first_screen_starting(const std::vector<std::string>& screens,
                                  const std::string& line) {
    return first_screen(screens, [&](const std::string& s) { return first_line_is(s, line); });
}

std::string line_starting(const std::string& screen, const std::string& start) {
    for (const std::string& l : screen_lines(screen)) {
        if (l.rfind(start, 0) == 0) return l;
    }
    return {};
}

std::string line_with(const std::string& screen, const std::string& part) {
    for (const std::string& l : screen_lines(screen)) {
        if (l.find(part) != std::string::npos) return l;
    }
    return {};
}

Lines lines_from(const std::string& screen, const std::string& first) {
    return from_first(screen, [&](const std::string& l) { return l == first; });
}

Lines lines_from_prefix(const std::string& screen, const std::string& start) {
    return from_first(screen, [&](const std::string& l) { return l.rfind(start, 0) == 0; });
}

Lines text_lines(const std::string& screen) { return without_trailing_empty(screen_lines(screen)); }

Lines last_lines(const std::string& screen, std::size_t count) {
    const Lines lines = without_trailing_empty(screen_lines(screen));
    // Asking for more lines than there are gives them all, and keeps the subtraction below within
    // the vector.
    if (lines.size() < count) return lines;
    return Lines(lines.end() - static_cast<long>(count), lines.end());
}

std::string transcript(const std::vector<std::string>& screens) {
    std::string out;
    for (const std::string& s : screens) out += s + "\f\n";
    return out;
}

std::vector<std::string> typed_lines_once(const std::vector<std::string>& waits) {
    std::vector<std::string> seen;
    for (std::size_t i = 0; i < waits.size(); ++i) {
        // Waits showing "N", "NE", "NEC" leave only "NEC", since each of the first two is followed
        // by its own extension. The last wait has no successor and is always kept.
        if (i + 1 < waits.size() && typed_one_more(waits[i], waits[i + 1])) continue;
        seen.push_back(waits[i]);
    }
    return seen;
}

}  // namespace testing_support
