// The item scanner: a pointer over the text, the separators looked up in a
// table, and the number items handed to the number forms where they stand.
#include "console/items.hpp"

#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "console/number_forms.hpp"
#include "console/runtime_error.hpp"

namespace console {

namespace {

enum : std::uint8_t { blank = 1, line_end = 2, comma = 4 };

constexpr std::array<std::uint8_t, 256> kinds_of_bytes = [] {
    std::array<std::uint8_t, 256> kinds{};
    kinds[' '] = kinds['\t'] = blank;
    kinds['\r'] = kinds['\n'] = line_end;
    kinds[','] = comma;
    return kinds;
}();

std::uint8_t kind_of(char c) { return kinds_of_bytes[static_cast<unsigned char>(c)]; }

// The first byte from p on of one of the kinds, or end.
const char* find_kind(const char* p, const char* end, std::uint8_t kinds) {
    while (p != end && (kind_of(*p) & kinds) == 0) ++p;
    return p;
}

}  // namespace

ItemScanner::ItemScanner(std::string_view text) {
    text = text.substr(0, text.find('\x1a'));
    at_ = text.data();
    end_ = text.data() + text.size();
}

std::string ItemScanner::read_line() {
    if (at_end()) raise(ErrorCode::InputPastEndOfFile);
    const char* stop = find_kind(at_, end_, line_end);
    std::string line(at_, stop);
    if (stop != end_) stop += *stop == '\r' && stop + 1 != end_ && stop[1] == '\n' ? 2 : 1;
    at_ = stop;
    return line;
}

std::vector<Item> ItemScanner::read_items(std::initializer_list<ItemKind> kinds) {
    std::vector<Item> items(kinds.size());
    Item* item = items.data();
    for (ItemKind kind : kinds) {
        while (at_ != end_ && (kind_of(*at_) & (blank | line_end)) != 0) ++at_;
        if (at_end()) raise(ErrorCode::InputPastEndOfFile);
        read_item(kind, *item++);
        finish_item();
    }
    return items;
}

float ItemScanner::read_number() { return read_items({ItemKind::Number})[0].number; }

std::string ItemScanner::read_text() { return read_items({ItemKind::Text})[0].text; }

void ItemScanner::read_item(ItemKind kind, Item& item) {
    if (kind == ItemKind::Text) {
        if (*at_ == '"') {
            const char* open = at_ + 1;
            const void* close = std::memchr(open, '"', static_cast<std::size_t>(end_ - open));
            const char* stop = close != nullptr ? static_cast<const char*>(close) : end_;
            item.text.assign(open, stop);
            at_ = stop == end_ ? end_ : stop + 1;
            return;
        }
        const char* stop = find_kind(at_, end_, comma | line_end);
        const char* last = stop;
        while (last != at_ && (kind_of(last[-1]) & blank) != 0) --last;
        item.text.assign(at_, last);
        at_ = stop;
        return;
    }
    // The item is read past even when it does not hold a number that fits.
    const ItemNumber number =
        scan_number_item(std::string_view(at_, static_cast<std::size_t>(end_ - at_)));
    at_ = find_kind(at_ + number.length, end_, comma | blank | line_end);
    if (number.error) raise(*number.error);
    item.number = number.value;
    if (kind == ItemKind::Whole) {
        const double whole = std::nearbyint(static_cast<double>(item.number));
        if (whole < -32768.0 || whole > 32767.0) raise(ErrorCode::Overflow);
        item.number = static_cast<float>(whole);
    }
}

// After an item: blanks, then one comma or line end, are consumed.
void ItemScanner::finish_item() {
    while (at_ != end_ && (kind_of(*at_) & blank) != 0) ++at_;
    if (at_ == end_) return;
    if (*at_ == ',' || *at_ == '\n') {
        ++at_;
    } else if (*at_ == '\r') {
        ++at_;
        if (at_ != end_ && *at_ == '\n') ++at_;
    }
}

}  // namespace console
