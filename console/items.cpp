// The item scanner, one byte at a time.
#include "console/items.hpp"

#include <cmath>

#include "console/number_forms.hpp"
#include "console/runtime_error.hpp"

namespace console {

namespace {

bool is_blank(int c) { return c == ' ' || c == '\t'; }
bool is_line_end(int c) { return c == '\r' || c == '\n'; }

}  // namespace

ItemScanner::ItemScanner(std::string_view text) : text_(text.substr(0, text.find('\x1a'))) {}

int ItemScanner::peek() const {
    if (at_end()) return -1;
    return static_cast<unsigned char>(text_[position_]);
}

int ItemScanner::get() {
    const int c = peek();
    if (c >= 0) ++position_;
    return c;
}

std::string ItemScanner::read_line() {
    if (at_end()) raise(ErrorCode::InputPastEndOfFile);
    std::string line;
    for (int c = get(); c >= 0; c = get()) {
        if (c == '\n') break;
        if (c == '\r') {
            if (peek() == '\n') get();
            break;
        }
        line += static_cast<char>(c);
    }
    return line;
}

std::vector<Item> ItemScanner::read_items(std::initializer_list<ItemKind> kinds) {
    std::vector<Item> items;
    items.reserve(kinds.size());
    for (ItemKind kind : kinds) {
        while (is_blank(peek()) || is_line_end(peek())) get();
        if (at_end()) raise(ErrorCode::InputPastEndOfFile);
        items.push_back(read_item(kind));
        finish_item();
    }
    return items;
}

float ItemScanner::read_number() { return read_items({ItemKind::Number})[0].number; }

std::string ItemScanner::read_text() { return read_items({ItemKind::Text})[0].text; }

Item ItemScanner::read_item(ItemKind kind) {
    Item item;
    if (kind == ItemKind::Text) {
        if (peek() == '"') {
            get();
            for (int c = get(); c >= 0 && c != '"'; c = get()) item.text += static_cast<char>(c);
        } else {
            while (peek() >= 0 && peek() != ',' && !is_line_end(peek())) {
                item.text += static_cast<char>(get());
            }
            item.text.erase(item.text.find_last_not_of(" \t") + 1);
        }
        return item;
    }
    std::string text;
    while (peek() >= 0 && peek() != ',' && !is_blank(peek()) && !is_line_end(peek())) {
        text += static_cast<char>(get());
    }
    item.number = parse_number_item(text);
    if (kind == ItemKind::Whole) {
        const double whole = std::nearbyint(static_cast<double>(item.number));
        if (whole < -32768.0 || whole > 32767.0) raise(ErrorCode::Overflow);
        item.number = static_cast<float>(whole);
    }
    return item;
}

// After an item: blanks, then one comma or line end, are consumed.
void ItemScanner::finish_item() {
    while (is_blank(peek())) get();
    const int c = peek();
    if (c == ',') {
        get();
    } else if (c == '\r') {
        get();
        if (peek() == '\n') get();
    } else if (c == '\n') {
        get();
    }
}

}  // namespace console
