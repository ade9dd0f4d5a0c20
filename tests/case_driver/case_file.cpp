/*
 * Turns a case folder into a checked CaseFile and finds the folders that can be loaded. load_case
 * reads the settings top to bottom into one CaseFile, so a repeated single setting keeps its last
 * value, while fixtures and decks pile up in order. case_folders looks only for the presence of a
 * file `case` and does not read it, so a bad setting surfaces later, when load_case is called on
 * that folder.
 */
#include "tests/case_driver/case_file.hpp"

#include <algorithm>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace cases {

namespace {

std::vector<std::string> words(const std::string& text) {
    std::istringstream in(text);
    std::vector<std::string> out;
    for (std::string w; in >> w;) out.push_back(w);
    return out;
}

}  // namespace

CaseFile load_case(const std::filesystem::path& folder) {
    CaseFile c;
    c.folder = folder;
    c.name = folder.filename().string();
    std::ifstream in(folder / "case");
    if (!in) throw std::runtime_error(c.name + ": no file 'case'");
    // Checked before any setting is read, so a folder without keys fails at loading and not in the
    // middle of a run.
    if (!std::filesystem::exists(folder / "keys"))
        throw std::runtime_error(c.name + ": no file 'keys'");
    int number = 0;
    for (std::string line; std::getline(in, line);) {
        ++number;
        const std::string where = c.name + "/case:" + std::to_string(number) + ": ";
        if (line.empty() || line[0] == '#') continue;
        const auto colon = line.find(':');
        if (colon == std::string::npos) throw std::runtime_error(where + "no 'setting: value'");
        // The name is not trimmed: " run: memory" gives the key " run" and is refused below.
        const std::string key = line.substr(0, colon);
        const std::vector<std::string> value = words(line.substr(colon + 1));
        if (key == "program" && value.size() == 1) {
            c.program = value[0];
        } else if (key == "run" && !value.empty()) {
            // Both flags are set afresh, so "run: script" also switches off the default run in
            // memory.
            c.in_memory = std::find(value.begin(), value.end(), "memory") != value.end();
            c.by_script = std::find(value.begin(), value.end(), "script") != value.end();
            // Catches unknown words and repeats alike: "memory memory" is two words but sets one
            // flag, 2 against 1.
            if (value.size() != std::size_t(c.in_memory) + std::size_t(c.by_script)) {
                throw std::runtime_error(where + "runs are 'memory' and 'script'");
            }
        } else if (key == "status" && value.size() == 1) {
            c.status = std::stoi(value[0]);
        } else if (key == "fixture" && value.size() == 1) {
            // Without "as" the copy takes the last part of the path: designer/four.lpd becomes
            // four.lpd.
            c.fixtures.push_back({value[0], std::filesystem::path(value[0]).filename().string()});
        } else if (key == "fixture" && value.size() == 3 && value[1] == "as") {
            c.fixtures.push_back({value[0], value[2]});
        } else if (key == "nec2c" && value.size() == 1) {
            c.nec2c.push_back({value[0]});
        } else if (key == "nec2c" && value.size() == 3 && value[1] == "segments") {
            c.nec2c.push_back({value[0], std::stoi(value[2])});
        } else if (key == "starts" && value.size() == 1) {
            c.starts = value[0];
        } else {
            throw std::runtime_error(where + "not a setting: " + line);
        }
    }
    // Also catches a file with no program line, where the name is still empty.
    if (c.program != "korva27" && c.program != "tesquin2") {
        throw std::runtime_error(c.name +
                                 "/case: 'program: korva27' or 'program: tesquin2' missing");
    }
    return c;
}

std::vector<std::filesystem::path> case_folders(const std::filesystem::path& root) {
    std::vector<std::filesystem::path> found;
    for (const auto& e : std::filesystem::directory_iterator(root)) {
        if (e.is_directory() && std::filesystem::exists(e.path() / "case"))
            found.push_back(e.path());
    }
    // A directory iterator gives no set order; sorting keeps the order of the cases the same from
    // run to run.
    std::sort(found.begin(), found.end());
    return found;
}

}  // namespace cases
