// korva-opt's files: made ready before the search (so that a folder that
// cannot take them fails first), filled at the end, and put in place
// together, all whole or none.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "analysis/record.hpp"
#include "designer/design.hpp"
#include "korva-opt/options.hpp"
#include "korva-opt/verify.hpp"
#include "system/output_file.hpp"

namespace optimise {

class OutputFiles {
public:
    // Raises analysis::InputError when a file cannot be made ready.
    OutputFiles(const Options& o, const std::string& default_out);

    // The design file, its deck, its sheet, its record and its build
    // sheet.  Raises analysis::RecordError, or the build sheet's errors.
    void write_design(const designer::Design& g, const Checked& check, const Limits& limits);
    void write_history(const std::string& csv);
    void write_front(const std::string& csv, const std::string& plot);
    // Everything written reaches its file, none yet in place: the part
    // that may fail for want of room.  Raises analysis::InputError.
    void finish();
    // Raises analysis::InputError; nothing is put in place then.
    void commit();
    // The files written, by name.
    std::string names() const;
    // Whether one of them is written to standard output, which then holds
    // that file alone.
    bool on_standard_output() const;

    const Options& options() const { return o_; }

private:
    const Options& o_;
    std::unique_ptr<sys::OutputFile> out_, nec_, plot_, history_, pareto_, record_, build_;
    std::vector<sys::OutputFile*> written_;
};

// The record's name: --record, or --out's with .json in place of its
// extension; "" for none.
std::string record_name(const Options& o, const std::string& out);

// What the dense check verified of a design, as a record.
analysis::AntennaRecord design_record(const Checked& check, const Limits& limits, const Options& o);

// The plot sheet as korva-nec draws it, in bytes.
std::string plot_bytes(const std::string& title, const Checked& check, analysis::PlotFormat format);

}  // namespace optimise
