// The designer's own design files: one line of number items, nine values
// (.LPA) or twelve (.LPD), every length in inches.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "designer/design.hpp"

namespace designer {

enum class LpFormat { LPA, LPD };

// ".LPA" or ".LPD".
std::string_view design_file_extension(LpFormat format);
// The format of a design file by its extension, in any case; none for
// another name.
std::optional<LpFormat> design_file_format(std::string_view path);

// The file's one line, without its line end: F1 FH TAU SIGMA BL N D(1) L(1)
// DIA, and for LPD DIAF DIAR ZCHAR, each an item that reads back as the
// same single-precision value.
std::string design_file_line(LpFormat format, const Design& design);

// Reads a design's values in the file's order, each from next_number, which
// may raise a run-time error (the file ends, a number too large).  Sets
// CALCFLAG = 0 first (the arrays of an earlier calculation do not belong
// to the recalled values) and assigns each field as it is read, so a fault
// leaves the fields read so far; at the end an LPA design gets DIAF = DIAR
// = DIA, and PARMFLAG = 1.
void read_design_values(LpFormat format, const std::function<float()>& next_number, Design& design);

}  // namespace designer
