// korva-opt tells its outputs apart by the file at the end of their links,
// even one not yet written, and refuses before the search.
#include <gtest/gtest.h>

#include <filesystem>

#include "nec/engine.hpp"
#include "tests/korva-opt/opt_harness.hpp"
#include "tests/support/work_dir.hpp"

namespace {

namespace fs = std::filesystem;
using namespace opt_test;

// None of the files the links lead to exists yet, so the program has to follow the names
// themselves: h.csv leads through m.link to d.nec, which --nec also names.
TEST(KorvaOptOutputLinks, ALinkToAnotherOutputsNameIsRefusedBeforeTheSearch) {
    const auto nec2c = analysis::find_nec2c();
    ASSERT_TRUE(nec2c.has_value()) << "nec2c not found";
    struct Case {
        const char* what;
        std::vector<std::pair<std::string, std::string>> links;  // name, where it points
        std::vector<std::string> outputs;
        std::string message;
    };
    const Case cases[] = {
        {"the deck's name a link to the design's",
         {{"l.nec", "a.lpd"}},
         {"--out", "a.lpd", "--nec", "l.nec"},
         "--out a.lpd and --nec l.nec are the same file"},
        {"the history's name a link to a link to the deck's",
         {{"m.link", "d.nec"}, {"h.csv", "m.link"}},
         {"--nec", "d.nec", "--history", "h.csv"},
         "--nec d.nec and --history h.csv are the same file"},
        {"the plot's name a link to the design's, from the root",
         {{"p.png", "HERE/a.lpd"}},
         {"--out", "./a.lpd", "--plot", "p.png"},
         "--out ./a.lpd and --plot p.png are the same file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        testing_support::ScopedTempDir dir;
        fs::create_directory("bin");
        testing_support::write_file("bin/nec2c", "#!/bin/sh\ntouch '" +
                                                     (dir.path() / "ran").string() + "'\nexec " +
                                                     nec2c->string() + " \"$@\"\n");
        fs::permissions("bin/nec2c", fs::perms::owner_all);
        for (auto [name, to] : c.links) {
            // HERE/ marks a target to be made absolute, as the folder's name is known only now:
            // HERE/a.lpd becomes the folder's path with a.lpd, the same file --out calls ./a.lpd.
            if (to.rfind("HERE/", 0) == 0) to = (dir.path() / to.substr(5)).string();
            fs::create_symlink(to, name);
        }
        // Taken after the script and links are in place, so any later difference comes from the
        // run.
        const auto before = folder_names();
        std::vector<std::string> args = small_search(8);
        args.insert(args.end(), c.outputs.begin(), c.outputs.end());
        RunSettings settings;
        settings.env["PATH"] = (dir.path() / "bin").string() + ":/usr/bin:/bin";
        const Outcome r = run_korva_opt(args, settings);
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(r.err, "korva-opt: " + c.message + "\n");
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(folder_names(), before) << "nothing written, nec2c never run";
    }
}

}  // namespace
