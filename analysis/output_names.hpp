// The files a run is asked to write, checked against the file it reads
// and against each other by what they are on disk, not by how they are
// named: "./x.png" and "x.png", a link and its target are one file, and
// so are a link and another name of the file it leads to, even before that
// file exists.
#pragma once

#include <string>
#include <vector>

namespace analysis {

struct NamedOutput {
    std::string option;  // "--csv"
    std::string name;    // as given; empty for none
};

// An output that is the input, or two outputs on one file, would destroy
// what is read or written: InputError naming them, before anything runs.
// Standard output and devices are no file one output could overwrite for
// another.
void check_output_names(const std::string& input, const std::vector<NamedOutput>& outputs);

}  // namespace analysis
