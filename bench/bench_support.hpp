// What the benchmarks share: a directory of their own to work in, and the
// decks of the largest size the viewer takes.
#pragma once

#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "viewer/viewer.hpp"

namespace bench {

// A fresh directory, made the current one for the scope's life.
class WorkDirectory {
public:
    WorkDirectory() {
        previous_ = std::filesystem::current_path();
        std::string tmpl = (std::filesystem::temp_directory_path() / "korva-bench-XXXXXX").string();
        if (::mkdtemp(tmpl.data()) == nullptr) std::abort();
        path_ = tmpl;
        std::filesystem::current_path(path_);
    }
    ~WorkDirectory() {
        std::error_code ec;
        std::filesystem::current_path(previous_, ec);
        std::filesystem::remove_all(path_, ec);
    }
    WorkDirectory(const WorkDirectory&) = delete;
    WorkDirectory& operator=(const WorkDirectory&) = delete;

private:
    std::filesystem::path path_, previous_;
};

// BLANK.NEC and COMMA.NEC: a thousand wires in a spiral, so that lines of
// every direction and length are drawn, in the blank-separated form and in
// the comma-separated one.
inline void write_thousand_wire_decks() {
    std::ofstream blank("BLANK.NEC", std::ios::binary), comma("COMMA.NEC", std::ios::binary);
    blank << "CM 1000 wires\r\nCE\r\n";
    comma << "CM,1000 wires\r\nCE,\r\n";
    for (int n = 1; n <= viewer::max_wires; ++n) {
        const double a = n * 0.05, r = 1 + n * 0.01;
        const std::string fields = std::to_string(n) + " 11 " + std::to_string(r * std::cos(a)) +
                                   " " + std::to_string(r * std::sin(a)) + " " +
                                   std::to_string(n * 0.002) + " " +
                                   std::to_string(-r * std::cos(a)) + " " +
                                   std::to_string(-r * std::sin(a)) + " 0.5 0.001";
        blank << "GW " << fields << "\r\n";
        std::string with_commas = fields;
        for (char& c : with_commas) c = c == ' ' ? ',' : c;
        comma << "GW," << with_commas << "\r\n";
    }
    blank << "GS 0 0 1\r\nGE 0\r\nEN\r\n";
    comma << "GS,0,0,1\r\nGE,0\r\nEN\r\n";
}

}  // namespace bench
