/*
 * Feeds a program its keys from a string and records the screens it leaves. show only remembers
 * the canvas, and read_key takes the text later, so the canvas must outlive the reads that follow.
 */
#include "tests/support/memory_display.hpp"

#include "tests/support/screens.hpp"

namespace testing_support {

MemoryDisplay::MemoryDisplay(std::string script)
    : script_(std::move(script)), reader_([this]() -> int {
          if (pos_ >= script_.size()) return -1;
          // Without the cast, a byte 0xFF could become -1 and look like the script's end.
          return static_cast<unsigned char>(script_[pos_++]);
      }) {}

std::optional<console::Key> MemoryDisplay::read_key(bool /*wait*/) {
    // Waits on an unchanged canvas add no second copy.
    if (last_ != nullptr && last_->generation() != last_generation_) {
        last_generation_ = last_->generation();
        waits_.push_back(last_->text());
    }
    if (!spent_) {
        if (auto key = reader_.next()) return key;
        spent_ = true;
    }
    throw console::ProgramEnd{3};
}

void MemoryDisplay::before_clear(const console::Canvas& canvas) {
    screens_.push_back(canvas.text());
}

void MemoryDisplay::finish(const console::Canvas& canvas) { screens_.push_back(canvas.text()); }

std::string MemoryDisplay::transcript() const { return testing_support::transcript(screens_); }

std::string MemoryDisplay::transcript_of_waits() const {
    return testing_support::transcript(waits_);
}

}  // namespace testing_support
