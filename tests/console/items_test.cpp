// The item scanner on texts held in memory, as korva-nec reads design files.
#include "console/items.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/number_forms.hpp"
#include "console/runtime_error.hpp"

using console::ErrorCode;
using console::ItemKind;
using console::ItemScanner;

namespace {

// The items read, numbers in free form, then what the next read gives.
std::vector<std::string> scan(std::string_view text, std::initializer_list<ItemKind> kinds) {
    ItemScanner scanner(text);
    std::vector<std::string> out;
    for (const console::Item& item : scanner.read_items(kinds)) {
        // Number items leave the text empty, and that picks the printed form. An empty text item
        // would print as a number too, so no case reads one.
        out.push_back(item.text.empty() ? console::free_form(item.number) : item.text);
    }
    // One text read beyond the kinds shows where the scanner stopped, so the last string of each
    // expectation is the next item or the end-of-input message.
    try {
        out.push_back(scanner.read_text());
    } catch (const console::RuntimeError& e) {
        out.push_back(std::string(console::error_message(e.code())));
    }
    return out;
}

constexpr auto N = ItemKind::Number;
constexpr auto T = ItemKind::Text;
constexpr auto W = ItemKind::Whole;

}  // namespace

TEST(ItemScanner, ItemsAsFilesLayThemOut) {
    struct Case {
        const char* text;
        std::initializer_list<ItemKind> kinds;
        std::vector<std::string> expect;
    };
    // The closing read takes text, so the final 3 of the first row has no leading blank, while 1
    // and 2, printed as numbers, do. Whole items round halves to the even neighbour: 2.5 gives 2,
    // 3.5 gives 4.
    const Case cases[] = {
        {"1\t2 ,3", {N, N}, {" 1", " 2", "3"}},         // tabs and blanks separate
        {" \r\n\r\n 7\r\nnext", {N}, {" 7", "next"}},   // line ends skipped before
        {"\"A, B\"  ,C", {T}, {"A, B", "C"}},           // quotes hold commas
        {"plain text \t,x", {T}, {"plain text", "x"}},  // trailing blanks dropped
        {"3.5e1x 12abc", {N, N}, {" 35", " 12", "Input past end of file"}},
        {"2.5,3.5,-2.5", {W, W, W}, {" 2", " 4", "-2", "Input past end of file"}},
        {"1,2\x1a"
         "3,4",
         {N, N},
         {" 1", " 2", "Input past end of file"}},  // Ctrl-Z ends it
    };
    for (const Case& c : cases) EXPECT_EQ(scan(c.text, c.kinds), c.expect) << c.text;
}

TEST(ItemScanner, WholeItemsBeyondSixteenBitsOverflow) {
    // Rounding comes before the range check: 32767.5 goes to 32768 and -32768.6 to -32769, both
    // outside 16 bits, while -32768.4 below goes to -32768 and fits.
    for (const char* text : {"32767.5", "-32768.6", "1e9"}) {
        ItemScanner scanner(text);
        try {
            scanner.read_items({W});
            ADD_FAILURE() << text;
        } catch (const console::RuntimeError& e) {
            EXPECT_EQ(e.code(), ErrorCode::Overflow) << text;
        }
    }
    EXPECT_EQ(ItemScanner("-32768.4").read_items({W})[0].number, -32768.0f);
}

TEST(ItemScanner, AnItemThatOverflowsIsReadPast) {
    // 1e39 is above the largest float, about 3.4e38. The scanner has to move past the item
    // although the read throws, or the next read would meet 1e39 again instead of 7.
    ItemScanner scanner("1e39 7\r\n1e99999999 8");
    EXPECT_THROW(scanner.read_number(), console::RuntimeError);
    EXPECT_EQ(scanner.read_number(), 7.0f);
    EXPECT_THROW(scanner.read_number(), console::RuntimeError);
    EXPECT_EQ(scanner.read_number(), 8.0f);
}

TEST(ItemScanner, LinesEndInCrLfCrOrLf) {
    ItemScanner scanner("one\r\ntwo\rthree\n\nlast");
    // CR LF ends one line, not two, but LF LF leaves an empty line between. The last line needs no
    // line end, and at_end turns true only after it is read.
    for (const char* line : {"one", "two", "three", "", "last"}) {
        EXPECT_FALSE(scanner.at_end());
        EXPECT_EQ(scanner.read_line(), line);
    }
    EXPECT_TRUE(scanner.at_end());
    EXPECT_THROW(scanner.read_line(), console::RuntimeError);
    EXPECT_THROW(scanner.read_number(), console::RuntimeError);
}
