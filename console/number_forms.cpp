// The number forms, and the parsers of typed values and of file items.
#include "console/number_forms.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <optional>
#include <string>
#include <system_error>

#include "console/runtime_error.hpp"

namespace console {
namespace {

constexpr int kExpansionDigits = 16;

// A magnitude as its first 16 significant digits, d[0].d[1]d[2]... times
// 10 to the power exp.  All rounding of the text forms works on these digits
// rather than on the binary value, so that halves go away from zero.
struct Expansion {
    char d[kExpansionDigits];
    int exp = 0;
    bool zero = true;
};

Expansion expand(double magnitude) {
    Expansion x;
    if (magnitude == 0.0) {
        return x;
    }
    // Layout of the text: d.ddddddddddddddde+XX, the exponent two or three digits.
    char buf[32];
    const auto res = std::to_chars(buf, buf + sizeof buf, magnitude, std::chars_format::scientific,
                                   kExpansionDigits - 1);
    x.d[0] = buf[0];
    std::memcpy(x.d + 1, buf + 2, kExpansionDigits - 1);
    const char* p = buf + kExpansionDigits + 2;
    const bool negative_exp = *p++ == '-';
    int e = 0;
    for (; p < res.ptr; ++p) {
        e = e * 10 + (*p - '0');
    }
    x.exp = negative_exp ? -e : e;
    x.zero = false;
    return x;
}

// A rounded magnitude: n digits (trailing zeros possible), the first at
// place exp.  n == 0 is zero.
struct Rounded {
    char d[kExpansionDigits];
    int n = 0;
    int exp = 0;

