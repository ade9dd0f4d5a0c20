#include "analysis/design_source.hpp"

namespace analysis {

DesignAnalysis analyse_design_file(const std::string&, DesignFormat, std::optional<double>,
                                   double) {
    throw DesignError("design files need the designer's library");
}

}  // namespace analysis
