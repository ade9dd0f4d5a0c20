// korva-opt's entry point.
#include "korva-opt/app.hpp"

int main(int argc, char** argv) { return optimise::korva_opt(argc, argv); }
