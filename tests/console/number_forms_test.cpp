/*
 * Checks number-to-text forms against tables of expected text, and the parsers that read typed
 * lines and items back into values. The typed-line parsers hand back a status beside the value, so
 * one template can check two of their tables, while the item parser returns a bare value and
 * raises run-time errors. The exact form and the item parser are also tested as a pair: what one
 * writes, the other must read back unchanged. Expected texts pass through a helper that turns
 * visible blank marks into real blanks.
 */
#include "console/number_forms.hpp"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "console/runtime_error.hpp"
#include "tests/support/errors.hpp"

namespace console {
namespace {

using testing_support::raises;

// Expected texts are written with "␣" for each blank, so that they can be read.
std::string shown(std::string_view text) {
    std::string out;
    const std::string_view mark = "␣";
    for (std::size_t i = 0; i < text.size();) {
        // The mark takes several bytes in UTF-8, so it is compared and skipped as a whole. Near
        // the end substr returns a shorter piece, which cannot match.
        if (text.substr(i, mark.size()) == mark) {
            out += ' ';
            i += mark.size();
        } else {
            out += text[i++];
        }
    }
    return out;
}

// A table of typed lines and what `parse` makes of each: its status and value.
template <typename Case, std::size_t count, typename Parse>
void expect_typed_lines(const Case (&cases)[count], Parse parse) {
    for (const Case& c : cases) {
        const auto got = parse(c.line);
        EXPECT_EQ(got.status, c.status) << "line \"" << c.line << "\"";
        // The value is compared even when the status is a failure, so the tables also require a
        // refused line to give zero.
        EXPECT_EQ(got.value, c.value) << "line \"" << c.line << "\"";
    }
}

TEST(FreeForm, Values) {
    struct Case {
        float value;
        const char* text;
    };
    // A non-negative value gets a blank where the minus sign would stand, and a fraction has no
    // zero before its point. Seven significant digits are kept: 9999999 stays plain, but 12345678
    // needs eight and becomes 1.234568E+07. Small values stay plain while seven decimals hold
    // them, so .0000001 is plain and 1E-08 is not. Negative zero loses its sign.
    const Case cases[] = {
        {0.0f, "␣0"},
        {0.5f, "␣.5"},
        {3.14f, "␣3.14"},
        {1.0f / 3.0f, "␣.3333333"},
        {1.0f / 30.0f, "␣3.333334E-02"},
        {0.0000001f, "␣.0000001"},
        {0.000015f, "␣.000015"},
        {0.00000001f, "␣1E-08"},
        {1234.5678f, "␣1234.568"},
        {1000000.0f, "␣1000000"},
        {12345678.0f, "␣1.234568E+07"},
        {10000000.0f, "␣1E+07"},
        {-0.000012345f, "-1.2345E-05"},
        {0.05f, "␣.05"},
        {-2.5f, "-2.5"},
        {14.2f, "␣14.2"},
        {-0.0f, "␣0"},
        {0.01f, "␣.01"},
        {9999999.0f, "␣9999999"},
        {FLT_MAX, "␣3.402823E+38"},
        {-1e-40f, "-9.999946E-41"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(free_form(c.value), shown(c.text)) << "value " << c.value;
    }
}

TEST(FreeForm, WholeNumbers) {
    EXPECT_EQ(whole_free_form(0), " 0");
    EXPECT_EQ(whole_free_form(320), " 320");
    EXPECT_EQ(whole_free_form(-32768), "-32768");
    // The lowest 64-bit value has no positive counterpart, so negating it before writing the
    // digits would overflow.
    EXPECT_EQ(whole_free_form(INT64_MIN), "-9223372036854775808");
}

TEST(FreeForm, ExactFormReadsBackAsTheSameValue) {
    struct Case {
        float value;
        const char* expected;
    };
    const Case cases[] = {
        {0.1f, "␣.1"},  // seven digits suffice: the free form itself
        {952.561f, "␣952.561"},
        {1234567.125f, "␣1234567.1"},  // plain stays plain
        {3.14159274f, "␣3.1415927"},
        {12345678.0f, "␣1.2345678E+07"},  // exponent stays exponent
        {0.045714286f, "␣4.5714285E-02"},
        {-0.000123456789f, "-1.2345679E-04"},
    };
    for (const Case& c : cases) EXPECT_EQ(exact_free_form(c.value), shown(c.expected)) << c.value;
    // A spread of magnitudes: every value comes back bit for bit.
    std::uint32_t state = 12345;
    for (int i = 0; i < 200000; ++i) {
        state = state * 1664525u + 1013904223u;
        // The top 24 bits of the state give a fraction below 1, so the significand runs from 1 to
        // 2 and the power of two from -40 to 39. The cast to int comes before the subtraction
        // because an unsigned difference would wrap.
        const float v = std::ldexp(1.0f + (state >> 8) / 16777216.0f, int(state % 80) - 40);
        // ASSERT stops at the first mismatch instead of reporting up to 200000 of them.
        ASSERT_EQ(parse_number_item(exact_free_form(v)), v) << exact_free_form(v);
    }
}

TEST(PictureForm, Table) {
    const float values[] = {0.0f,     0.5f,      -0.5f,   0.125f, 2.675f,
                            12.3456f, -12.3456f, 99.999f, -0.001f};
    struct Row {
        const char* picture;
        std::vector<const char*> texts;
    };
    // The sign uses up a digit position: -0.5 in "#.##" drops its zero to give -.50, while "##.##"
    // has room for -0.50. A number too wide for its picture is written in full behind a %, and the
    // width counts after rounding, so 99.999 in "##.##" becomes %100.00. The tie 0.125 rounds up
    // to 0.13, but 2.675f lies just below its decimal and gives 2.67.
    const Row rows[] = {
        {"#.##", {"0.00", "0.50", "-.50", "0.13", "2.67", "%12.35", "%-12.35", "%100.00", "-.00"}},
        {"##.##",
         {"␣0.00", "␣0.50", "-0.50", "␣0.13", "␣2.67", "12.35", "%-12.35", "%100.00", "-0.00"}},
        {"###.#",
         {"␣␣0.0", "␣␣0.5", "␣-0.5", "␣␣0.1", "␣␣2.7", "␣12.3", "-12.3", "100.0", "␣-0.0"}},
        {"###.###",
         {"␣␣0.000", "␣␣0.500", "␣-0.500", "␣␣0.125", "␣␣2.675", "␣12.346", "-12.346", "␣99.999",
          "␣-0.001"}},
        {"####.###,",
         {"␣␣␣0.000,", "␣␣␣0.500,", "␣␣-0.500,", "␣␣␣0.125,", "␣␣␣2.675,", "␣␣12.346,", "␣-12.346,",
          "␣␣99.999,", "␣␣-0.001,"}},
        {"###", {"␣␣0", "␣␣1", "␣-1", "␣␣0", "␣␣3", "␣12", "-12", "100", "␣-0"}},
    };
    for (const Row& row : rows) {
        // The loop below indexes values by the row's length, so a longer row would read past the
        // array.
        ASSERT_EQ(row.texts.size(), std::size(values));
        for (std::size_t i = 0; i < row.texts.size(); ++i) {
            EXPECT_EQ(picture_form(row.picture, values[i]), shown(row.texts[i]))
                << "picture \"" << row.picture << "\" value " << values[i];
        }
    }
}

TEST(PictureForm, MoreCases) {
    struct Case {
        const char* picture;
        double value;
        const char* text;
    };
    // Text around the digit positions is copied, and the % stands directly before the number,
    // after any leading text. In the exponent rows one position is kept for the sign: "##.##"
    // leaves one digit before the point, 1.23E+06, and "#.##" leaves none, 0.12E+07.
    const Case cases[] = {
        {"##.##", 1234567.0f, "%␣1.23E+06"},
        {"#.##", 1234567.0f, "%0.12E+07"},
        {"####.###,", -1234.5678f, "%-1234.568,"},
        {"####", 320, "␣320"},
        {" ###", 60, "␣␣60"},
        {" ###", -10, "␣-10"},
        {" ###", 1000, "␣%1000"},
        {"#.##", 0.005f, "0.00"},
        // The double 2.675 expands to 2.675000000000000 and so rounds up.
        {"#.##", 2.675, "2.68"},
        {"##.##", 9.999f, "10.00"},
        {"##.##", -1234567.0f, "%-1.23E+06"},
        {"###", 1e8f, "%␣10E+07"},
        {"#", 5e5f, "%5E+05"},
        {"#.##", 1e120, "%0.10E+121"},
        {".##", 0.25f, ".25"},
        {"Z=##.# ohm", -3.25f, "Z=-3.3 ohm"},
        {"##.", 2.5f, "␣3."},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(picture_form(c.picture, c.value), shown(c.text))
            << "picture \"" << c.picture << "\" value " << c.value;
    }
}

TEST(PictureForm, Errors) {
    EXPECT_TRUE(raises(ErrorCode::IllegalFunctionCall, [] { picture_form("abc.", 1.0); }));
    EXPECT_TRUE(raises(ErrorCode::IllegalFunctionCall, [] { picture_form("", 1.0); }));
    // The product exceeds the float range and is infinity, which has no free form.
    EXPECT_TRUE(raises(ErrorCode::Overflow, [] { free_form(FLT_MAX * 2.0f); }));
}

TEST(TypedNumber, Lines) {
    struct Case {
        const char* line;
        TypedStatus status;
        float value;
    };
    const TypedStatus ok = TypedStatus::Ok;
    const TypedStatus redo = TypedStatus::Redo;
    // Blanks are dropped even between digits. Hexadecimal and octal values are 16-bit patterns
    // read as signed, so &HFFFF is -1 and &H10000 overflows; & without a letter means octal, so &8
    // is refused. A % suffix demands a whole number in 16-bit range, otherwise the status is
    // TypeMismatch. Too small a number quietly becomes 0, and 16777217 rounds to the nearest
    // float.
    const Case cases[] = {
        {" - 1 2 . 5 ", ok, -12.5f},
        {"1 000", ok, 1000.0f},
        {"", ok, 0.0f},
        {"   ", ok, 0.0f},
        {"+.5", ok, 0.5f},
        {"0.1", ok, 0.1f},
        {"1D3", ok, 1000.0f},
        {"2.5e-1", ok, 0.25f},
        {"2.5E+2", ok, 250.0f},
        // Blanks inside, and exponents written otherwise than the
        // conversion reads them, gather the characters first.
        {"1.5 E3", ok, 1500.0f},
        {"1.5E - 3", ok, 0.0015f},
        {"2.5e0000001", ok, 25.0f},
        {"2.5d+01", ok, 25.0f},
        {".5e1", ok, 5.0f},
        {"16777217", ok, 16777216.0f},
        {"&H1F", ok, 31.0f},
        {"&hff", ok, 255.0f},
        {"&O17", ok, 15.0f},
        {"&17", ok, 15.0f},
        {"&HFFFF", ok, -1.0f},
        {"5%", ok, 5.0f},
        {"5!", ok, 5.0f},
        {"5#", ok, 5.0f},
        {"5&", ok, 5.0f},
        {"1e-50", ok, 0.0f},
        {"5.5%", TypedStatus::TypeMismatch, 0.0f},
        {"40000%", TypedStatus::TypeMismatch, 0.0f},
        {"1e39", TypedStatus::Overflow, 0.0f},
        {"&H10000", TypedStatus::Overflow, 0.0f},
        {"12,5", redo, 0.0f},
        {"12abc", redo, 0.0f},
        {"1.2.3", redo, 0.0f},
        {"5%%", redo, 0.0f},
        {"1E", redo, 0.0f},
        {"-", redo, 0.0f},
        {".", redo, 0.0f},
        {"&H", redo, 0.0f},
        {"&8", redo, 0.0f},
    };
    // The parser's type is deduced from its bare name, which would fail if it became an overload
    // set.
    expect_typed_lines(cases, parse_typed_number);
}

TEST(TypedWhole, Lines) {
    struct Case {
        const char* line;
        TypedStatus status;
        std::int16_t value;
    };
    const TypedStatus ok = TypedStatus::Ok;
    // Ties go to the even neighbour, and the range is checked after rounding: -32768.5 becomes
    // -32768 and fits, while 32767.5 becomes 32768 and overflows.
    const Case cases[] = {
        {"2.5", ok, 2},
        {"3.5", ok, 4},
        {"-2.5", ok, -2},
        {"2.6", ok, 3},
        {"32767", ok, 32767},
        {"-32768", ok, -32768},
        {"-32768.5", ok, -32768},
        {"&H1F", ok, 31},
        {"7%", ok, 7},
        {"", ok, 0},
        {"40000", TypedStatus::Overflow, 0},
        {"32767.5", TypedStatus::Overflow, 0},
        {"5.5%", TypedStatus::TypeMismatch, 0},
        {"abc", TypedStatus::Redo, 0},
    };
    expect_typed_lines(cases, parse_typed_whole);
}

TEST(TypedText, Lines) {
    struct Case {
        const char* line;
        TypedStatus status;
        const char* text;
    };
    const TypedStatus ok = TypedStatus::Ok;
    const TypedStatus redo = TypedStatus::Redo;
    // Outer blanks are trimmed, but blanks and commas inside quotes are kept. A quote counts only
    // at the start of the text, and a missing closing quote is accepted. An unquoted comma, or
    // anything but blanks after the closing quote, asks for the line again.
    const Case cases[] = {
        {"  abc def  ", ok, "abc def"}, {"", ok, ""},           {"\"a, b\"", ok, "a, b"},
        {"  \"␣x␣\"  ", ok, "␣x␣"},     {"\"open", ok, "open"}, {"a\"b", ok, "a\"b"},
        {"abc, def", redo, ""},         {"abc,", redo, ""},     {"\"abc\" x", redo, ""},
        {"\"abc\",x", redo, ""},
    };
    for (const Case& c : cases) {
        const TypedText t = parse_typed_text(shown(c.line));
        EXPECT_EQ(t.status, c.status) << "line \"" << c.line << "\"";
        EXPECT_EQ(t.text, shown(c.text)) << "line \"" << c.line << "\"";
    }
}

TEST(NumberItem, Items) {
    struct Case {
        const char* item;
        float value;
    };
    // The longest numeric beginning counts and the rest is ignored, so 12abc gives 12 here
    // although a typed line refuses it. With no number at the start the result is 0.
    const Case cases[] = {
        {"12abc", 12.0f}, {"abc", 0.0f},        {"", 0.0f},      {"-", 0.0f},
        {"1E", 1.0f},     {"3.25D-1x", 0.325f}, {"-.5", -0.5f},  {"&H1F", 31.0f},
        {"5%x", 5.0f},    {"7.5.2", 7.5f},      {"1e-50", 0.0f}, {"2.5E+2!", 250.0f},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(parse_number_item(c.item), c.value) << "item \"" << c.item << "\"";
    }
    // With no status to return, range and suffix failures are raised as errors.
    EXPECT_TRUE(raises(ErrorCode::Overflow, [] { parse_number_item("1e39"); }));
    EXPECT_TRUE(raises(ErrorCode::TypeMismatch, [] { parse_number_item("5.5%"); }));
}

}  // namespace
}  // namespace console
