// Number and text conversions with the rules the settings file and the game rely on: 16- and
// 32-bit integers rounded half to even, the lenient and the strict reading of a text as a
// number, rounding down, and the two decimal text forms the settings file holds.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace conv {

// Rounds to the nearest whole number, halves to the even one (2.5 -> 2, 3.5 -> 4).
double RoundHalfEven(double value);

// Integer (16-bit): rounded half to even; throws Overflow outside -32768..32767 (and on NaN).
int16_t CInt(double value);
// Long (32-bit): rounded half to even; throws Overflow outside the 32-bit range.
int32_t CLng(double value);

// Rounded down ("Int"): the largest whole number not above the value, also for negatives.
double Int(double value);

// Checked 16- and 32-bit arithmetic: throws Overflow where the result leaves the type.
int16_t AddInt(int32_t a, int32_t b);
int32_t AddLng(int64_t a, int64_t b);

// Integer division "\": both operands rounded half to even to whole numbers, then divided with
// truncation toward zero. Throws on division by zero (as the original does).
int32_t IntDiv(double a, double b);

// Lenient reading: the leading number of the text (leading blanks skipped, an optional sign,
// digits with an optional decimal point and exponent), 0 when the text starts with none.
double Val(std::string_view text);

// Strict reading: the whole text, blanks around it removed, must be a number; anything else,
// the empty text included, throws TypeMismatch.
double CDbl(std::string_view text);

// Decimal text of a whole number with a blank in place of the plus sign: " 5000", "-3".
std::string Str(int64_t value);

// Decimal text of a whole number without a leading blank: "5000", "-3".
std::string CStr(int64_t value);

// The "000" number format: the value rounded to a whole number, at least three digits.
std::string FormatThreeDigits(double value);

// Blanks (spaces and tabs) removed from both ends.
std::string Trim(std::string_view text);
// The same, as a view into `text`.
std::string_view TrimView(std::string_view text);

// ASCII upper case.
std::string UCase(std::string_view text);

}  // namespace conv
