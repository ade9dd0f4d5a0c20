// The key-script syntax shared by the script display and the tests.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/displays/script.hpp"

namespace {

// Every key of a script, written back as text: special keys as <scan>.
std::string keys_of(const std::string& script) {
    std::size_t pos = 0;
    console::KeyScriptReader reader([&]() -> int {
        return pos < script.size() ? static_cast<unsigned char>(script[pos++]) : -1;
    });
    std::string out;
    while (auto key = reader.next()) {
        if (key->special()) {
            out += "<" + std::to_string(key->scan) + ">";
        } else if (key->ch == '\r') {
            out += "<CR>";
        } else {
            out += key->ch;
        }
    }
    return out;
}

}  // namespace

TEST(KeyScript, TokensLineEndsAndLiterals) {
    struct Case {
        const char* script;
        const char* keys;
    };
    const Case cases[] = {
        {"ab\n", "ab<CR>"},
        {"a\r\nb\rc", "a<CR>b<CR>c"},  // CR LF is one Enter, a lone CR too
        {"\n\n", "<CR><CR>"},
        {"{F1}{f10}{Esc}{ENTER}", "<59><68>\x1b<CR>"},
        {"{UP}{DOWN}{LEFT}{RIGHT}{PGUP}{PGDN}", "<72><80><75><77><73><81>"},
        {"{BS}", "\b"},
        {"{{F1}", "{F1}"},
        {"{NOPE}x", "{NOPE}x"},  // an unknown token stands for itself
        {"{F1", "{F1"},          // so does one the script never closes
    };
    for (const Case& c : cases) EXPECT_EQ(keys_of(c.script), c.keys) << c.script;
}
