// The command line of either program as one table of rows: the parser
// walks the arguments against the rows, and the usage text is made from
// the same rows, so that the two never tell different stories.
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "analysis/option_values.hpp"

namespace analysis {

// One option: its name, the word for its value (none for a flag), its
// help (a line end starts a line of the same column), and what it sets.
// A row without a name is a heading of the usage text.
template <class O>
struct OptionRow {
    const char* name;
    const char* value;
    const char* help;
    void (*take)(O& o, const std::string& name, const std::string& value);
};

// The lines of the options' part of the usage text: each option's name and
// value word, then its help from `column`.
template <class O>
std::string option_lines(std::span<const OptionRow<O>> rows, std::size_t column) {
    std::string text;
    for (const OptionRow<O>& row : rows) {
        if (!row.name) {
            text += std::string(row.help) + "\n";
            continue;
        }
        std::string head =
            std::string("  ") + row.name + (row.value ? std::string(" ") + row.value : "");
        head += head.size() < column ? std::string(column - head.size(), ' ') : " ";
        std::string help = row.help;
        for (std::size_t at; (at = help.find('\n')) != std::string::npos;) {
            text += head + help.substr(0, at) + "\n";
            head = std::string(column, ' ');
            help.erase(0, at + 1);
        }
        text += head + help + "\n";
    }
    return text;
}

// Each argument against the rows: "--name value" or "--name=value", a
// flag alone, "--" before operands only; anything not an option (and "-")
// goes to `operand`.  Raises UsageError with the one line to show.
template <class O, class Operand>
void parse_with(std::span<const OptionRow<O>> rows, const std::vector<std::string>& args, O& o,
                Operand operand) {
    bool operands_only = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        std::string arg = args[i];
        if (operands_only || arg == "-" || arg.empty() || arg[0] != '-') {
            operand(o, arg);
            continue;
        }
        if (arg == "--") {
            operands_only = true;
            continue;
        }
        std::optional<std::string> value;
        if (const std::size_t eq = arg.find('=');
            arg.rfind("--", 0) == 0 && eq != std::string::npos) {
            value = arg.substr(eq + 1);
            arg = arg.substr(0, eq);
        }
        const OptionRow<O>* row = nullptr;
        for (const OptionRow<O>& r : rows) {
            if (r.name && arg == r.name) row = &r;
        }
        if (!row) throw UsageError("unknown option '" + arg + "'");
        if (!row->value && value) throw UsageError(arg + " takes no value");
        if (row->value && !value) {
            if (i + 1 >= args.size()) throw UsageError(arg + " needs a value");
            value = args[++i];
        }
        row->take(o, arg, value.value_or(""));
    }
}

}  // namespace analysis
