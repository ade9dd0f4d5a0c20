#include "sheet/build_sheet.hpp"

#include <stdexcept>

#include "system/output_file.hpp"

namespace analysis {

BuildFormat build_format(const std::string& file) {
    const std::size_t dot = file.rfind('.');
    const std::string ext = dot == std::string::npos ? "" : lower(file.substr(dot));
    if (ext == ".txt") return BuildFormat::Text;
    if (ext == ".csv") return BuildFormat::Csv;
    if (ext == ".pdf") return BuildFormat::Pdf;
    throw UsageError("--build: the file name must end in .txt, .csv or .pdf");
}

double boom_spacing_for(double, double) { throw std::logic_error("build sheet: not yet"); }

std::string build_sheet_text(const AntennaRecord&, const BuildSettings&) {
    throw std::logic_error("build sheet: not yet");
}

std::string build_sheet_csv(const AntennaRecord&, const BuildSettings&) {
    throw std::logic_error("build sheet: not yet");
}

void write_build_sheet(sys::OutputFile&, const AntennaRecord&, const BuildSettings&) {
    throw std::logic_error("build sheet: not yet");
}

}  // namespace analysis
