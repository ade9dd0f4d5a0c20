// Reading the text of a file held in memory: whole lines, and items (texts
// and numbers) as a design file or a deck lays them out.  Pure: no channel,
// no screen, so that a program without a console can read the same files.
#pragma once

#include <cstddef>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace console {

enum class ItemKind { Text, Number, Whole };

// One value read by read_items.
struct Item {
    std::string text;
    float number = 0.0f;
};

// Blanks and tabs separate items; a comma or a line end finishes one.  A
// text item runs to a comma or a line end without its trailing blanks, or,
// when it begins with a double quote, to the next double quote.  A number
// item ends at a blank too and is read by the rules of a file's number
// items; a Whole one is then rounded, halves to even, and beyond 16 bits is
// "Overflow".  Reading past the end is "Input past end of file"; a Ctrl-Z
// in the text ends it.
class ItemScanner {
public:
    explicit ItemScanner(std::string_view text);

    std::vector<Item> read_items(std::initializer_list<ItemKind> kinds);
    float read_number();
    std::string read_text();
    // The next line without its line end (CR LF, CR or LF).
    std::string read_line();
    bool at_end() const { return at_ == end_; }

private:
    void read_item(ItemKind kind, Item& item);
    void finish_item();

    const char* at_;  // the next byte
    const char* end_;
};

}  // namespace console
