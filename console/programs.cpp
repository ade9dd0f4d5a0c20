// Finding the other program and handing the process over to it.
#include "console/programs.hpp"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string_view>
#include <system_error>
#include <vector>

#include "console/runtime_error.hpp"
#include "console/signals.hpp"

namespace console {

std::string find_program(const std::string& name) {
    namespace fs = std::filesystem;
    // A place that cannot be looked at is passed over, as if the program
    // were not there.
    std::error_code ec;
    std::vector<fs::path> places;
    const fs::path self = fs::read_symlink("/proc/self/exe", ec);
    if (!ec) places.push_back(self.parent_path());
    // PATH's folders, but not those that stand for the working folder (an
    // empty entry, or one not from the root): a folder of files someone
    // gave you is no place to run programs from.
    if (const char* path = std::getenv("PATH"); path != nullptr) {
        for (std::string_view rest = path; !rest.empty();) {
            const std::size_t colon = rest.find(':');
            const std::string_view dir = rest.substr(0, colon);
            if (!dir.empty() && dir.front() == '/') places.emplace_back(dir);
            rest = colon == std::string_view::npos ? std::string_view{} : rest.substr(colon + 1);
        }
    }
    std::optional<ErrorCode> failure;
    for (const fs::path& dir : places) {
        const fs::path candidate = dir / name;
        const fs::file_status st = fs::status(candidate, ec);
        if (!fs::exists(st)) continue;
        if (fs::is_regular_file(st) && ::access(candidate.c_str(), X_OK) == 0) {
            return candidate.string();
        }
        if (!failure) {
            failure = fs::is_regular_file(st) ? ErrorCode::PermissionDenied
                                              : ErrorCode::PathFileAccessError;
        }
    }
    raise(failure.value_or(ErrorCode::FileNotFound));
}

void finish_process(const Outcome& outcome) {
    std::fflush(stdout);
    if (!outcome.start.empty()) {
        restore_signals_for_exec();
        char* const argv[] = {const_cast<char*>(outcome.start.c_str()), nullptr};
        ::execv(outcome.start.c_str(), argv);
        // Only reached when the hand-over failed: the display is already
        // shut, so the reason goes to standard error.
        std::perror(outcome.start.c_str());
        std::_Exit(1);
    }
    std::exit(outcome.status);
}

}  // namespace console
