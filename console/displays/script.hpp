// The script display: key presses come from a key script, and the text grid
// is written out as plain text at every screen change that matters (just
// before a clear, when the program ends, when the script runs out), with
// control characters shown as "?".
//
// Script syntax: each character is one key; a line end (LF, CR or CR LF) is
// Enter; {F1} {F10} {ESC} {ENTER} {BS} {UP} {DOWN} {LEFT} {RIGHT} {PGUP}
// {PGDN} are the special keys; {{ is a literal "{".
#pragma once

#include <cstdio>
#include <functional>
#include <optional>
#include <string>

#include "console/display.hpp"
#include "console/displays/snapshot.hpp"

namespace console {

// Turns the bytes of a key script into keys, one at a time, never reading a
// byte before it is needed.
class KeyScriptReader {
public:
    // get_byte returns the next byte, or -1 at the end of the script.
    explicit KeyScriptReader(std::function<int()> get_byte) : get_byte_(std::move(get_byte)) {}
    std::optional<Key> next();

private:
    std::function<int()> get_byte_;
    bool after_cr_ = false;
    std::string pending_;  // the rest of an unknown token, still to come
};

// The text of a screen dump: each row without trailing blanks, then a line
// holding only a form feed.
std::string screen_dump(const Canvas& canvas);

class ScriptDisplay : public Display {
public:
    // Keys from the file descriptor (read a byte at a time, so that keys
    // left over pass to a program started in our place), screens to out.
    // A failed write to out ends the run with lost_output_status and a
    // message on standard error, the program's name first.  A script that
    // runs out is told there too, with why_script: why the keys come from a
    // script, since a newcomer may not know that they do.
    ScriptDisplay(int key_fd, std::FILE* out, std::string program, std::string why_script);

    std::optional<Key> read_key(bool wait) override;
    void before_clear(const Canvas& canvas) override;
    void finish(const Canvas& canvas) override;
    bool output_lost() const override { return lost_; }

    // From now on each dumped screen is also written as a picture there.
    void save_pictures(std::string folder, std::string prefix) {
        pictures_.emplace(std::move(folder), std::move(prefix));
    }

private:
    // False when the screen could not be written, now or before.
    bool dump(const Canvas& canvas);

    int key_fd_;
    std::FILE* out_;
    std::string program_;
    std::string why_script_;
    KeyScriptReader reader_;
    bool spent_ = false;
    bool lost_ = false;
    std::optional<SnapshotFolder> pictures_;
};

}  // namespace console
