#pragma once
// Decimal: the exact money value every amount uses.
//
// A value is mantissa × 10^-scale with an unsigned 96-bit mantissa, a sign and a scale of 0 to
// 28. The scale is part of the value's identity: 12.50 keeps two decimals, prints "12.50" and
// still compares equal to 12.5. Zero is never negative.
//
// Arithmetic is exact where the result fits, and otherwise rounds half to even:
//   - a sum or difference has the larger scale of the two;
//   - a product has the sum of the scales (1.10 × 2.0 = 2.200);
//   - a quotient that comes out exact keeps no more decimals than it needs (1230 / 100 = 12.3,
//     4.00 / 2 = 2.00); an inexact one keeps as many decimals as fit, at most 28
//     (1 / 3 = 0.3333333333333333333333333333), with trailing zeros dropped.
// When an exact result needs more than 28 decimals or more than 96 bits, it loses decimals
// (rounded half to even) until it fits; when even its integer part does not fit, the operation
// fails. Division by zero fails. No operation allocates or throws.
//
// Text is culture-invariant: an optional "-", the digits, and for a scale above 0 a "." followed
// by exactly scale digits. No grouping, no exponent.

#include <compare>
#include <cstdint>
#include <iosfwd>
#include <string>
#include <string_view>
#include <type_traits>

#include "engine/Result.h"

namespace ts {

class Decimal {
    template <typename T>
    static constexpr bool IsCharacter =
        std::is_same_v<T, bool> || std::is_same_v<T, char> || std::is_same_v<T, signed char> ||
        std::is_same_v<T, unsigned char> || std::is_same_v<T, wchar_t> || std::is_same_v<T, char8_t> ||
        std::is_same_v<T, char16_t> || std::is_same_v<T, char32_t>;

public:
    static constexpr int kMaxScale = 28;
    // The longest text form: "-0.0000000000000000000000000001" or 29 digits, a point and a sign.
    static constexpr size_t kMaxTextLength = 31;

    enum class Rounding {
        ToEven,        // half to even (banker's rounding)
        AwayFromZero,  // half away from zero
        TowardZero,    // cut
    };

    constexpr Decimal() = default;

    // Whole numbers convert exactly (scale 0). Characters and bools are not numbers here.
    template <typename Int, std::enable_if_t<std::is_integral_v<Int> && !IsCharacter<Int>, int> = 0>
    constexpr Decimal(Int value) {
        if constexpr (std::is_signed_v<Int>) {
            negative_ = value < 0;
            lo_ = negative_ ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
        } else {
            lo_ = static_cast<uint64_t>(value);
        }
    }

    // mantissa × 10^-scale. Fails when the mantissa needs more than 96 bits or scale is outside 0..28.
    static Result<Decimal> FromParts(unsigned __int128 mantissa, int scale, bool negative);

    // Reads an amount as typed or as a JSON number: surrounding white space, an optional sign,
    // digits with an optional "." and fraction (".5" and "5." are accepted), an optional exponent
    // ("1.5e3"). The scale follows the text ("12.50" keeps 2 decimals); digits beyond 28 decimals
    // or 96 bits are rounded half to even. Fails on anything else, or when the value is too large.
    static Result<Decimal> Parse(std::string_view text);

    // A JSON number token (no surrounding white space), read like Parse.
    static Result<Decimal> FromNumberText(std::string_view text);

    // The 64-bit float rounded to at most 15 significant digits, without trailing zeros
    // (0.1 → 0.1, 2.50 → 2.5, 1e-30 → 0). Fails for NaN, infinities and magnitudes beyond 96 bits.
    static Result<Decimal> FromDouble(double value);
    // The 32-bit float rounded to at most 7 significant digits, without trailing zeros.
    static Result<Decimal> FromFloat(float value);

    bool IsZero() const { return lo_ == 0 && hi_ == 0; }
    bool IsNegative() const { return negative_; }
    int Scale() const { return scale_; }
    unsigned __int128 Mantissa() const { return (static_cast<unsigned __int128>(hi_) << 64) | lo_; }
    // True when the value is not a whole number (d modulo 1 is not 0).
    bool HasFraction() const;

    // Text form ("12.50", "-3", "0.001"). ToChars writes it without a terminator into a buffer of
    // at least kMaxTextLength characters and returns the end.
    std::string ToString() const;
    char* ToChars(char* out) const;
    // The exact text form, for the JSON writer (whole values carry no point: 26 → "26").
    std::string ToNumberText() const { return ToString(); }

    // The nearest 64-bit / 32-bit float.
    double ToDouble() const;
    float ToFloat() const;
    // The integer part (truncated toward zero). Fails outside the 32-bit range.
    Result<int32_t> ToInt32() const;
    Result<int64_t> ToInt64() const;

    // At most `decimals` decimals (0..28; negative counts as 0), rounded as asked. A value with
    // fewer decimals is returned unchanged, keeping its scale.
    Decimal Round(int decimals, Rounding mode = Rounding::ToEven) const;
    // At most `decimals` decimals, cut toward zero (Round with TowardZero).
    Decimal Truncate(int decimals = 0) const { return Round(decimals, Rounding::TowardZero); }
    // The same value without trailing zeros (12.500 → 12.5, 5.00 → 5).
    Decimal WithoutTrailingZeros() const;

    Decimal operator-() const;
    Decimal Abs() const;

    static Result<Decimal> Add(const Decimal& a, const Decimal& b);
    static Result<Decimal> Subtract(const Decimal& a, const Decimal& b);
    static Result<Decimal> Multiply(const Decimal& a, const Decimal& b);
    static Result<Decimal> Divide(const Decimal& a, const Decimal& b);

    // Value order: -1, 0 or 1. 1.00 and 1 are equal.
    static int Compare(const Decimal& a, const Decimal& b);

    friend bool operator==(const Decimal& a, const Decimal& b) { return Compare(a, b) == 0; }
    // Weak: equal values may differ in scale, so equal is not interchangeable.
    friend std::weak_ordering operator<=>(const Decimal& a, const Decimal& b) { return Compare(a, b) <=> 0; }

private:
    uint64_t lo_ = 0;    // mantissa bits 0..63
    uint32_t hi_ = 0;    // mantissa bits 64..95
    uint8_t scale_ = 0;  // 0..28
    bool negative_ = false;

    static Decimal Make(unsigned __int128 mantissa, int scale, bool negative);
};

// Arithmetic that may fail (overflow, division by zero) returns a Result; a failed operand makes
// the whole expression fail with its message, so `(a + b) * c` needs one check at the end.
Result<Decimal> operator+(const Decimal& a, const Decimal& b);
Result<Decimal> operator-(const Decimal& a, const Decimal& b);
Result<Decimal> operator*(const Decimal& a, const Decimal& b);
Result<Decimal> operator/(const Decimal& a, const Decimal& b);
Result<Decimal> operator+(const Result<Decimal>& a, const Decimal& b);
Result<Decimal> operator-(const Result<Decimal>& a, const Decimal& b);
Result<Decimal> operator*(const Result<Decimal>& a, const Decimal& b);
Result<Decimal> operator/(const Result<Decimal>& a, const Decimal& b);
Result<Decimal> operator+(const Decimal& a, const Result<Decimal>& b);
Result<Decimal> operator-(const Decimal& a, const Result<Decimal>& b);
Result<Decimal> operator*(const Decimal& a, const Result<Decimal>& b);
Result<Decimal> operator/(const Decimal& a, const Result<Decimal>& b);

std::ostream& operator<<(std::ostream& out, const Decimal& value);

}  // namespace ts
