// Conversions with the rounding, range and reading rules the settings file and the game rely on.
#include "conversions/conversions.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>
#include <string>

#include "conversions/runtime_error.h"

namespace conv {

namespace {

[[noreturn]] void ThrowOverflow() {
    throw RuntimeError(ErrorCode::kOverflow, "Overflow");
}

bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// Length of the number at the start of the text (sign, digits, point, exponent); 0 when
// there are no digits at all.
size_t NumberPrefixLength(std::string_view text) {
    // An optional leading sign is counted as part of the number.
    size_t i = 0;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        ++i;
    }
    size_t digits = 0;
    while (i < text.size() && IsDigit(text[i])) {
        ++i;
        ++digits;
    }
    if (i < text.size() && text[i] == '.') {
        ++i;
        while (i < text.size() && IsDigit(text[i])) {
            ++i;
            ++digits;
        }
    }
    // A sign or a point with no digits, as in "+." or ".e5", is no number at all.
    if (digits == 0) {
        return 0;
    }
    // An exponent counts only when digits follow it.
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E' || text[i] == 'd' || text[i] == 'D')) {
        // When the exponent has no digits, the number ends before the letter: "1.5e+" gives length
        // 3, while "2D3" gives 3 with D read as an exponent.
        size_t j = i + 1;
        if (j < text.size() && (text[j] == '+' || text[j] == '-')) {
            ++j;
        }
        if (j < text.size() && IsDigit(text[j])) {
            while (j < text.size() && IsDigit(text[j])) {
                ++j;
            }
            i = j;
        }
    }
    return i;
}

// Parses a prefix that NumberPrefixLength accepted; independent of the C locale.
double ParsePrefix(std::string_view number) {
    // std::from_chars takes neither a 'd' exponent nor a leading '+', so the letter is rewritten
    // and the sign is taken off here and applied at the end.
    std::string copy(number);
    for (char& c : copy) {
        if (c == 'd' || c == 'D') {
            c = 'e';
        }
    }
    bool negative = false;
    size_t begin = 0;
    if (copy[0] == '+' || copy[0] == '-') {
        negative = copy[0] == '-';
        begin = 1;
    }
    double value = 0.0;
    auto [unused, error] = std::from_chars(copy.data() + begin, copy.data() + copy.size(), value);
    if (error == std::errc::result_out_of_range) {
        // Too small underflows to 0, too large overflows.
        bool tiny = copy.find("e-") != std::string::npos;
        value = tiny ? 0.0 : std::numeric_limits<double>::infinity();
    }
    return negative ? -value : value;
}

}  // namespace

double RoundHalfEven(double value) {
    // Under the default round-to-nearest mode, halves go to the even neighbour: 2.5 gives 2 and
    // -3.5 gives -4.
    return std::nearbyint(value);
}

int16_t CInt(double value) {
    double rounded = RoundHalfEven(value);
    // The test is written negated so that NaN, which fails both comparisons, also throws.
    // CInt(32767.5) rounds to 32768 and throws, while CInt(-32768.5) rounds to -32768 and passes.
    if (!(rounded >= -32768.0 && rounded <= 32767.0)) {
        ThrowOverflow();
    }
    return static_cast<int16_t>(rounded);
}

int32_t CLng(double value) {
    double rounded = RoundHalfEven(value);
    if (!(rounded >= -2147483648.0 && rounded <= 2147483647.0)) {
        ThrowOverflow();
    }
    return static_cast<int32_t>(rounded);
}

// Int(-2.5) gives -3, not -2.
double Int(double value) {
    return std::floor(value);
}

int16_t AddInt(int32_t a, int32_t b) {
    // The sum is checked against the 16-bit range: 30000 + 3000 = 33000 throws Overflow.
    int32_t sum = a + b;
    if (sum < std::numeric_limits<int16_t>::min() || sum > std::numeric_limits<int16_t>::max()) {
        ThrowOverflow();
    }
    return static_cast<int16_t>(sum);
}

int32_t AddLng(int64_t a, int64_t b) {
    int64_t sum = a + b;
    if (sum < std::numeric_limits<int32_t>::min() || sum > std::numeric_limits<int32_t>::max()) {
        ThrowOverflow();
    }
    return static_cast<int32_t>(sum);
}

int32_t IntDiv(double a, double b) {
    // Rounding comes before dividing: IntDiv(7.5, 2) is 8 / 2 = 4, and IntDiv(-7, 2) is -3.
    int32_t dividend = CLng(a);
    int32_t divisor = CLng(b);
    if (divisor == 0) {
        throw RuntimeError(ErrorCode::kInvalidCall, "Division by zero");
    }
    // The quotient of the smallest 32-bit value by -1 is one past the largest, so it is reported
    // as Overflow.
    if (dividend == std::numeric_limits<int32_t>::min() && divisor == -1) {
        ThrowOverflow();
    }
    return dividend / divisor;  // C++ truncates toward zero, as "\" does.
}

double Val(std::string_view text) {
    size_t start = 0;
    // Val also skips line breaks, unlike TrimView. Val("  12abc") gives 12, Val("abc") gives 0,
    // and Val("1e999") returns infinity, because this path does not check the value.
    while (start < text.size() &&
           (IsBlank(text[start]) || text[start] == '\n' || text[start] == '\r')) {
        ++start;
    }
    std::string_view rest = text.substr(start);
    size_t length = NumberPrefixLength(rest);
    if (length == 0) {
        return 0.0;
    }
    return ParsePrefix(rest.substr(0, length));
}

double CDbl(std::string_view text) {
    std::string trimmed = Trim(text);
    size_t length = NumberPrefixLength(trimmed);
    // The number must cover the whole trimmed text: "12abc" has length 2 of 5 and throws, and ""
    // gives 0 and throws.
    if (length == 0 || length != trimmed.size()) {
        throw RuntimeError(ErrorCode::kTypeMismatch, "Type mismatch");
    }
    double value = ParsePrefix(trimmed);
    if (!std::isfinite(value)) {
        ThrowOverflow();
    }
    return value;
}

std::string Str(int64_t value) {
    // Str(5000) gives " 5000"; Str(-3) gives "-3".
    return value >= 0 ? " " + std::to_string(value) : std::to_string(value);
}

std::string CStr(int64_t value) {
    return std::to_string(value);
}

std::string FormatThreeDigits(double value) {
    double rounded = RoundHalfEven(value);
    char buffer[400];
    // Zero padding to width 3 gives 7 as "007". The sign is added outside the width, so -7 gives
    // "-007". The buffer holds the longest whole double printed without decimals.
    std::snprintf(buffer, sizeof buffer, "%03.0f", std::fabs(rounded));
    return rounded < 0 ? std::string("-") + buffer : std::string(buffer);
}

std::string Trim(std::string_view text) {
    return std::string(TrimView(text));
}

// Only spaces and tabs are removed, not line breaks. The result points into text, so text must
// outlive it.
std::string_view TrimView(std::string_view text) {
    size_t begin = 0;
    size_t end = text.size();
    while (begin < end && IsBlank(text[begin])) {
        ++begin;
    }
    while (end > begin && IsBlank(text[end - 1])) {
        --end;
    }
    return text.substr(begin, end - begin);
}

std::string UCase(std::string_view text) {
    std::string upper(text);
    for (char& c : upper) {
        // The cast to unsigned char keeps bytes above 127 from passing a negative value to
        // toupper.
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    return upper;
}

}  // namespace conv