    char digit_at(int place) const {
        const int i = exp - place;
        return i >= 0 && i < n ? d[i] : '0';
    }
};

// Keeps the first `keep` digits of the expansion; the first dropped digit
// alone decides whether the kept ones go up.
Rounded round_keeping(const Expansion& x, int keep) {
    Rounded r;
    if (x.zero || keep < 0) {
        return r;
    }
    r.exp = x.exp;
    if (keep == 0) {
        if (x.d[0] >= '5') {
            r.d[0] = '1';
            r.n = 1;
            r.exp = x.exp + 1;
        }
        return r;
    }
    if (keep >= kExpansionDigits) {
        std::memcpy(r.d, x.d, kExpansionDigits);
        r.n = kExpansionDigits;
        return r;
    }
    std::memcpy(r.d, x.d, static_cast<std::size_t>(keep));
    r.n = keep;
    if (x.d[keep] >= '5') {
        int i = keep - 1;
        while (i >= 0 && r.d[i] == '9') {
            r.d[i--] = '0';
        }
        if (i >= 0) {
            ++r.d[i];
        } else {
            r.d[0] = '1';
            ++r.exp;
        }
    }
    return r;
}

void check_finite(double value) {
    if (!std::isfinite(value)) {
        raise(ErrorCode::Overflow);
    }
}

// Writes "E", the sign and at least two digits.
char* put_exponent(char* out, int exp) {
    *out++ = 'E';
    *out++ = exp < 0 ? '-' : '+';
    const int a = exp < 0 ? -exp : exp;
    if (a >= 100) {
        *out++ = static_cast<char>('0' + a / 100);
    }
    *out++ = static_cast<char>('0' + a / 10 % 10);
    *out++ = static_cast<char>('0' + a % 10);
    return out;
}

struct Field {
    std::size_t begin = 0;
    std::size_t end = 0;
    int left = 0;
    int right = 0;
};

// The field is the first run of '#', with at most one '.' that has a '#'
// after it.  A point after the last '#' is a literal, as is everything else.
Field find_field(std::string_view picture) {
    const std::size_t size = picture.size();
    auto is_point_of_field = [&](std::size_t i) {
        return picture[i] == '.' && i + 1 < size && picture[i + 1] == '#';
    };
    std::size_t i = 0;
    while (i < size && picture[i] != '#' && !is_point_of_field(i)) {
        ++i;
    }
    if (i == size) {
        raise(ErrorCode::IllegalFunctionCall);
    }
    Field f;
    f.begin = i;
    for (; i < size && picture[i] == '#'; ++i) {
        ++f.left;
    }
    if (i < size && is_point_of_field(i)) {
        for (++i; i < size && picture[i] == '#'; ++i) {
            ++f.right;
        }
    }
    f.end = i;
    return f;
}

// Lays a rounded magnitude with `whole` integer digits and `right` fraction
// digits after `blanks` blanks; the last due blank gives way to a leading zero.
void lay(std::string& out, const Rounded& r, int whole, int right, bool negative, int blanks) {
    const bool lead_zero = whole == 0 && blanks >= 1;
    if (lead_zero) {
        --blanks;
    }
    out.append(static_cast<std::size_t>(blanks), ' ');
    if (negative) {
        out += '-';
    }
    if (lead_zero) {
        out += '0';
    }
    for (int place = whole - 1; place >= 0; --place) {
        out += r.digit_at(place);
    }
    if (right > 0) {
        out += '.';
        for (int place = -1; place >= -right; --place) {
            out += r.digit_at(place);
        }
    }
}

void put_field(std::string& out, double value, int left, int right) {
    const bool negative = value < 0;
    const Expansion x = expand(std::fabs(value));
    const Rounded r = round_keeping(x, x.exp + 1 + right);
    const int whole = r.n == 0 || r.exp < 0 ? 0 : r.exp + 1;
    const int need = whole + (negative ? 1 : 0);
    if (need <= left) {
        lay(out, r, whole, right, negative, left - need);
        return;
    }
    out += '%';
    if (need - left < 5) {
        lay(out, r, whole, right, negative, 0);
        return;
    }
    int mantissa_whole = left > 1 ? left - 1 : 0;
    if (mantissa_whole == 0 && right == 0) {
        mantissa_whole = 1;
    }
    Rounded m = round_keeping(x, mantissa_whole + right);
    const int exp = m.exp - (mantissa_whole - 1);
    m.exp = mantissa_whole - 1;
    const int blanks = left - mantissa_whole - (negative ? 1 : 0);
    lay(out, m, mantissa_whole, right, negative, blanks > 0 ? blanks : 0);
    char buf[8];
    out.append(buf, put_exponent(buf, exp));
}

// ---- Reading numbers ----

enum class ScanStatus { NoNumber, Ok, Overflow, TypeMismatch };

struct Scan {
    ScanStatus status = ScanStatus::NoNumber;
    float value = 0.0f;
    std::size_t end = 0;  // just past the number
};

constexpr bool is_blank(char c) { return c == ' '; }
constexpr bool is_digit(char c) { return c >= '0' && c <= '9'; }

int hex_value(char c) {
    if (is_digit(c)) {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

// The characters of a number as the scanner sees them.  Blanks anywhere in
// a typed line do not count, so a line that holds any is read from a copy
// without them; a file item never holds one.
class Cursor {
public:
    explicit Cursor(std::string_view s) : p_(s.data()), end_(s.data() + s.size()) {}

    char peek() const { return p_ != end_ ? *p_ : '\0'; }
    // The character k places on.
    char peek(std::size_t k) const {
        return k < static_cast<std::size_t>(end_ - p_) ? p_[k] : '\0';
    }
    void next() { ++p_; }
    void skip(std::size_t k) { p_ += k; }
    const char* at() const { return p_; }
    const char* end() const { return end_; }

private:
    const char* p_;
    const char* end_;
};

bool is_short_whole(float v) { return v >= -32768.0f && v <= 32767.0f && v == std::floor(v); }

// &H, &O and & forms: 16-bit patterns, so &HFFFF is -1.
bool scan_based(Cursor& c, bool negative, Scan& out) {
    int base = 8;
    const char kind = c.peek();
    if (kind == 'H' || kind == 'h') {
        base = 16;
        c.next();
    } else if (kind == 'O' || kind == 'o') {
        c.next();
    }
    long bits = 0;
    bool any = false;
    bool overflow = false;
    for (;;) {
        const int d = hex_value(c.peek());
        if (d < 0 || d >= base) {
            break;
        }
        c.next();
        any = true;
        bits = bits * base + d;
        if (bits > 0xFFFF) {
            overflow = true;
            bits = 0xFFFF;
        }
    }
    if (!any) {
        return false;
    }
    const long pattern = bits > 0x7FFF ? bits - 0x10000 : bits;
    out.status = overflow ? ScanStatus::Overflow : ScanStatus::Ok;
    out.value = static_cast<float>(negative ? -pattern : pattern);
    return true;
}

// The power of ten the value of the digits lies below: [10^(order-1),
// 10^order); zero digits alone have none.
std::optional<int> order_of(const char* first, const char* last) {
    int order = 0;
    bool seen_nonzero = false, seen_point = false;
    for (const char* p = first; p != last; ++p) {
        if (*p == '.') {
            seen_point = true;
        } else if (*p != '0' || seen_nonzero) {
            seen_nonzero = true;
            if (!seen_point) ++order;
        } else if (seen_point) {
            --order;
        }
    }
    return seen_nonzero ? std::optional<int>(order) : std::nullopt;
}

// The usual number, written as the conversion reads it (digits, a point,
// an exponent with "e" of at most six digits) and in range, is left to the
// conversion whole, which then also finds where it ends.
bool scan_as_written(Cursor& c, bool negative, Scan& out) {
    const char lead = c.peek();
    if (!is_digit(lead) && lead != '.') {
        return false;
    }
    const char* first = c.at();
    float v = 0.0f;
    const auto [stop, ec] = std::from_chars(first, c.end(), v);
    if (ec != std::errc{}) {
        return false;
    }
    const char* p = stop;
    int exp_digits = 0;
    for (; p != first && is_digit(p[-1]); --p) {
        ++exp_digits;
    }
    if (p != first && (p[-1] == '+' || p[-1] == '-')) {
        --p;
    }
    const bool exp_read = p != first && (p[-1] == 'e' || p[-1] == 'E');
    if (exp_read && exp_digits > 6) {
        return false;
    }
    if (!exp_read && stop != c.end() && (*stop == 'd' || *stop == 'D')) {
        const std::size_t k = stop + 1 != c.end() && (stop[1] == '+' || stop[1] == '-') ? 2 : 1;
        if (stop + k < c.end() && is_digit(stop[k])) {
            return false;
        }
    }
    c.skip(static_cast<std::size_t>(stop - first));
    out.status = ScanStatus::Ok;
    out.value = negative ? -v : v;
    return true;
}

// Any other number: its digits read one by one, an exponent in D or of
// more digits, or a value out of range.
bool scan_decimal(Cursor& c, bool negative, Scan& out) {
    const char* first = c.at();
    int digits = 0;
    bool seen_point = false;
    for (;;) {
        const char ch = c.peek();
        if (is_digit(ch)) {
            ++digits;
        } else if (ch == '.' && !seen_point) {
            seen_point = true;
        } else {
            break;
        }
        c.next();
    }
    if (digits == 0) {
        return false;
    }
    const char* mantissa_end = c.at();
    // The conversion is given the mantissa, "e" and the exponent's value,
    // however the exponent was written (D, many digits).
    long exp = 0;
    const char e = c.peek();
    if (e == 'E' || e == 'e' || e == 'D' || e == 'd') {
        std::size_t k = 1;
        bool exp_negative = false;
        if (c.peek(k) == '+' || c.peek(k) == '-') {
            exp_negative = c.peek(k) == '-';
            ++k;
        }
        if (is_digit(c.peek(k))) {
            for (; is_digit(c.peek(k)); ++k) {
                if (exp < 1'000'000) {
                    exp = exp * 10 + (c.peek(k) - '0');
                }
            }
            if (exp_negative) {
                exp = -exp;
            }
            c.skip(k);
        }
    }
    out.status = ScanStatus::Ok;
    float v = 0.0f;
    std::string text(first, mantissa_end);
    text += 'e';
    text += std::to_string(exp);
    const std::errc ec = std::from_chars(text.data(), text.data() + text.size(), v).ec;
    if (ec == std::errc::result_out_of_range) {
        // Too large is an overflow; too small, or no digit but zeros, is 0.
        const std::optional<int> order = order_of(first, mantissa_end);
        if (order && *order + exp > 0) {
            out.status = ScanStatus::Overflow;
        }
        v = 0.0f;
    }
    out.value = negative ? -v : v;
    return true;
}

// Reads as far as the text forms a number, the type character included.
// Blanks are passed over, unless the text is a file's, where they end an
// item (and a number never holds one).
Scan scan_number(std::string_view s, bool blanks_end = false) {
    std::string without_blanks;
    std::string_view text = s;
    if (!blanks_end && std::any_of(s.begin(), s.end(), is_blank)) {
        for (char ch : s) {
            if (!is_blank(ch)) {
                without_blanks += ch;
            }
        }
        text = without_blanks;
    }
    Scan out;
    Cursor c(text);
    bool negative = false;
    if (c.peek() == '+' || c.peek() == '-') {
        negative = c.peek() == '-';
        c.next();
    }
    bool found;
    if (c.peek() == '&') {
        c.next();
        found = scan_based(c, negative, out);
    } else {
        found = scan_as_written(c, negative, out) || scan_decimal(c, negative, out);
    }
    if (!found) {
        return Scan{};
    }
    if (out.value == 0.0f) {
        out.value = 0.0f;  // no negative zero
    }
    const char type = c.peek();
    if (type == '!' || type == '#' || type == '%' || type == '&') {
        c.next();
        if (type == '%' && out.status == ScanStatus::Ok && !is_short_whole(out.value)) {
            out.status = ScanStatus::TypeMismatch;
        }
    }
    // Just past the last character read, in the text as it was given.
    std::size_t used = static_cast<std::size_t>(c.at() - text.data());
    if (text.data() == s.data()) {
        out.end = used;
        return out;
    }
    out.end = 0;
    while (used > 0) {
        if (!is_blank(s[out.end++])) {
            --used;
        }
    }
    return out;
}

bool all_blank(std::string_view s) {
    for (char ch : s) {
        if (!is_blank(ch)) {
            return false;
        }
    }
    return true;
}

TypedStatus typed_status(ScanStatus s) {
    switch (s) {
        case ScanStatus::Ok: return TypedStatus::Ok;
        case ScanStatus::Overflow: return TypedStatus::Overflow;
        case ScanStatus::TypeMismatch: return TypedStatus::TypeMismatch;
        case ScanStatus::NoNumber: break;
    }
    return TypedStatus::Redo;
}

}  // namespace

namespace {

// Digits kept, and where the last of them stands, once trailing zeros are gone.
struct Significant {
    int n = 0;     // digits kept
    int e = 0;     // place of the last digit
    int lead = 0;  // digits before the point
};

Significant significant(const Rounded& r) {
    int n = r.n;
    while (n > 1 && r.d[n - 1] == '0') {
        --n;
    }
    const int e = r.exp - (n - 1);
    return {n, e, n + e};
}

// The free form with `digits` significant digits.  Plain or exponent
// notation is chosen as for seven digits, so a longer form keeps the look
// of the ordinary one.
std::string free_form_digits(float value, int digits) {
    check_finite(value);
    char out[32];
    char* p = out;
    *p++ = value < 0 ? '-' : ' ';
    const Expansion x = expand(std::fabs(static_cast<double>(value)));
    const Rounded r = round_keeping(x, digits);
    if (r.n == 0) {
        *p++ = '0';
        return std::string(out, p);
    }
    const auto [n, e, lead] = significant(r);
    const Significant seven =
        digits == 7 ? Significant{n, e, lead} : significant(round_keeping(x, 7));
    if (seven.e >= -7 && seven.lead <= 7) {
        if (e >= 0) {
            std::memcpy(p, r.d, static_cast<std::size_t>(n));
            p += n;
            std::memset(p, '0', static_cast<std::size_t>(e));
            p += e;
        } else if (lead > 0) {
            std::memcpy(p, r.d, static_cast<std::size_t>(lead));
            p += lead;
            *p++ = '.';
            std::memcpy(p, r.d + lead, static_cast<std::size_t>(n - lead));
            p += n - lead;
        } else {
            *p++ = '.';
            std::memset(p, '0', static_cast<std::size_t>(-lead));
            p += -lead;
            std::memcpy(p, r.d, static_cast<std::size_t>(n));
            p += n;
        }
    } else {
        *p++ = r.d[0];
        if (n > 1) {
            *p++ = '.';
            std::memcpy(p, r.d + 1, static_cast<std::size_t>(n - 1));
            p += n - 1;
        }
        p = put_exponent(p, r.exp);
    }
    return std::string(out, p);
}

}  // namespace

std::string free_form(float value) { return free_form_digits(value, 7); }

std::string exact_free_form(float value) {
    for (int digits = 7; digits < 9; ++digits) {
        std::string text = free_form_digits(value, digits);
        if (parse_number_item(text) == value) return text;
    }
    return free_form_digits(value, 9);  // nine digits always read back exactly
}

std::string whole_free_form(std::int64_t value) {
    char out[24];
    out[0] = value < 0 ? '-' : ' ';
    const std::uint64_t magnitude =
        value < 0 ? 0 - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
    const auto res = std::to_chars(out + 1, out + sizeof out, magnitude);
    return std::string(out, res.ptr);
}

std::string picture_form(std::string_view picture, double value) {
    const Field f = find_field(picture);
    check_finite(value);
    std::string out;
    out.append(picture.substr(0, f.begin));
    put_field(out, value, f.left, f.right);
    out.append(picture.substr(f.end));
    return out;
}

TypedText parse_typed_text(std::string_view line) {
    std::size_t i = 0;
    while (i < line.size() && is_blank(line[i])) {
        ++i;
    }
    TypedText result;
    std::string_view rest;
    if (i < line.size() && line[i] == '"') {
        const std::size_t close = line.find('"', i + 1);
        if (close == std::string_view::npos) {
            result.text = line.substr(i + 1);
            return result;
        }
        result.text = line.substr(i + 1, close - i - 1);
        rest = line.substr(close + 1);
    } else {
        std::size_t end = line.find(',', i);
        if (end == std::string_view::npos) {
            end = line.size();
        }
        rest = line.substr(end);
        while (end > i && is_blank(line[end - 1])) {
            --end;
        }
        result.text = line.substr(i, end - i);
    }
    if (!all_blank(rest)) {
        return TypedText{TypedStatus::Redo, {}};
    }
    return result;
}

TypedNumber parse_typed_number(std::string_view line) {
    const Scan s = scan_number(line);
    if (s.status == ScanStatus::NoNumber) {
        return all_blank(line) ? TypedNumber{} : TypedNumber{TypedStatus::Redo, 0.0f};
    }
    if (!all_blank(line.substr(s.end))) {
        return TypedNumber{TypedStatus::Redo, 0.0f};
    }
    const TypedStatus status = typed_status(s.status);
    return TypedNumber{status, status == TypedStatus::Ok ? s.value : 0.0f};
}

TypedWhole parse_typed_whole(std::string_view line) {
    const TypedNumber n = parse_typed_number(line);
    if (n.status != TypedStatus::Ok) {
        return TypedWhole{n.status, 0};
    }
    double r = std::floor(static_cast<double>(n.value));
    const double rest = static_cast<double>(n.value) - r;
    if (rest > 0.5 || (rest == 0.5 && std::fmod(r, 2.0) != 0.0)) {
        r += 1.0;
    }
    if (r < -32768.0 || r > 32767.0) {
        return TypedWhole{TypedStatus::Overflow, 0};
    }
    return TypedWhole{TypedStatus::Ok, static_cast<std::int16_t>(r)};
}

namespace {

ItemNumber item_number(const Scan& s) {
    switch (s.status) {
        case ScanStatus::Overflow: return {0.0f, s.end, ErrorCode::Overflow};
        case ScanStatus::TypeMismatch: return {0.0f, s.end, ErrorCode::TypeMismatch};
        case ScanStatus::Ok: return {s.value, s.end, std::nullopt};
        case ScanStatus::NoNumber: break;
    }
    return {};
}

}  // namespace

float parse_number_item(std::string_view item) {
    const ItemNumber n = item_number(scan_number(item));
    if (n.error) raise(*n.error);
    return n.value;
}

// Most items are a number as the conversion reads it that runs to the
// item's end; those are converted at once, any other goes the whole way.
ItemNumber scan_number_item(std::string_view text) {
    const char* p = text.data();
    const char* end = p + text.size();
    const bool negative = p != end && *p == '-';
    if (p != end && (*p == '-' || *p == '+')) ++p;
    if (p != end && (is_digit(*p) || *p == '.')) {
        float v = 0.0f;
        const auto [stop, ec] = std::from_chars(p, end, v);
        const bool item_ends = stop == end || *stop == ' ' || *stop == ',' || *stop == '\r' ||
                               *stop == '\n' || *stop == '\t';
        // An exponent of seven digits or more is read as the scanner caps it.
        const bool short_enough = stop - p < 9 || std::find_if(p, stop, [](char c) {
                                                      return c == 'e' || c == 'E';
                                                  }) >= stop - 7;
        if (ec == std::errc{} && item_ends && short_enough) {
            if (negative) v = -v;
            return {v == 0.0f ? 0.0f : v, static_cast<std::size_t>(stop - text.data()),
                    std::nullopt};
        }
    }
    return item_number(scan_number(text, true));
}

}  // namespace console
