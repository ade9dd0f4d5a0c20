// How the dialogues, the report and the files show a design's values: the
// unit system and the target (the screen or a channel) are decided once,
// where a screen or report is set up, and every length then goes through
// one call that knows both.
#pragma once

#include <optional>
#include <string_view>

#include "console/console.hpp"
#include "designer/design.hpp"

namespace designer {

// One shown figure: its picture ("" for the free form) and the words after it.
struct Form {
    std::string_view picture;
    std::string_view unit;
};

class Presenter {
public:
    // In the units the design record names, to the screen or to a channel
    // (a print file or "SCRN:").
    Presenter(console::Console& console, const Design& design,
              std::optional<console::Channel> target = {});

    // Metres and millimetres; otherwise inches and feet.
    bool metric() const { return metric_; }
    console::Console& console() const { return console_; }

    void text(std::string_view text, bool line_end = false) const;
    void number(float value, bool line_end = false) const;
    void picture(std::string_view picture, double value, bool line_end = false) const;

    // A length held in inches, shown in inches or in metres.
    void metres_or_inches(float inches, Form inch_form, Form metric_form,
                          bool line_end = false) const;
    // A length held in inches, shown in inches or in millimetres.
    void millimetres_or_inches(float inches, Form inch_form, Form metric_form,
                               bool line_end = false) const;

    // Asks for a length in inches or in metres and stores it in inches.  The
    // typed figure is stored first, then converted, so a conversion that
    // overflows leaves the field as typed.
    void ask_metres_or_inches(float& inches, std::string_view inch_prompt,
                              std::string_view metre_prompt) const;

private:
    void figure(float value, Form form, bool line_end) const;

    console::Console& console_;
    bool metric_;
    std::optional<console::Channel> target_;
};

}  // namespace designer
