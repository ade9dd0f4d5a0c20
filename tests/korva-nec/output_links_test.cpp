// Output names told apart by the file at the end of their links, even one
// not yet written: a link to another output's name is that output.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <set>

#include "tests/support/analysis/analysis_harness.hpp"
#include "tests/support/work_dir.hpp"

namespace analysis_test {
namespace {

// A folder with the dipole, a private TMPDIR, and nec2c behind a wrapper
// that leaves a mark when it runs.
struct Surroundings {
    ScopedTempDir dir;
    fs::path tmp = dir.path() / "tmp";
    fs::path bin = dir.path() / "bin";
    Surroundings() {
        fs::create_directory(tmp);
        fs::create_directory(bin);
        write_file(bin / "nec2c", "#!/bin/sh\ntouch '" + (dir.path() / "ran").string() +
                                      "'\nexec " + analysis::find_nec2c()->string() + " \"$@\"\n");
        fs::permissions(bin / "nec2c", fs::perms::owner_all);
        write_file("dipole.nec", dipole_deck);
        fs::create_directory("sub");
    }
    RunSettings settings() const {
        RunSettings s;
        s.env["TMPDIR"] = tmp.string();
        s.env["PATH"] = bin.string() + ":/usr/bin:/bin";
        return s;
    }
};

// HERE at the start of a link's target stands for the test's folder.
std::string rooted(const std::string& to, const fs::path& here) {
    return to.rfind("HERE/", 0) == 0 ? (here / to.substr(5)).string() : to;
}

// Every name under the current folder, links not followed.
std::set<std::string> every_name() {
    std::set<std::string> names;
    for (const auto& e : fs::recursive_directory_iterator(".")) names.insert(e.path().string());
    return names;
}

}  // namespace

TEST(KorvaNecOutputLinks, ALinkToAnotherOutputsNameIsRefusedBeforeTheSweep) {
    REQUIRE_NEC2C();
    struct Case {
        const char* what;
        std::vector<std::pair<std::string, std::string>> links;  // name, where it points
        std::string s1p;
    };
    const Case cases[] = {
        {"a link to a file not yet written", {{"l.s1p", "a.csv"}}, "l.s1p"},
        {"a chain of two links", {{"m.link", "a.csv"}, {"l.s1p", "m.link"}}, "l.s1p"},
        {"a link in another folder", {{"sub/l.s1p", "../a.csv"}}, "sub/l.s1p"},
        {"a link from the root", {{"l.s1p", "HERE/a.csv"}}, "l.s1p"},
        {"a link to the same name by another way", {{"l.s1p", "sub/../a.csv"}}, "l.s1p"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Surroundings s;
        for (const auto& [name, to] : c.links) fs::create_symlink(rooted(to, s.dir.path()), name);
        const auto before = every_name();
        const Outcome r =
            run_korva_nec({"dipole.nec", "--csv", "a.csv", "--s1p", c.s1p}, s.settings());
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(r.err, "korva-nec: --csv a.csv and --s1p " + c.s1p + " are the same file\n");
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(every_name(), before) << "nothing written, nec2c never run";
        EXPECT_TRUE(fs::is_empty(s.tmp));
    }
}

// A link to a name no other output has is written through: the file made
// at its end, the link kept.
TEST(KorvaNecOutputLinks, ALinkToAFreshNameOfItsOwnIsWrittenThrough) {
    REQUIRE_NEC2C();
    Surroundings s;
    fs::create_symlink("b.s1p", "l.s1p");
    const Outcome r =
        run_korva_nec({"dipole.nec", "--csv", "a.csv", "--s1p", "l.s1p"}, s.settings());
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(fs::is_symlink("l.s1p"));
    EXPECT_EQ(read_file("b.s1p").rfind("! korva-nec: dipole.nec", 0), 0u);
    EXPECT_EQ(read_file("a.csv").rfind("mhz,", 0), 0u);
    EXPECT_TRUE(fs::exists("ran"));
}

}  // namespace analysis_test
