// The report as the record sees it.  What the print/view menu and the
// report show and write are the cases designer_report_*.
#include <gtest/gtest.h>

#include "tests/designer/designer_harness.hpp"

using testing_support::copy_design;
using testing_support::recall_lpa;
using testing_support::recall_lpd;
using testing_support::run_designer;
using testing_support::ScopedTempDir;

// The report computes the whole design and marks it as calculated; where no
// feeder impedance was recalled, it takes the one it asks for.
TEST(Report, CalculatesTheDesign) {
    struct Case {
        const char* fixture;
        std::string keys;
        float ZCHAR;
    };
    const Case cases[] = {
        {"example_taper.lpd", recall_lpd("example_taper") + "PP\n", 200},
        {"example.lpa", recall_lpa("example") + "PV\n\n250\n\n", 250},
    };
    for (const Case& c : cases) {
        ScopedTempDir dir;
        copy_design(c.fixture);
        auto run = run_designer("NN" + c.keys);
        EXPECT_EQ(run->design.CALCFLAG, 1) << c.fixture;
        EXPECT_EQ(run->design.ZCHAR, c.ZCHAR) << c.fixture;
    }
}
