// Shared pieces of the fuzz targets: a display with fixed keys, and a
// scratch directory to work in.
#pragma once

#include <signal.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "console/display.hpp"
#include "system/signals.hpp"

namespace fuzz_support {

// Gives the keys of a short script, then ends the run.
class FixedKeys : public console::Display {
public:
    explicit FixedKeys(std::string keys) : keys_(std::move(keys)) {}
    std::optional<console::Key> read_key(bool) override {
        if (pos_ >= keys_.size()) throw console::ProgramEnd{3};
        const char ch = keys_[pos_++];
        return console::Key{ch == '\n' ? '\r' : ch, 0};
    }

private:
    std::string keys_;
    std::size_t pos_ = 0;
};

// Changes into a fresh directory of our own, once per process.
inline void enter_scratch_directory() {
    static const bool done = [] {
        const char* tmp = std::getenv("TMPDIR");
        std::string tmpl = std::string(tmp ? tmp : "/tmp") + "/korva-fuzz-XXXXXX";
        if (::mkdtemp(tmpl.data()) == nullptr || ::chdir(tmpl.c_str()) != 0) std::abort();
        return true;
    }();
    (void)done;
}

// libFuzzer watches for slow inputs with SIGALRM and reports crashes from
// handlers of its own; the console's handler of the signals that end a
// program, installed once per process by the first Console, would take them
// over and end the run at the first alarm.  It is installed here first, and
// libFuzzer's handlers put back over it.
inline void keep_fuzzer_signal_handlers() {
    static const bool done = [] {
        static struct sigaction found[NSIG];
        for (int sig = 1; sig < NSIG; ++sig) ::sigaction(sig, nullptr, &found[sig]);
        sys::handle_ending_signals();
        for (int sig = 1; sig < NSIG; ++sig) ::sigaction(sig, &found[sig], nullptr);
        return true;
    }();
    (void)done;
}

inline void write_bytes(const char* name, const std::uint8_t* data, std::size_t size) {
    std::FILE* f = std::fopen(name, "wb");
    if (f == nullptr) std::abort();
    std::fwrite(data, 1, size, f);
    std::fclose(f);
}

}  // namespace fuzz_support
