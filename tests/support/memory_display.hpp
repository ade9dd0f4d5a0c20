// A display for tests: keys from a key script held in a string, each dumped
// screen kept in memory.
#pragma once

#include <string>
#include <vector>

#include "console/console.hpp"
#include "console/displays/script.hpp"

namespace testing_support {

class MemoryDisplay : public console::Display {
public:
    explicit MemoryDisplay(std::string script);

    std::optional<console::Key> read_key(bool wait) override;
    void before_clear(const console::Canvas& canvas) override;
    void finish(const console::Canvas& canvas) override;
    void show(const console::Canvas& canvas) override { last_ = &canvas; }

    // The screen as it stood each time the program waited for a key after
    // changing it: what a user saw while typing.
    const std::vector<std::string>& waits() const { return waits_; }

    // The screens dumped so far, each as its rows joined by line feeds.
    const std::vector<std::string>& screens() const { return screens_; }
    // Every dump as the script display writes it to standard output.
    std::string transcript() const;
    std::string transcript_of_waits() const;
    bool spent() const { return spent_; }
    // Keys of the script not yet read.
    std::string rest() const { return script_.substr(pos_); }

private:
    std::string script_;
    std::size_t pos_ = 0;
    console::KeyScriptReader reader_;
    std::vector<std::string> screens_;
    std::vector<std::string> waits_;
    const console::Canvas* last_ = nullptr;
    std::uint64_t last_generation_ = ~0ull;
    bool spent_ = false;
};

}  // namespace testing_support
