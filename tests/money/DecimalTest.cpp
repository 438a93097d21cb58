/*
 * Checks the decimal number type: reading and writing text, arithmetic, comparison, conversion and
 * rounding. A value is a whole number of at most 96 bits, a scale of 0 to 28 decimals and a sign.
 * The scale is part of what is tested, so results are mostly compared as text, since == ignores
 * it. Operations that can leave the range return a Result, and the tests check that it is ok
 * before they read its value.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <string>

#include "core/Decimal.h"

namespace ts {
namespace {

constexpr const char* kMax = "79228162514264337593543950335";  // 2^96 - 1

// Operands go through Parse, so a mistake in a table shows up as a parse failure with its text,
// and a default Decimal lets the test go on.
Decimal D(std::string_view text) {
    auto parsed = Decimal::Parse(text);
    EXPECT_TRUE(parsed.ok()) << text << ": " << parsed.error();
    return parsed.value_or(Decimal());
}

struct TextCase {
    const char* input;
    const char* text;  // nullptr: the input must be refused
};

TEST(Decimal, ParseKeepsTheScaleOfTheText) {
    // An exponent moves the scale: 1.5e3 is 15 with scale 1 - 3 = -2, written out as 1500, and
    // 1.5E-3 has scale 4. A tie at the 28th decimal goes to the even digit, so a final 15 becomes
    // 2, 25 also becomes 2, and 250001, just above the tie, becomes 3. Near the limit, 33.46 can
    // keep one decimal as 33.5, but 33.56 would need 33.6, which is past 2^96 - 1, and so becomes
    // 34.
    const TextCase cases[] = {
        {"12.50", "12.50"},
        {"1.00", "1.00"},
        {"0", "0"},
        {"-0.00", "0.00"},  // zero is never negative
        {".5", "0.5"},
        {"5.", "5"},
        {"+3", "3"},
        {"-42.0", "-42.0"},
        {" 7 \n", "7"},
        {"1.5e3", "1500"},
        {"1.5E-3", "0.0015"},
        {"1e+2", "100"},
        {"0e99999", "0"},
        {"000.0500", "0.0500"},
        {kMax, kMax},
        {"-7.9228162514264337593543950335", "-7.9228162514264337593543950335"},
        {"0.0000000000000000000000000001", "0.0000000000000000000000000001"},
        // More than 28 decimals: rounded half to even at the 28th.
        {"0.00000000000000000000000000015", "0.0000000000000000000000000002"},
        {"0.00000000000000000000000000025", "0.0000000000000000000000000002"},
        {"0.000000000000000000000000000250001", "0.0000000000000000000000000003"},
        {"1.00000000000000000000000000005", "1.0000000000000000000000000000"},
        // More digits than 96 bits hold: decimals give way.
        {"79228162514264337593543950334.5", "79228162514264337593543950334"},
        {"7922816251426433759354395033.46", "7922816251426433759354395033.5"},
        {"7922816251426433759354395033.56", "7922816251426433759354395034"},
        {"1e-1000000000", "0.0000000000000000000000000000"},
        // Garbage and values beyond the range.
        {"", nullptr},
        {"  ", nullptr},
        {".", nullptr},
        {"-", nullptr},
        {"e5", nullptr},
        {"1e", nullptr},
        {"1e+", nullptr},
        {"1.2.3", nullptr},
        {"1,5", nullptr},
        {"0x10", nullptr},
        {"--1", nullptr},
        {"1 2", nullptr},
        {"NaN", nullptr},
        {"Infinity", nullptr},
        {"12abc", nullptr},
        {"1e29", nullptr},
        {"79228162514264337593543950336", nullptr},
        {"79228162514264337593543950335.5", nullptr},  // rounds up past 2^96 - 1
        {"-123456789012345678901234567890123456789012345", nullptr},
    };
    for (const auto& c : cases) {
        const auto parsed = Decimal::Parse(c.input);
        if (c.text) {
            // The next line reads the value, which exists only on success, so a failure has to end
            // the test here.
            ASSERT_TRUE(parsed.ok()) << '"' << c.input << "\": " << parsed.error();
            EXPECT_EQ(parsed->ToString(), c.text) << c.input;
        } else {
            // The message is built only when the expectation fails, which means parsing succeeded,
            // so reading the value in it is valid.
            EXPECT_FALSE(parsed.ok()) << '"' << c.input << "\" gave " << parsed->ToString();
            EXPECT_FALSE(parsed.error().empty());
        }
    }
}

TEST(Decimal, NumberTextIsTheExactTokenWithoutWhiteSpace) {
    EXPECT_EQ(Decimal::FromNumberText("87.50")->ToNumberText(), "87.50");
    EXPECT_EQ(Decimal::FromNumberText("26")->ToNumberText(), "26");
    EXPECT_EQ(Decimal::FromNumberText("-1.5e-2")->ToNumberText(), "-0.015");
    // Parse skips white space around a number, but FromNumberText takes the bare token and refuses
    // it. An exponent is accepted on the way in and written out as plain digits.
    EXPECT_FALSE(Decimal::FromNumberText(" 1").ok());
    const auto bad = Decimal::Parse("twelve");
    EXPECT_NE(bad.error().find("twelve"), std::string::npos) << bad.error();
}

struct OpCase {
    char op;
    const char* a;
    const char* b;
    const char* result;  // nullptr: the operation must fail
};

// Each operation has its own natural scale, the larger one for sums, the total for products and
// the difference for quotients. The result departs from it only when 96 bits or 28 decimals do not
// suffice, or when a quotient needs more decimals to be exact.
TEST(Decimal, ArithmeticFollowsTheScaleRules) {
    // 1.10 × 2.0 is 110 × 20 = 2200 with scale 2 + 1, so 2.200. 10 plus 10^-28 would need 10^29 +
    // 1 as its whole number, above the limit of about 7.9 × 10^28, so one decimal goes. 4.00 / 2
    // keeps scale 2, 1230 / 100 starts at scale 0 and takes one more decimal for 12.3, and 100 /
    // 0.01 starts at -2 and is written as 10000. 100 / 3 stops at 27 decimals because a 28th would
    // not fit.
    const OpCase cases[] = {
        // Sums and differences have the larger scale.
        {'+', "1.1", "2.25", "3.35"},
        {'+', "1.00", "1", "2.00"},
        {'+', "-1.50", "1.5", "0.00"},
        {'+', "0.1", "-0.3", "-0.2"},
        {'-', "5", "7.25", "-2.25"},
        {'-', "1.10", "1.1", "0.00"},
        {'+', "1", "0.0000000000000000000000000001", "1.0000000000000000000000000001"},
        // The exact sum needs more than 96 bits: decimals give way, rounded half to even.
        {'+', "10", "0.0000000000000000000000000001", "10.000000000000000000000000000"},
        {'+', "7922816251426433759354395033.5", "0.5", "7922816251426433759354395034"},
        {'-', kMax, "0.5", "79228162514264337593543950334"},
        {'+', "79228162514264337593543950334", "0.5", "79228162514264337593543950334"},
        {'+', "79228162514264337593543950334", "0.51", "79228162514264337593543950335"},
        {'+', kMax, "0.0000000000000000000000000001", kMax},
        {'+', kMax, "1", nullptr},
        {'-', "-79228162514264337593543950335", "1", nullptr},
        // Products have the sum of the scales.
        {'*', "1.10", "2.0", "2.200"},
        {'*', "-1.5", "2", "-3.0"},
        {'*', "0.05", "100", "5.00"},
        {'*', "12.999", "100", "1299.900"},
        {'*', "-0", "-5.5", "0.0"},
        {'*', "0.00000000000001", "0.00000000000001", "0.0000000000000000000000000001"},
        // Beyond 28 decimals, rounded half to even.
        {'*', "0.0000000000000000000000000015", "0.1", "0.0000000000000000000000000002"},
        {'*', "0.0000000000000000000000000025", "0.1", "0.0000000000000000000000000002"},
        {'*', "0.0000000000000000000000000025", "-0.1", "-0.0000000000000000000000000002"},
        {'*', "0.000000000000001", "0.00000000000001", "0.0000000000000000000000000000"},
        {'*', kMax, "0.5", "39614081257132168796771975168"},
        {'*', "7.9228162514264337593543950335", "7.9228162514264337593543950335",
         "62.771017353866807638357894230"},
        {'*', kMax, "2", nullptr},
        {'*', "4000000000000000000000", "40000000", nullptr},
        // Exact quotients keep no more decimals than they need.
        {'/', "1230", "100", "12.3"},
        {'/', "1000", "80", "12.5"},
        {'/', "10", "4", "2.5"},
        {'/', "1", "8", "0.125"},
        {'/', "-7", "2", "-3.5"},
        {'/', "4.00", "2", "2.00"},
        {'/', "12.30", "1", "12.30"},
        {'/', "100", "0.01", "10000"},
        {'/', "0.00", "5", "0.00"},
        {'/', "0", "0.5", "0"},
        // Inexact quotients are rounded half to even, as many decimals as fit (at most 28).
        {'/', "1", "3", "0.3333333333333333333333333333"},
        {'/', "2", "3", "0.6666666666666666666666666667"},
        {'/', "-2", "3", "-0.6666666666666666666666666667"},
        {'/', "10", "3", "3.3333333333333333333333333333"},
        {'/', "100", "3", "33.333333333333333333333333333"},
        {'/', "1", "7", "0.1428571428571428571428571429"},
        {'/', "7.9228162514264337593543950335", "3", "2.6409387504754779197847983445"},
        // Divisors wider than 64 bits.
        {'/', "18446744073709551616000", "0.7", "26352491533870788022857.142857"},
        {'/', "123456789012345678901234567", "98765432109876543210987", "1249.9999886093750001423910847"},
        {'/', kMax, "79228162514264337593543950334", "1"},
        {'/', "1", "0", nullptr},
        {'/', "0", "0.00", nullptr},
        {'/', kMax, "0.1", nullptr},
    };
    for (const auto& c : cases) {
        const Decimal a = D(c.a);
        const Decimal b = D(c.b);
        // Starting with a failure means that an op missing from the switch shows this text in the
        // ASSERT below instead of leaving r without a meaning.
        Result<Decimal> r = Fail("unknown operation");
        switch (c.op) {
            case '+':
                r = a + b;
                break;
            case '-':
                r = a - b;
                break;
            case '*':
                r = a * b;
                break;
            case '/':
                r = a / b;
                break;
        }
        const std::string label = std::string(c.a) + " " + c.op + " " + c.b;
        if (c.result) {
            // The value is read on the next line, so a failed operation must stop the test here
            // and print its own error.
            ASSERT_TRUE(r.ok()) << label << ": " << r.error();
            EXPECT_EQ(r->ToString(), c.result) << label;
        } else {
            EXPECT_FALSE(r.ok()) << label << " gave " << r->ToString();
        }
    }
}

TEST(Decimal, FailuresCarryThroughAnExpression) {
    // The operators also take a Result as an operand. The failed division passes through the
    // product and the sum, and its message arrives unchanged at the end, so a caller needs to
    // check only once.
    const Result<Decimal> chained = (D("1") / D("0")) * D("3") + D("1");
    ASSERT_FALSE(chained.ok());
    EXPECT_EQ(chained.error(), "division by zero");
    const Result<Decimal> fine = (D("1.5") + D("2")) * D("2");
    EXPECT_EQ(fine->ToString(), "7.0");
    // A plain integer can stand on the right. It has scale 0, so the product keeps the two
    // decimals of 0.25.
    EXPECT_EQ((D("0.25") * 100)->ToString(), "25.00");
}

TEST(Decimal, WideDivisionAgreesWithMultiplication) {
    // q × d with a divisor wider than 64 bits, divided by d / 10 (natural scale -1): the long
    // division path must give back exactly q × 10.
    std::mt19937_64 random(20240607);
    // The generator has a fixed seed, so each run goes through the same 500 cases and a failure
    // can be repeated.
    for (int i = 0; i < 500; ++i) {
        // The upper part is at most 16 bits wide, and setting its lowest bit keeps it from being
        // zero. The divisor thus has 65 to 80 bits, and no case slips back to the path for
        // narrower divisors.
        const unsigned __int128 divisor =
            ((static_cast<unsigned __int128>(random() & 0xFFFF) | 1) << 64) | random();
        // The quotient runs from 1 to 32768, which is 2^15. Its product with a divisor below 2^80
        // stays below 2^95, so FromParts always gets a number that fits and its result can be read
        // without a check.
        const unsigned __int128 quotient = (random() & 0x7FFF) + 1;
        const Decimal a = *Decimal::FromParts(quotient * divisor, 0, false);
        // Scale 1 makes this a tenth of the divisor, and each odd round makes it negative, so the
        // sign of the quotient is tested too.
        const Decimal b = *Decimal::FromParts(divisor, 1, i % 2 == 1);
        const auto q = a / b;
        ASSERT_TRUE(q.ok()) << q.error();
        EXPECT_EQ(*q, *Decimal::FromParts(quotient * 10, 0, i % 2 == 1)) << a << " / " << b;
        // Equality ignores the scale, so it has to be checked separately: the natural scale of -1
        // must be brought to 0 by multiplying by ten.
        EXPECT_EQ(q->Scale(), 0);
    }
}

TEST(Decimal, ComparesValuesNotScales) {
    EXPECT_EQ(D("1.00"), D("1"));
    EXPECT_EQ(D("0"), D("-0.000"));
    EXPECT_LT(D("-0.5"), D("0.1"));
    EXPECT_GT(D("0.10"), D("0.09"));
    EXPECT_LT(D("-1.0"), D("-0.99"));
    // Both sides have the same digits and differ only in scale, so comparing the whole numbers
    // alone would call them equal.
    EXPECT_GT(D(kMax), D("7.9228162514264337593543950335"));
    // Bringing both to 28 decimals would multiply the largest value by 10^28, giving about 189
    // bits. The comparison must cope with that without overflowing.
    EXPECT_LT(D("0.0000000000000000000000000001"), D(kMax));
    EXPECT_EQ(D("26.000000000000000000000000"), Decimal(26));
    // 1.00 and 1 are equal but print differently, which is why a check with == says nothing about
    // the scale.
    EXPECT_NE(D("1.00").ToString(), D("1").ToString());
}

TEST(Decimal, FromDoubleKeepsFifteenSignificantDigits) {
    // The double is first rounded to 15 significant digits, which removes binary noise: 0.1 + 0.2
    // is slightly above 0.3 and still gives 0.3. The limit of 28 decimals applies as well, so
    // 1.23456789012345e-20 keeps only nine of its digits. 1e-30 vanishes and gives a plain 0, and
    // negative zero loses its sign.
    const struct {
        double value;
        const char* text;
    } cases[] = {
        {0.1, "0.1"},
        {2.5, "2.5"},
        {1.0, "1"},
        {-12.5, "-12.5"},
        {12.34, "12.34"},
        {0.1 + 0.2, "0.3"},
        {1.23456789012345678, "1.23456789012346"},
        {123456789012345678.0, "123456789012346000"},
        {1e28, "10000000000000000000000000000"},
        {1.5e-20, "0.000000000000000000015"},
        {1.23456789012345e-20, "0.0000000000000000000123456789"},
        {1e-28, "0.0000000000000000000000000001"},
        {1e-30, "0"},
        {-0.0, "0"},
        {1000.0 / 80.0, "12.5"},
    };
    for (const auto& c : cases) {
        const auto d = Decimal::FromDouble(c.value);
        ASSERT_TRUE(d.ok()) << c.text << ": " << d.error();
        EXPECT_EQ(d->ToString(), c.text);
    }
    // The largest Decimal is about 7.92 × 10^28, so 8e28 is just out of range. NaN and infinity
    // have no decimal form and fail too.
    EXPECT_FALSE(Decimal::FromDouble(8e28).ok());
    EXPECT_FALSE(Decimal::FromDouble(std::numeric_limits<double>::quiet_NaN()).ok());
    EXPECT_FALSE(Decimal::FromDouble(-std::numeric_limits<double>::infinity()).ok());

    EXPECT_EQ(Decimal::FromFloat(0.1f)->ToString(), "0.1");
    EXPECT_EQ(Decimal::FromFloat(12.34f)->ToString(), "12.34");
    // A float cannot hold 16777217 and stores 16777216. Rounded to the seven significant digits
    // kept for floats, that becomes 16777220.
    EXPECT_EQ(Decimal::FromFloat(16777217.0f)->ToString(), "16777220");
    EXPECT_FALSE(Decimal::FromFloat(std::numeric_limits<float>::max()).ok());
}

TEST(Decimal, ConvertsToNumbers) {
    // The fraction is dropped before the range is checked, so 2147483647.9 and -2147483648.5 still
    // fit while the next whole numbers do not. The lowest value is written as -2147483647 - 1
    // because 2147483648 by itself is not an int.
    const struct {
        const char* text;
        bool ok;
        int32_t value;
    } ints[] = {
        {"12.99", true, 12},
        {"-12.99", true, -12},
        {"0.5", true, 0},
        {"2147483647.9", true, 2147483647},
        {"-2147483648.5", true, -2147483647 - 1},
        {"2147483648", false, 0},
        {"-2147483649", false, 0},
        {kMax, false, 0},
    };
    for (const auto& c : ints) {
        const auto v = D(c.text).ToInt32();
        EXPECT_EQ(v.ok(), c.ok) << c.text;
        // Both flags are tested so that a conversion that fails unexpectedly is reported above and
        // its absent value is not read here.
        if (c.ok && v.ok()) {
            EXPECT_EQ(*v, c.value) << c.text;
        }
    }
    EXPECT_EQ(*D("-9223372036854775808.7").ToInt64(), std::numeric_limits<int64_t>::min());
    EXPECT_FALSE(D("9223372036854775808").ToInt64().ok());

    EXPECT_EQ(D("0.1").ToDouble(), 0.1);
    EXPECT_EQ(D("-12.50").ToDouble(), -12.5);
    // Neither side is exact: a double has 53 bits of precision, so the literal and the converted
    // value must both round to 2^96.
    EXPECT_EQ(D(kMax).ToDouble(), 79228162514264337593543950335.0);
    EXPECT_EQ(D("0.1").ToFloat(), 0.1f);
}

TEST(Decimal, RoundsAndCutsToDecimals) {
    using R = Decimal::Rounding;
    // ToEven looks beyond the first dropped digit: 2.345 is a tie and gives 2.34, but 2.3450001 is
    // above it and gives 2.35. Rounding never adds decimals, so 12.5 stays as it is, while zeros
    // that result from it remain, as in 100.00 and 0.00. A carry may lengthen the number, and a
    // negative count acts as 0.
    const struct {
        const char* value;
        int decimals;
        R mode;
        const char* text;
    } cases[] = {
        {"2.345", 2, R::ToEven, "2.34"},
        {"2.355", 2, R::ToEven, "2.36"},
        {"2.3450001", 2, R::ToEven, "2.35"},
        {"2.345", 2, R::AwayFromZero, "2.35"},
        {"-2.345", 2, R::AwayFromZero, "-2.35"},
        {"-1.239", 2, R::TowardZero, "-1.23"},
        {"12.5", 2, R::ToEven, "12.5"},
        {"-0.001", 2, R::TowardZero, "0.00"},
        {"0.5", 0, R::ToEven, "0"},
        {"1.5", 0, R::ToEven, "2"},
        {"99.999", 2, R::ToEven, "100.00"},
        {"7.25", -3, R::TowardZero, "7"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(D(c.value).Round(c.decimals, c.mode).ToString(), c.text) << c.value << " to " << c.decimals;
    }
    EXPECT_EQ(D("-3.99").Truncate().ToString(), "-3");
    EXPECT_EQ(D("12.500").WithoutTrailingZeros().ToString(), "12.5");
    EXPECT_EQ(D("5.00").WithoutTrailingZeros().ToString(), "5");
    EXPECT_EQ(D("0.000").WithoutTrailingZeros().ToString(), "0");
    // Only zeros after the point may go; removing those of 100 would change the value.
    EXPECT_EQ(D("100").WithoutTrailingZeros().ToString(), "100");
    EXPECT_TRUE(D("5.01").HasFraction());
    // The value decides and not the scale, so two zero decimals are no fraction.
    EXPECT_FALSE(D("5.00").HasFraction());
}

TEST(Decimal, IntegersConvertExactly) {
    EXPECT_EQ(Decimal(0).ToString(), "0");
    EXPECT_EQ(Decimal(-7).ToString(), "-7");
    // The lowest int64_t has no positive counterpart in its own type, so the constructor must not
    // simply negate it there.
    EXPECT_EQ(Decimal(std::numeric_limits<int64_t>::min()).ToString(), "-9223372036854775808");
    EXPECT_EQ(Decimal(std::numeric_limits<uint64_t>::max()).ToString(), "18446744073709551615");
    // 2^96 is the first whole number that no longer fits, and 29 is the first scale beyond the
    // limit. FromParts reports both as failures and does not round.
    EXPECT_FALSE(Decimal::FromParts(static_cast<unsigned __int128>(1) << 96, 0, false).ok());
    EXPECT_FALSE(Decimal::FromParts(1, 29, false).ok());
}

}  // namespace
}  // namespace ts
