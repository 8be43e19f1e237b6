// The number rules of the conversions, case by case.
#include "conversions/conversions.h"

#include <gtest/gtest.h>

#include <cmath>

#include "conversions/runtime_error.h"

namespace {

using conv::ErrorCode;
using conv::RuntimeError;

// Runs the call and returns the code of the RuntimeError it throws. If nothing is thrown it
// records a failure and returns kInvalidCall, so a test expecting kInvalidCall still fails through
// ADD_FAILURE.
ErrorCode CodeOf(auto&& call) {
    try {
        call();
    } catch (const RuntimeError& error) {
        return error.code();
    }
    ADD_FAILURE() << "no run-time error";
    return ErrorCode::kInvalidCall;
}

TEST(Conversions, IntegerConversionsRoundHalfToEven) {
    struct Case {
        double in;
        int32_t out;
    };
    // Exact halves go to the even neighbour (2.5 gives 2, 3.5 gives 4, -2.5 gives -2), while
    // values just off the half round to the nearest, so 2.5001 gives 3. Every case fits 16 bits,
    // so CInt and CLng must agree.
    for (Case c : {Case{2.5, 2},
                   {3.5, 4},
                   {-2.5, -2},
                   {-3.5, -4},
                   {0.5, 0},
                   {1.5, 2},
                   {2.4999, 2},
                   {2.5001, 3},
                   {-0.4, 0},
                   {32767.4, 32767},
                   {-32768.5, -32768}}) {
        EXPECT_EQ(conv::CInt(c.in), c.out) << c.in;
        EXPECT_EQ(conv::CLng(c.in), c.out) << c.in;
    }
    EXPECT_EQ(conv::CLng(2147483647.4), 2147483647);
    // Written as -2147483647 - 1 because the literal 2147483648 does not fit int; the result is
    // the 32-bit minimum.
    EXPECT_EQ(conv::CLng(-2147483648.5), -2147483647 - 1);
}

TEST(Conversions, IntegerConversionsFailOutsideTheirRange) {
    // The range is checked after rounding. 32767.5 rounds to the even 32768 and overflows, while
    // -32768.5 rounds to -32768 and passes. NaN and infinity overflow as well.
    for (double v : {32767.5, 32768.0, -32768.51, -40000.0, double(NAN), double(INFINITY)}) {
        EXPECT_EQ(CodeOf([&] { conv::CInt(v); }), ErrorCode::kOverflow) << v;
    }
    for (double v : {2147483647.5, -2147483649.0, 1e20, double(NAN)}) {
        EXPECT_EQ(CodeOf([&] { conv::CLng(v); }), ErrorCode::kOverflow) << v;
    }
}

TEST(Conversions, CheckedSumsOverflow) {
    EXPECT_EQ(conv::AddInt(32766, 1), 32767);
    // Sums one past the 16-bit or 32-bit limit raise kOverflow instead of wrapping around.
    EXPECT_EQ(CodeOf([] { conv::AddInt(32767, 1); }), ErrorCode::kOverflow);
    EXPECT_EQ(conv::AddLng(2147483646, 1), 2147483647);
    EXPECT_EQ(CodeOf([] { conv::AddLng(2147483647, 1); }), ErrorCode::kOverflow);
    EXPECT_EQ(CodeOf([] { conv::AddLng(-2147483647 - 1, -1); }), ErrorCode::kOverflow);
}

TEST(Conversions, RoundingDownIsFloor) {
    // Int is floor, not truncation: -7.1 gives -8.
    EXPECT_EQ(conv::Int(7.9), 7.0);
    EXPECT_EQ(conv::Int(-7.1), -8.0);
    EXPECT_EQ(conv::Int(-7.0), -7.0);
}

TEST(Conversions, IntegerDivisionRoundsOperandsThenTruncates) {
    // Both operands are rounded half to even, then the quotient is truncated toward zero, so -7 /
    // 2 gives -3. A divisor of 0.4 rounds to 0 and fails with kInvalidCall.
    EXPECT_EQ(conv::IntDiv(7, 2), 3);
    EXPECT_EQ(conv::IntDiv(-7, 2), -3);
    EXPECT_EQ(conv::IntDiv(2.5, 1), 2);  // 2.5 rounds to 2 before dividing
    EXPECT_EQ(conv::IntDiv(14400.0, 15.0), 960);
    EXPECT_EQ(CodeOf([] { conv::IntDiv(1, 0.4); }), ErrorCode::kInvalidCall);
}

TEST(Conversions, LenientReadingTakesTheLeadingNumber) {
    struct Case {
        const char* text;
        double value;
    };
    // Val skips leading spaces and tabs and reads the longest leading number. Text with no number
    // gives 0, and "1e" keeps just the 1.
    for (Case c : {Case{"", 0},
                   {"abc", 0},
                   {"  4711", 4711},
                   {"4711 rest", 4711},
                   {"12abc", 12},
                   {"-5", -5},
                   {"+7", 7},
                   {"1.5", 1.5},
                   {".5x", 0.5},
                   {"001", 1},
                   {"1e3", 1000},
                   {"1e", 1},
                   {"-", 0},
                   {"\t 3", 3}}) {
        EXPECT_EQ(conv::Val(c.text), c.value) << '"' << c.text << '"';
    }
}

TEST(Conversions, StrictReadingAcceptsOnlyANumber) {
    struct Case {
        const char* text;
        double value;
    };
    for (Case c : {Case{"5000", 5000},
                   {" 5000", 5000},
                   {"5000  ", 5000},
                   {"-12", -12},
                   {"+3", 3},
                   {"2.5", 2.5},
                   {"1E2", 100},
                   {"07", 7}}) {
        EXPECT_EQ(conv::CDbl(c.text), c.value) << '"' << c.text << '"';
    }
    // CDbl allows blanks around the number but nothing else, so "1e", which Val reads as 1, is a
    // kTypeMismatch here.
    for (const char* bad : {"", "   ", "abc", "12abc", "1 2", "--1", ".", "1e", "1,000"}) {
        EXPECT_EQ(CodeOf([&] { conv::CDbl(bad); }), ErrorCode::kTypeMismatch) << '"' << bad << '"';
    }
}

TEST(Conversions, DecimalTexts) {
    // Str puts a space where the minus sign would go for non-negative numbers; CStr adds no space.
    EXPECT_EQ(conv::Str(5000), " 5000");
    EXPECT_EQ(conv::Str(0), " 0");
    EXPECT_EQ(conv::Str(-3), "-3");
    EXPECT_EQ(conv::CStr(5000), "5000");
    EXPECT_EQ(conv::CStr(-3), "-3");
}

TEST(Conversions, ThreeDigitFormat) {
    // Pads with zeros to at least three digits and never shortens longer numbers, even past 32
    // bits; 2.5 gives 002.
    EXPECT_EQ(conv::FormatThreeDigits(1), "001");
    EXPECT_EQ(conv::FormatThreeDigits(0), "000");
    EXPECT_EQ(conv::FormatThreeDigits(42), "042");
    EXPECT_EQ(conv::FormatThreeDigits(12345), "12345");
    EXPECT_EQ(conv::FormatThreeDigits(2.5), "002");
    EXPECT_EQ(conv::FormatThreeDigits(4294967296.0), "4294967296");
}

TEST(Conversions, TrimAndUpperCase) {
    EXPECT_EQ(conv::Trim("  /s \t"), "/s");
    EXPECT_EQ(conv::Trim("   "), "");
    EXPECT_EQ(conv::UCase("/c:1234"), "/C:1234");
}

}  // namespace
