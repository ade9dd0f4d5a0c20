// A case folder of tests/cases and the settings of its file `case`.
//
// A folder holds:
//   case             what runs, one setting a line (see below)
//   keys             the keys typed, in the script syntax, byte for byte
//   given/           files the run starts with, copied into its directory
//   screens.txt      every screen dumped, as the script display writes them
//   waits.txt        the screen at each wait for a key, a typed line once
//                    it is complete (runs in memory only)
//   last-screen.txt  the screen the run ends on
//   written/         every file the run creates or changes, as it must be
//
// The settings, one a line; lines that begin with # are comments, and the
// first ones say what the case shows:
//   program: korva27 | tesquin2
//   run: memory script          memory: this process, on the memory display
//                               (the default); script: the built program
//   status: 0                   the exit status (default 3: the keys ran out)
//   fixture: designer/four.lpd [as NAME]    a file of tests/fixtures to copy in
//   nec2c: NAME [segments N]    a written deck nec2c must accept
//   starts: tesquin2            the program it starts in its place (memory runs;
//                               the status of such a run is 0)
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace cases {

struct Fixture {
    std::string from;  // below tests/fixtures
    std::string as;    // its name in the run's directory
};

struct NecCheck {
    std::string deck;
    int segments = -1;  // unchecked when negative
};

struct CaseFile {
    std::filesystem::path folder;
    std::string name;
    std::string program;
    bool in_memory = true;
    bool by_script = false;
    int status = 3;
    std::vector<Fixture> fixtures;
    std::vector<NecCheck> nec2c;
    std::string starts;
};

// Reads the folder's file `case`; a setting it does not know, or a missing
// program or keys file, is a std::runtime_error that says where.
CaseFile load_case(const std::filesystem::path& folder);

// Every folder below `root` that holds a file `case`, sorted by name.
std::vector<std::filesystem::path> case_folders(const std::filesystem::path& root);

}  // namespace cases
