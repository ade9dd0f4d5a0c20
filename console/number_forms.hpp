// The text forms of numbers: the free form, pictures such as "###.###", and
// the rules for reading a number typed by the user or found in a file.
// Every number either program shows, prints or writes goes through here.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "console/runtime_error.hpp"

namespace console {

// Free form of a single-precision value: sign character ("-" or blank), up
// to seven significant digits, exponent form outside the plain range.  No
// trailing blank: put_number adds that.
std::string free_form(float value);

// The free form widened to eight or nine significant digits when seven
// would not read back as the same single-precision value: for files that
// must give back exactly what was saved.
std::string exact_free_form(float value);

// Free form of a whole number: the sign character and the decimal digits.
std::string whole_free_form(std::int64_t value);

// The value written through the picture's one numeric field, literals kept.
// A picture without a field raises "Illegal function call".
std::string picture_form(std::string_view picture, double value);

// Outcome of reading one typed line.
enum class TypedStatus { Ok, Redo, Overflow, TypeMismatch };

struct TypedText {
    TypedStatus status = TypedStatus::Ok;
    std::string text;
};
struct TypedNumber {
    TypedStatus status = TypedStatus::Ok;
    float value = 0.0f;
};
struct TypedWhole {
    TypedStatus status = TypedStatus::Ok;
    std::int16_t value = 0;
};

TypedText parse_typed_text(std::string_view line);
TypedNumber parse_typed_number(std::string_view line);
TypedWhole parse_typed_whole(std::string_view line);

// One number item of a file (the text between separators).  Read as far as
// it forms a number; an item that does not begin with one gives 0.  Raises
// "Overflow" or "Type mismatch" only.
float parse_number_item(std::string_view item);

// The same for the number item at the start of a file's text, which ends at
// the first blank, comma or line end or sooner: its value, how many
// characters the number took (the rest of the item is the caller's to pass
// over), and the run-time error it is, if any.
struct ItemNumber {
    float value = 0.0f;
    std::size_t length = 0;
    std::optional<ErrorCode> error;
};
ItemNumber scan_number_item(std::string_view text);

}  // namespace console
