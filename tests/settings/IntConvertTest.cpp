// The text-to-number conversion over the texts a hand-edited settings file may hold.
#include <gtest/gtest.h>

#include <optional>

#include "IntConvert.h"

namespace {

// Checks how text becomes a signed 32-bit number, with one table for TryStrToInt and separate
// tests for the function that throws and the one that falls back. Each row of the table becomes
// one run of the test body, and a row holding std::nullopt means the text must be refused.
// Together the rows allow leading spaces, a sign before decimal digits and a hexadecimal prefix,
// but nothing after the digits.
struct ConvertCase {
    const char* text;
    std::optional<int32_t> expected;
};

class ConvertTable : public testing::TestWithParam<ConvertCase> {};

TEST_P(ConvertTable, ConvertsOrRefuses) {
    const ConvertCase& c = GetParam();
    EXPECT_EQ(TryStrToInt(QString::fromUtf8(c.text)), c.expected) << "text: '" << c.text << "'";
}

// Hexadecimal covers the full 32 bits and wraps into the sign: $80000000 gives INT32_MIN and
// $FFFFFFFF gives -1, while $100000000 needs a 33rd bit and is refused. Leading zeros do not count
// toward that width, so $00000000FF is 255.
INSTANTIATE_TEST_SUITE_P(
    Texts, ConvertTable,
    testing::Values(ConvertCase{"0", 0}, ConvertCase{"  12", 12}, ConvertCase{"-5", -5},
                    ConvertCase{"+7", 7}, ConvertCase{"007", 7}, ConvertCase{"-0", 0},
                    ConvertCase{"$1F", 31}, ConvertCase{"0x1f", 31}, ConvertCase{"x10", 16},
                    ConvertCase{"X10", 16}, ConvertCase{"0X10", 16}, ConvertCase{" $a", 10},
                    ConvertCase{"$00000000FF", 255}, ConvertCase{"2147483647", 2147483647},
                    ConvertCase{"-2147483648", INT32_MIN}, ConvertCase{"$7FFFFFFF", INT32_MAX},
                    ConvertCase{"$80000000", INT32_MIN}, ConvertCase{"$FFFFFFFF", -1},
                    // Refused.
                    ConvertCase{"2147483648", std::nullopt},
                    ConvertCase{"-2147483649", std::nullopt},
                    ConvertCase{"99999999999999999999", std::nullopt},
                    ConvertCase{"$100000000", std::nullopt}, ConvertCase{"1 ", std::nullopt},
                    ConvertCase{"", std::nullopt}, ConvertCase{" ", std::nullopt},
                    ConvertCase{"12a", std::nullopt}, ConvertCase{"0x", std::nullopt},
                    ConvertCase{"$", std::nullopt}, ConvertCase{"--1", std::nullopt},
                    ConvertCase{"+", std::nullopt}, ConvertCase{"-$10", std::nullopt},
                    ConvertCase{"$-1", std::nullopt}, ConvertCase{"$1G", std::nullopt},
                    ConvertCase{"1.5", std::nullopt}, ConvertCase{"abc", std::nullopt},
                    ConvertCase{"\t5", std::nullopt}, ConvertCase{"00x5", std::nullopt},
                    ConvertCase{"\xd9\xa3", std::nullopt}));  // an Arabic-Indic digit

TEST(StrToInt, RaisesWithTheTextInTheMessage) {
    EXPECT_EQ(StrToInt(" -42"), -42);
    try {
        StrToInt("abc");
        // FAIL records the failure and returns from the test, so the handler below deals with what
        // StrToInt raised.
        FAIL() << "no error raised";
    } catch (const ConvertError& e) {
        EXPECT_STREQ(e.what(), "'abc' is not a valid integer value");
    }
    try {
        StrToInt(QString::fromUtf8("pontuação "));
        FAIL() << "no error raised";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "'pontuação ' is not a valid integer value");
    }
}

TEST(StrToIntDef, FallsBackOnlyWhenNotANumber) {
    EXPECT_EQ(StrToIntDef("0", 1), 0);
    // All 32 bits set is a valid -1, so the fallback of 1 must not be used.
    EXPECT_EQ(StrToIntDef("$FFFFFFFF", 1), -1);
    EXPECT_EQ(StrToIntDef("", 7), 7);
    EXPECT_EQ(StrToIntDef("on", 7), 7);
}

}  // namespace
