/*
 * Runs an action and turns the run-time error it throws, or the lack of one, into a gtest result.
 */
#include "tests/support/errors.hpp"

namespace testing_support {

testing::AssertionResult raises(console::ErrorCode code, const std::function<void()>& action) {
    const auto described = [](console::ErrorCode c) {
        return "error " + std::to_string(static_cast<int>(c)) + " (" +
               std::string(console::error_message(c)) + ")";
    };
    try {
        // Only console::RuntimeError is caught below; an exception of another type passes on to
        // the caller.
        action();
    } catch (const console::RuntimeError& e) {
        if (e.code() == code) return testing::AssertionSuccess();
        return testing::AssertionFailure()
               << "raised " << described(e.code()) << ", not " << described(code);
    }
    return testing::AssertionFailure() << "raised no run-time error, not " << described(code);
}

}  // namespace testing_support
