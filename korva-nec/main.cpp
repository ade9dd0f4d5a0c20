/*
 * Passes the arguments after the program's name on and exits with the status returned.
 */
#include "korva-nec/app.hpp"

int main(int argc, char** argv) { return analysis::korva_nec({argv + 1, argv + argc}); }
