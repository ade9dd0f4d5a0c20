// The whole menu-C calculation of a design without its screens, for a
// program that needs the designer's figures without asking anything.
#pragma once

#include <string>

#include "designer/design.hpp"

namespace designer {

// The steps of the calculation dialogue in its order: spacings, rear ratio,
// element lengths, front ratio, the front-element check, the dipole
// impedances, the check of the recorded feeder impedance ZCHAR, the input
// resistance.  An accepted design gets CALCFLAG = 1 and gives ""; a
// rejected one gives the dialogue's reason and keeps CALCFLAG.  Arithmetic
// faults are run-time errors (console::RuntimeError), the record left as
// the fault found it.
std::string compute_design(Design& design);

}  // namespace designer
