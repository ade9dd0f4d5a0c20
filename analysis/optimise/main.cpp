// korva-opt's entry point.
#include "analysis/optimise/app.hpp"

int main(int argc, char** argv) { return optimise::korva_opt(argc, argv); }
