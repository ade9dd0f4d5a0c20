// The presenter: one place that turns a value and its form into text on
// the screen or on a channel.
#include "designer/presenter.hpp"

#include "designer/units.hpp"

namespace designer {

// The unit choice is copied here, so switching the design's units later does not change an
// existing presenter; the console is held by reference and must outlive it.
Presenter::Presenter(console::Console& console, const Design& design,
                     std::optional<console::Channel> target)
    : console_(console), metric_(design.metric()), target_(target) {}

// With no target the text goes to the screen; number and picture choose in the same way.
void Presenter::text(std::string_view text, bool line_end) const {
    if (target_) {
        console_.put_text(*target_, text, line_end);
    } else {
        console_.put_text(text, line_end);
    }
}

void Presenter::number(float value, bool line_end) const {
    if (target_) {
        console_.put_number(*target_, value, line_end);
    } else {
        console_.put_number(value, line_end);
    }
}

void Presenter::picture(std::string_view picture, double value, bool line_end) const {
    if (target_) {
        console_.put_picture(*target_, picture, value, line_end);
    } else {
        console_.put_picture(picture, value, line_end);
    }
}

void Presenter::figure(float value, Form form, bool line_end) const {
    if (form.picture.empty()) {
        number(value);
    } else {
        picture(form.picture, value);
    }
    // The figure itself is written without a line end, so this call must run even for an empty
    // unit, or the line would stay open.
    text(form.unit, line_end);
}

void Presenter::metres_or_inches(float inches, Form inch_form, Form metric_form,
                                 bool line_end) const {
    figure(metric() ? metres(inches) : inches, metric() ? metric_form : inch_form, line_end);
}

void Presenter::millimetres_or_inches(float inches, Form inch_form, Form metric_form,
                                      bool line_end) const {
    // Value and form switch on the same test: 0.5 inches shows as about 12.7 in the metric form,
    // or as 0.5 in the inch form.
    figure(metric() ? millimetres(inches) : inches, metric() ? metric_form : inch_form, line_end);
}

void Presenter::ask_metres_or_inches(float& inches, std::string_view inch_prompt,
                                     std::string_view metre_prompt) const {
    // The question goes to the console even when a target channel is set. A typed 2 is stored as
    // 78.74 inches.
    if (metric()) {
        inches = console_.ask_number(metre_prompt);
        inches = inches_from_metres(inches);
    } else {
        inches = console_.ask_number(inch_prompt);
    }
}

}  // namespace designer
