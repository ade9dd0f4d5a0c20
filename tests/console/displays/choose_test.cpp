// The display chosen at start brings only what it needs: korva27 in script
// mode maps no video library, while in a window (SDL's offscreen driver) it
// loads the window module and SDL with it.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "tests/support/work_dir.hpp"

namespace {

const std::string korva27 = std::string(KORVA_BINARY_DIR) + "/korva27";

struct Child {
    pid_t pid = -1;
    int keys = -1;     // its standard input, kept open: it waits for keys
    int screens = -1;  // its standard output

    explicit Child(const char* display) {
        int in[2], out[2];
        if (::pipe(in) != 0 || ::pipe(out) != 0) std::abort();
        pid = ::fork();
        if (pid == 0) {
            ::dup2(in[0], 0);
            ::dup2(out[1], 1);
            ::close(in[1]);
            ::close(out[0]);
            ::setenv("KORVA_DISPLAY", display, 1);
            ::setenv("SDL_VIDEODRIVER", "offscreen", 1);
            ::execl(korva27.c_str(), korva27.c_str(), static_cast<char*>(nullptr));
            ::_exit(127);
        }
        ::close(in[0]);
        ::close(out[1]);
        keys = in[1];
        screens = out[0];
    }
    ~Child() {
        if (pid > 0) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, nullptr, 0);
        }
        ::close(keys);
        ::close(screens);
    }

    std::string maps() const {
        std::ifstream in("/proc/" + std::to_string(pid) + "/maps");
        std::ostringstream all;
        all << in.rdbuf();
        return all.str();
    }
};

}  // namespace

TEST(DisplayChoice, ScriptModeMapsNoVideoLibrary) {
    testing_support::ScopedTempDir dir;
    Child child("script");
    // The first screen written out: the program has chosen its display and
    // is running its first dialogue.
    std::string out;
    char c;
    while (out.find("\f\n") == std::string::npos && ::read(child.screens, &c, 1) == 1) out += c;
    ASSERT_NE(out.find("\f\n"), std::string::npos);
    const std::string maps = child.maps();
    EXPECT_NE(maps.find("libstdc++"), std::string::npos) << "the maps are read";
    EXPECT_EQ(maps.find("libSDL2"), std::string::npos) << maps;
    EXPECT_EQ(maps.find("libkorva-window"), std::string::npos) << maps;

    ::close(child.keys);  // no more keys: the script is spent
    child.keys = -1;
    int status = 0;
    ASSERT_EQ(::waitpid(child.pid, &status, 0), child.pid);
    child.pid = -1;
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 3) << status;
}

TEST(DisplayChoice, TheWindowLoadsItsModuleAndSdl) {
#ifndef KORVA_WINDOW
    GTEST_SKIP() << "this build has no window display";
#endif
    testing_support::ScopedTempDir dir;
    Child child("window");
    // The window shows no screen on standard output: look until the module
    // is there, for as long as a slow machine may take.
    std::string maps;
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (std::chrono::steady_clock::now() < until) {
        maps = child.maps();
        if (maps.find("libkorva-window") != std::string::npos) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_NE(maps.find("libkorva-window"), std::string::npos) << maps;
    EXPECT_NE(maps.find("libSDL2"), std::string::npos) << maps;
}
