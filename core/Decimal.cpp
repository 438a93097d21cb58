/*
 * Does decimal arithmetic on values held as a sign, a 96-bit mantissa and a scale of 0 to 28,
 * worth mantissa / 10^scale. Operations try plain 128-bit integers first and turn to Wide when an
 * intermediate could outgrow them; RoundToFit then brings the exact result back into range with
 * one rounding, half to even. Text and binary floats enter through ParseNumber and FromBinary, and
 * text leaves through ToChars. Make builds values its callers have proved to be in range,
 * FromParts checks first. Failures travel as failed Results, which the last operators pass along a
 * chain.
 */
#include "core/Decimal.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cassert>
#include <charconv>
#include <cmath>
#include <ostream>

namespace ts {
namespace {

using u128 = unsigned __int128;

constexpr u128 kMantissaEnd = u128(1) << 96;  // the first magnitude that does not fit

// Ends at 10^38, the largest power of ten below 2^128.
constexpr auto kPow10 = [] {
    std::array<u128, 39> table{};
    table[0] = 1;
    for (size_t i = 1; i < table.size(); ++i) table[i] = table[i - 1] * 10;
    return table;
}();

// Ends at 10^9, the largest power of ten in 32 bits, which is why Wide multiplies and divides in
// steps of nine digits.
constexpr uint32_t kPow10U32[10] = {1,      10,      100,      1000,      10000,
                                    100000, 1000000, 10000000, 100000000, 1000000000};

constexpr char kOverflow[] = "decimal overflow: the value does not fit 96 bits";

// Gives 0 for 0. Split in halves because std::bit_width is only specified for the standard
// unsigned types.
int BitWidth(u128 v) {
    const auto high = static_cast<uint64_t>(v >> 64);
    return high ? 64 + std::bit_width(high) : std::bit_width(static_cast<uint64_t>(v));
}

// Bit widths of the powers of ten, for the fast paths that stay inside 128 bits.
constexpr auto kPow10Bits = [] {
    std::array<int, 39> table{};
    for (size_t i = 0; i < table.size(); ++i) {
        // Counted by shifting, since BitWidth is not constexpr and the table is built at compile
        // time.
        u128 v = kPow10[i];
        int bits = 0;
        while (v) {
            ++bits;
            v >>= 1;
        }
        table[i] = bits;
    }
    return table;
}();

// An unsigned integer of up to 320 bits: the exact intermediate of an operation before it is
// rounded back into 96 bits. Little-endian 32-bit limbs, no leading zero limbs.
class Wide {
public:
    // The widest intermediate is the dividend in Divide: 96 bits times 10^57 (190 bits) stays
    // within 286 of these 320 bits.
    static constexpr int kLimbs = 10;

    Wide() = default;
    explicit Wide(u128 v) {
        while (v) {
            limb_[size_++] = static_cast<uint32_t>(v);
            v >>= 32;
        }
    }

    bool IsZero() const { return size_ == 0; }
    // Three limbs are 96 bits. The size alone answers this because there are no leading zero
    // limbs.
    bool FitsMantissa() const { return size_ <= 3; }
    // True for 2^96 - 1, the one fitting value that rounding up would push out of range.
    bool IsMaxMantissa() const { return size_ == 3 && limb_[0] == ~0u && limb_[1] == ~0u && limb_[2] == ~0u; }
    bool IsOdd() const { return size_ > 0 && (limb_[0] & 1u); }
    // Takes the four lowest limbs and ignores higher ones, so RoundToFit or FitsMantissa has to
    // come first where the whole value matters.
    u128 Low128() const {
        u128 v = 0;
        for (int i = std::min(size_, 4) - 1; i >= 0; --i) v = (v << 32) | limb_[i];
        return v;
    }
    int BitLength() const { return size_ == 0 ? 0 : (size_ - 1) * 32 + std::bit_width(limb_[size_ - 1]); }

    // The product of two limbs plus a carry stays below 2^64. m must not be zero: nothing is
    // trimmed here, so zero limbs would be left on top.
    void MulSmall(uint32_t m) {
        uint64_t carry = 0;
        for (int i = 0; i < size_; ++i) {
            const uint64_t p = uint64_t{limb_[i]} * m + carry;
            limb_[i] = static_cast<uint32_t>(p);
            carry = p >> 32;
        }
        if (carry) Push(static_cast<uint32_t>(carry));
    }

    // Multiplies by 10^n in steps of at most nine digits, so 10^20 takes 10^9, 10^9 and 10^2. Zero
    // stays zero, and n of 0 or less changes nothing.
    void MulPow10(int64_t n) {
        while (n > 0 && size_ > 0) {
            const int step = static_cast<int>(std::min<int64_t>(n, 9));
            MulSmall(kPow10U32[step]);
            n -= step;
        }
    }

    // Divides in place and returns the remainder. d must not be zero.
    uint32_t DivSmall(uint32_t d) {
        uint64_t rem = 0;
        for (int i = size_ - 1; i >= 0; --i) {
            // rem is below d, so cur / d fits one limb.
            const uint64_t cur = (rem << 32) | limb_[i];
            limb_[i] = static_cast<uint32_t>(cur / d);
            rem = cur % d;
        }
        Trim();
        return static_cast<uint32_t>(rem);
    }

    // The carry moves on only while limbs wrap to 0. If all of them wrap, or the value was zero
    // and had none, a new top limb of 1 is added.
    void Increment() {
        for (int i = 0; i < size_; ++i) {
            if (++limb_[i] != 0) return;
        }
        Push(1);
    }

    void Add(const Wide& other) {
        uint64_t carry = 0;
        // Runs to the longer operand; the shorter one supplies zeros, because limbs from size_
        // upwards are kept at 0.
        const int n = std::max(size_, other.size_);
        for (int i = 0; i < n; ++i) {
            const uint64_t s = uint64_t{limb_[i]} + other.limb_[i] + carry;
            limb_[i] = static_cast<uint32_t>(s);
            carry = s >> 32;
        }
        size_ = n;
        if (carry) Push(static_cast<uint32_t>(carry));
    }

    // *this -= other; requires *this >= other.
    void Subtract(const Wide& other) {
        int64_t borrow = 0;
        for (int i = 0; i < size_; ++i) {
            // A negative d wraps to the right limb when cast to 32 bits, and the next limb pays
            // the borrow.
            const int64_t d = int64_t{limb_[i]} - other.limb_[i] - borrow;
            limb_[i] = static_cast<uint32_t>(d);
            borrow = d < 0 ? 1 : 0;
        }
        assert(borrow == 0);
        Trim();
    }

    // Sizes can decide first because both values are trimmed; after that the highest differing
    // limb settles it. Returns -1, 0 or 1.
    static int Compare(const Wide& a, const Wide& b) {
        if (a.size_ != b.size_) return a.size_ < b.size_ ? -1 : 1;
        for (int i = a.size_ - 1; i >= 0; --i) {
            if (a.limb_[i] != b.limb_[i]) return a.limb_[i] < b.limb_[i] ? -1 : 1;
        }
        return 0;
    }

    static Wide Multiply(const Wide& a, const Wide& b) {
        Wide product;
        if (a.IsZero() || b.IsZero()) return product;
        assert(a.size_ + b.size_ <= kLimbs);
        for (int i = 0; i < a.size_; ++i) {
            uint64_t carry = 0;
            for (int j = 0; j < b.size_; ++j) {
                // Cannot overflow: (2^32 - 1)^2 plus two more values of 2^32 - 1 is exactly 2^64 -
                // 1.
                const uint64_t t = uint64_t{a.limb_[i]} * b.limb_[j] + product.limb_[i + j] + carry;
                product.limb_[i + j] = static_cast<uint32_t>(t);
                carry = t >> 32;
            }
            // No earlier row has reached this limb, so the carry is stored and not added.
            product.limb_[i + b.size_] = static_cast<uint32_t>(carry);
        }
        product.size_ = a.size_ + b.size_;
        product.Trim();
        return product;
    }

    // Quotient and remainder of a / b (Knuth's algorithm D). b must not be zero.
    static void DivMod(const Wide& a, const Wide& b, Wide& quotient, Wide& remainder) {
        assert(!b.IsZero());
        // The outputs are cleared before a and b are read, so neither may be the same object as an
        // input.
        quotient = Wide();
        remainder = Wide();
        if (Compare(a, b) < 0) {
            remainder = a;
            return;
        }
        // The long division below looks at the two highest divisor limbs, so a divisor of one limb
        // needs its own path.
        if (b.size_ == 1) {
            quotient = a;
            remainder = Wide(quotient.DivSmall(b.limb_[0]));
            return;
        }
        const int m = a.size_;
        const int n = b.size_;
        // Normalise so that the divisor's top limb has its high bit set.
        const int shift = std::countl_zero(b.limb_[n - 1]);
        uint32_t vn[kLimbs] = {};
        // One limb more than the dividend, for the bits the shift moves out at the top.
        uint32_t un[kLimbs + 1] = {};
        for (int i = n - 1; i > 0; --i) vn[i] = ShiftLeft(b.limb_[i], b.limb_[i - 1], shift);
        vn[0] = b.limb_[0] << shift;
        un[m] = shift ? a.limb_[m - 1] >> (32 - shift) : 0;
        for (int i = m - 1; i > 0; --i) un[i] = ShiftLeft(a.limb_[i], a.limb_[i - 1], shift);
        un[0] = a.limb_[0] << shift;

        constexpr uint64_t kBase = uint64_t{1} << 32;
        for (int j = m - n; j >= 0; --j) {
            const uint64_t top = (uint64_t{un[j + n]} << 32) | un[j + n - 1];
            // Estimates a quotient limb from the window's two top limbs and the divisor's top
            // limb. The loop below corrects it with the next limb of each, after which it is at
            // most one too large. The high bit set by normalising is what keeps the estimate this
            // close.
            uint64_t qhat = top / vn[n - 1];
            uint64_t rhat = top % vn[n - 1];
            while (qhat >= kBase || qhat * vn[n - 2] > ((rhat << 32) | un[j + n - 2])) {
                --qhat;
                rhat += vn[n - 1];
                // Once rhat reaches 2^32 the test can no longer hold, and rhat << 32 would
                // overflow.
                if (rhat >= kBase) break;
            }
            // Multiply and subtract qhat × divisor from the current window.
            int64_t borrow = 0;
            int64_t t = 0;
            for (int i = 0; i < n; ++i) {
                const uint64_t p = qhat * vn[i];
                t = int64_t{un[i + j]} - borrow - static_cast<int64_t>(p & 0xFFFFFFFFu);
                un[i + j] = static_cast<uint32_t>(t);
                // t >> 32 is negative when the limb went below zero, so subtracting it adds to the
                // borrow for the next limb.
                borrow = static_cast<int64_t>(p >> 32) - (t >> 32);
            }
            t = int64_t{un[j + n]} - borrow;
            un[j + n] = static_cast<uint32_t>(t);
            if (t < 0) {  // qhat was one too large: add the divisor back
                --qhat;
                uint64_t carry = 0;
                for (int i = 0; i < n; ++i) {
                    const uint64_t s = uint64_t{un[i + j]} + vn[i] + carry;
                    un[i + j] = static_cast<uint32_t>(s);
                    carry = s >> 32;
                }
                // This carry cancels the borrow left in the top limb by the failed subtraction.
                un[j + n] += static_cast<uint32_t>(carry);
            }
            quotient.limb_[j] = static_cast<uint32_t>(qhat);
        }
        quotient.size_ = m - n + 1;
        quotient.Trim();
        for (int i = 0; i < n; ++i) {
            // What is left in un is the remainder still shifted by the normalisation, so it is
            // shifted back here.
            remainder.limb_[i] = shift ? (un[i] >> shift) | (un[i + 1] << (32 - shift)) : un[i];
        }
        remainder.size_ = n;
        remainder.Trim();
    }

private:
    // Limbs at size_ and above stay 0, which Add relies on when its operands differ in length.
    uint32_t limb_[kLimbs] = {};
    int size_ = 0;

    // The case of shift 0 is separate because shifting a 32-bit value by 32 is undefined.
    static uint32_t ShiftLeft(uint32_t high, uint32_t low, int shift) {
        return shift ? (high << shift) | (low >> (32 - shift)) : high;
    }
    void Push(uint32_t limb) {
        assert(size_ < kLimbs);
        limb_[size_++] = limb;
    }
    void Trim() {
        while (size_ > 0 && limb_[size_ - 1] == 0) --size_;
    }
};

// Drops the `count` lowest decimal digits of v, truncating; `sticky` collects whether any of
// them was non-zero.
void DropDigits(Wide& v, int64_t count, bool& sticky) {
    // A count of 11 divides by 10^9 and then by 10^2. It can stop at zero, as the digits still to
    // drop are then all 0 and leave sticky alone.
    while (count > 0 && !v.IsZero()) {
        const int step = static_cast<int>(std::min<int64_t>(count, 9));
        sticky |= v.DivSmall(kPow10U32[step]) != 0;
        count -= step;
    }
}

// Rounds v × 10^-scale half to even until the mantissa fits 96 bits and the scale is at most 28.
// `sticky` says that digits below v were dropped already and were not all zero; on return it
// says whether the result is inexact. False when even the whole number does not fit.
bool RoundToFit(Wide& v, int64_t& scale, bool& sticky) {
    int64_t drop = std::max<int64_t>(scale - Decimal::kMaxScale, 0);
    if (!v.FitsMantissa()) {
        // v / 10^drop < 2^96 needs drop > (bits - 97) × log10(2): a lower bound to start from.
        const int64_t bits = v.BitLength();
        // For a 192-bit value the bound is 95 × 30103 / 100000 = 28 digits; the loop below then
        // finds that 29 are needed. Starting low costs an extra turn, while starting high would
        // throw away digits that fit.
        drop = std::max({drop, int64_t{1}, (bits - 97) * 30103 / 100000});
    }
    if (drop == 0) {
        assert(!sticky);  // callers keep at least one digit to round on
        return true;
    }
    // Only digits after the point may go. Dropping more than scale would cut into the whole
    // number, so that is an overflow.
    if (drop > scale) return false;
    // Leaves the last digit to be dropped for the loop, which needs its value to round.
    DropDigits(v, drop - 1, sticky);
    for (;;) {
        const uint32_t digit = v.DivSmall(10);
        // With sticky, a 5 is more than half: 2.51 cut to a whole number has digit 5, a dropped 1
        // and so gives 3. A bare 2.5 is a tie and stays at the even 2, while 3.5 goes to 4.
        const bool up = digit > 5 || (digit == 5 && (sticky || v.IsOdd()));
        // Rounding up 2^96 - 1 would need a 97th bit, so one more digit is dropped instead. v has
        // not been incremented by then, so the value is still rounded only once, from its exact
        // digits.
        const bool fits = v.FitsMantissa() && !(up && v.IsMaxMantissa());
        sticky |= digit != 0;
        if (fits) {
            if (up) v.Increment();
            scale -= drop;
            return true;
        }
        if (++drop > scale) return false;
    }
}

// Removes trailing zero digits while the scale is above `floor`.
void StripZeros(u128& m, int& scale, int floor) {
    // Each digit of zero can be removed, so the scale goes straight to the floor.
    if (m == 0) {
        scale = floor;
        return;
    }
    // Wide values first, in steps of eight digits where possible, until 64-bit arithmetic serves.
    while (m >> 64 != 0 && scale - floor >= 8 && m % 100000000 == 0) m /= 100000000, scale -= 8;
    while (m >> 64 != 0 && scale > floor && m % 10 == 0) m /= 10, --scale;
    if (m >> 64 == 0) {
        auto small = static_cast<uint64_t>(m);
        while (scale - floor >= 8 && small % 100000000 == 0) small /= 100000000, scale -= 8;
        while (scale > floor && small % 10 == 0) small /= 10, --scale;
        m = small;
    }
}

// After RoundToFit the value has at most 96 bits, so Low128 is complete. A negative value that
// rounds to nothing loses its sign.
Result<Decimal> RoundedResult(Wide& v, int64_t scale, bool negative, bool sticky = false) {
    if (!RoundToFit(v, scale, sticky)) return Fail(kOverflow);
    const u128 m = v.Low128();
    return Decimal::FromParts(m, static_cast<int>(scale), negative && m != 0);
}

// Writes the decimal digits of m (at least `minDigits` of them, zero-padded) and returns the end.
char* WriteDigits(u128 m, int minDigits, char* out) {
    char reversed[48];
    int n = 0;
    constexpr uint64_t kChunk = 10000000000000000000ull;  // 10^19
    while (m >= kChunk) {
        uint64_t chunk = static_cast<uint64_t>(m % kChunk);
        m /= kChunk;
        // All 19 digits are written, zeros included, because higher digits still follow.
        for (int i = 0; i < 19; ++i) reversed[n++] = static_cast<char>('0' + chunk % 10), chunk /= 10;
    }
    auto rest = static_cast<uint64_t>(m);
    // Runs at least once, so that zero gives one digit.
    do {
        reversed[n++] = static_cast<char>('0' + rest % 10);
        rest /= 10;
    } while (rest);
    while (n < minDigits) reversed[n++] = '0';
    while (n > 0) *out++ = reversed[--n];
    // No terminating zero is written; callers work with the returned end.
    return out;
}

// Shows at most 40 bytes of the input, so a long text does not swell the error message.
std::string Quoted(std::string_view text) {
    constexpr size_t kShown = 40;
    std::string quoted = "\"";
    quoted.append(text.substr(0, kShown));
    if (text.size() > kShown) quoted.append("...");
    quoted.push_back('"');
    return quoted;
}

// A fixed list, so the result does not change with the C locale as std::isspace may.
bool IsSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

// Reads sign, digits, point and exponent into digits × 10^exp10, then picks the cheapest exact way
// to a Decimal. 12.50 becomes 1250 with exp10 = -2, so the trailing zero survives as scale 2. Both
// 5. and .5 are accepted; a lone point or sign, an exponent without digits and leftover characters
// fail.
Result<Decimal> ParseNumber(std::string_view text, bool allowSpace) {
    std::string_view s = text;
    if (allowSpace) {
        while (!s.empty() && IsSpace(s.front())) s.remove_prefix(1);
        while (!s.empty() && IsSpace(s.back())) s.remove_suffix(1);
    }
    size_t i = 0;
    const size_t n = s.size();
    bool negative = false;
    if (i < n && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';

    // Up to 38 significant digits are kept exactly (they fit 128 bits); any further digit only
    // matters for rounding, since 96 bits hold at most 29.
    constexpr int kKeptDigits = 38;
    u128 digits = 0;
    int kept = 0;
    int64_t exp10 = 0;
    bool sticky = false;
    bool anyDigit = false;
    auto take = [&](int d, bool fraction) {
        anyDigit = true;
        // Leading zeros use up none of the kept digits, but after the point they still move the
        // exponent: 0.05 ends as 5 with exp10 = -2.
        if (kept == 0 && d == 0) {
            if (fraction) --exp10;
        } else if (kept < kKeptDigits) {
            // 64-bit steps while the digits fit them (the common case), 128-bit after.
            digits = kept < 19 ? u128{static_cast<uint64_t>(digits) * 10 + static_cast<unsigned>(d)}
                               : digits * 10 + static_cast<unsigned>(d);
            ++kept;
            if (fraction) --exp10;
        } else {
            sticky |= d != 0;
            // A dropped digit before the point still counts as a factor of ten; one after the
            // point changes only the rounding.
            if (!fraction) ++exp10;
        }
    };
    auto isDigit = [&](size_t at) { return at < n && s[at] >= '0' && s[at] <= '9'; };
    while (isDigit(i)) take(s[i++] - '0', false);
    if (i < n && s[i] == '.') {
        ++i;
        while (isDigit(i)) take(s[i++] - '0', true);
    }
    if (!anyDigit) return Fail("not a number: " + Quoted(text));
    if (i < n && (s[i] == 'e' || s[i] == 'E')) {
        ++i;
        bool negativeExponent = false;
        if (i < n && (s[i] == '+' || s[i] == '-')) negativeExponent = s[i++] == '-';
        if (!isDigit(i)) return Fail("not a number: " + Quoted(text));
        int64_t exponent = 0;
        // The cap stops a very long exponent from overflowing the integer, and the value is
        // rejected or rounded to zero just the same.
        constexpr int64_t kExponentCap = 1000000;  // far beyond any representable value
        while (isDigit(i)) exponent = std::min(exponent * 10 + (s[i++] - '0'), kExponentCap);
        exp10 += negativeExponent ? -exponent : exponent;
    }
    if (i != n) return Fail("not a number: " + Quoted(text));

    // Zero keeps the decimals it was written with, so 0.00 has scale 2, limited to 0..28. Its sign
    // is dropped.
    if (digits == 0) {
        return Decimal::FromParts(0, static_cast<int>(std::clamp<int64_t>(-exp10, 0, Decimal::kMaxScale)),
                                  false);
    }
    // Nothing to round, which is the usual case for numbers written out in full.
    if (!sticky && exp10 <= 0 && exp10 >= -Decimal::kMaxScale && digits < kMantissaEnd) {
        return Decimal::FromParts(digits, static_cast<int>(-exp10), negative);
    }
    Wide v(digits);
    if (exp10 > 0) {
        // The digits are at least 1 here, and 10^29 is already above 2^96, which is about 7.9 ×
        // 10^28. sticky needs no look in this branch: it implies 38 kept digits, which cannot fit
        // either.
        if (exp10 > Decimal::kMaxScale) return Fail("out of the decimal range: " + Quoted(text));
        v.MulPow10(exp10);
        if (!v.FitsMantissa()) return Fail("out of the decimal range: " + Quoted(text));
        return Decimal::FromParts(v.Low128(), 0, negative);
    }
    // Also takes values too small to hold: 1e-40 has scale 40, loses 12 digits and becomes 0 with
    // scale 28.
    auto rounded = RoundedResult(v, -exp10, negative, sticky);
    if (!rounded) return Fail("out of the decimal range: " + Quoted(text));
    return rounded;
}

// The binary float `value` (exact as a double) rounded to `significant` decimal digits.
Result<Decimal> FromBinary(double value, int significant) {
    if (!std::isfinite(value)) return Fail("not a finite number");
    const bool negative = std::signbit(value);
    const double magnitude = std::fabs(value);
    // Anything below one unit of the 28th decimal returns at once and is not rounded up to it. It
    // also ensures the shortened precision below does not go negative.
    if (magnitude < 1e-28) return Decimal();

    // "d.ddde±x": the digits rounded correctly from the exact binary value.
    auto format = [&](int precision, uint64_t& digits, int& exponent) {
        char buffer[40];
        auto result = std::to_chars(buffer, buffer + sizeof buffer, magnitude, std::chars_format::scientific,
                                    precision);
        digits = 0;
        const char* p = buffer;
        for (; p < result.ptr && *p != 'e'; ++p) {
            if (*p != '.') digits = digits * 10 + static_cast<unsigned>(*p - '0');
        }
        // from_chars takes a minus but no plus, so a plus after the e is stepped over.
        std::from_chars(p + 1 + (p[1] == '+'), result.ptr, exponent);
    };
    int precision = significant - 1;
    uint64_t digits = 0;
    int exponent = 0;
    format(precision, digits, exponent);
    if (precision - exponent > Decimal::kMaxScale) {
        // Too small for all those digits: round once, straight to 28 decimals.
        precision = Decimal::kMaxScale + exponent;
        // Formats the original value again. Rounding the 15 digits a second time could turn a
        // value just under a half into a tie.
        format(precision, digits, exponent);
    }
    // Uses the exponent that was printed, since rounding can carry into a new power of ten. The
    // double 0.1 gives 10^14 with scale 14 + 1 = 15, which StripZeros turns into 1 with scale 1.
    // For 1e20 the scale is 14 - 20 = -6, and six zeros go into the mantissa instead.
    int scale = precision - exponent;
    u128 mantissa = digits;
    if (scale < 0) {
        if (-scale > 28) return Fail(kOverflow);
        mantissa *= kPow10[-scale];
        if (mantissa >= kMantissaEnd) return Fail(kOverflow);
        scale = 0;
    }
    StripZeros(mantissa, scale, 0);
    return Decimal::FromParts(mantissa, scale, negative && mantissa != 0);
}

}  // namespace

// The ranges are only asserted, so callers must have proved them. Zero is stored without a sign,
// and Compare depends on that.
Decimal Decimal::Make(u128 mantissa, int scale, bool negative) {
    assert(mantissa < kMantissaEnd && scale >= 0 && scale <= kMaxScale);
    Decimal d;
    d.lo_ = static_cast<uint64_t>(mantissa);
    d.hi_ = static_cast<uint32_t>(mantissa >> 64);
    d.scale_ = static_cast<uint8_t>(scale);
    d.negative_ = negative && mantissa != 0;
    return d;
}

// The checked way in for a mantissa and scale that are not known to be in range.
Result<Decimal> Decimal::FromParts(u128 mantissa, int scale, bool negative) {
    if (mantissa >= kMantissaEnd) return Fail(kOverflow);
    if (scale < 0 || scale > kMaxScale) return Fail("decimal scale outside 0..28");
    return Make(mantissa, scale, negative);
}

// Allows white space around the number, which FromNumberText rejects; neither accepts it inside.
Result<Decimal> Decimal::Parse(std::string_view text) {
    return ParseNumber(text, true);
}
Result<Decimal> Decimal::FromNumberText(std::string_view text) {
    return ParseNumber(text, false);
}
// A double holds any decimal of up to 15 significant digits well enough to give it back, so digits
// beyond that would mostly show binary noise.
Result<Decimal> Decimal::FromDouble(double value) {
    return FromBinary(value, 15);
}
Result<Decimal> Decimal::FromFloat(float value) {
    return FromBinary(value, 7);
}

// Looks at the value and not the scale: 1.00 is 100 with scale 2, and 100 % 100 = 0 means no
// fraction.
bool Decimal::HasFraction() const {
    return scale_ > 0 && Mantissa() % kPow10[scale_] != 0;
}

// Needs room for kMaxTextLength characters, adds no terminating zero and returns the end of the
// text.
char* Decimal::ToChars(char* out) const {
    if (negative_) *out++ = '-';
    const u128 m = Mantissa();
    if (scale_ == 0) return WriteDigits(m, 1, out);
    // Integer part, point, then exactly scale digits.
    u128 whole;
    u128 fraction;
    // 10^19 is the largest power of ten in 64 bits, so up to that scale the cheaper 64-bit
    // division will do.
    if (hi_ == 0 && scale_ <= 19) {
        const uint64_t unit = static_cast<uint64_t>(kPow10[scale_]);
        whole = lo_ / unit;
        fraction = lo_ % unit;
    } else {
        whole = m / kPow10[scale_];
        fraction = m % kPow10[scale_];
    }
    out = WriteDigits(whole, 1, out);
    *out++ = '.';
    // The padding keeps zeros after the point: 105 with scale 2 splits into 1 and 5, and the 5 is
    // written as 05.
    return WriteDigits(fraction, scale_, out);
}

std::string Decimal::ToString() const {
    char buffer[kMaxTextLength];
    return std::string(buffer, ToChars(buffer));
}

// Goes through text because from_chars returns the nearest double in one rounding. Converting the
// mantissa and then dividing by a power of ten could round twice.
double Decimal::ToDouble() const {
    char buffer[kMaxTextLength];
    char* end = ToChars(buffer);
    double value = 0;
    std::from_chars(buffer, end, value);
    return value;
}

// Read straight as a float, as going through a double would round twice.
float Decimal::ToFloat() const {
    char buffer[kMaxTextLength];
    char* end = ToChars(buffer);
    float value = 0;
    std::from_chars(buffer, end, value);
    return value;
}

// Cuts the fraction off towards zero, so -2.9 gives -2.
Result<int64_t> Decimal::ToInt64() const {
    const u128 whole = Mantissa() / kPow10[scale_];
    // The negative side reaches one further, to 2^63. That magnitude has no positive int64_t, so
    // the negation below is done unsigned.
    const u128 limit = negative_ ? u128(1) << 63 : (u128(1) << 63) - 1;
    if (whole > limit) return Fail("decimal " + ToString() + " is outside the 64-bit integer range");
    return negative_ ? static_cast<int64_t>(0 - static_cast<uint64_t>(whole)) : static_cast<int64_t>(whole);
}

Result<int32_t> Decimal::ToInt32() const {
    const u128 whole = Mantissa() / kPow10[scale_];
    const u128 limit = negative_ ? u128(1) << 31 : (u128(1) << 31) - 1;
    if (whole > limit) return Fail("decimal " + ToString() + " is outside the 32-bit integer range");
    // Held in 64 bits so that 2^31 can be negated.
    const auto magnitude = static_cast<int64_t>(whole);
    return static_cast<int32_t>(negative_ ? -magnitude : magnitude);
}

// Lowers the scale to decimals but does not raise it, so 1.5 rounded to 3 stays 1.5. For 2.345 at
// 2 decimals the unit is 10, q is 234 and r is 5, exactly half: AwayFromZero gives 2.35, ToEven
// and TowardZero give 2.34.
Decimal Decimal::Round(int decimals, Rounding mode) const {
    const int target = std::clamp(decimals, 0, kMaxScale);
    if (scale_ <= target) return *this;
    const u128 unit = kPow10[scale_ - target];
    const u128 m = Mantissa();
    u128 q = m / unit;
    const u128 r = m % unit;
    bool up = false;
    switch (mode) {
        case Rounding::TowardZero:
            break;
        case Rounding::AwayFromZero:
            up = 2 * r >= unit;
            break;
        case Rounding::ToEven:
            up = 2 * r > unit || (2 * r == unit && (q & 1));
            break;
    }
    // Cannot leave 96 bits, since q is at most a tenth of the old mantissa. That is why Make needs
    // no check here.
    if (up) ++q;
    return Make(q, target, negative_);
}

// Only decimals are removed: 12.300 becomes 12.3, while 100 with scale 0 stays as it is.
Decimal Decimal::WithoutTrailingZeros() const {
    u128 m = Mantissa();
    int scale = scale_;
    StripZeros(m, scale, 0);
    return Make(m, scale, negative_);
}

Decimal Decimal::operator-() const {
    Decimal d = *this;
    // Negating zero leaves it unsigned, as Make does.
    d.negative_ = !negative_ && !IsZero();
    return d;
}

Decimal Decimal::Abs() const {
    Decimal d = *this;
    d.negative_ = false;
    return d;
}

// Brings both mantissas to the larger scale and adds them there: 1.5 + 0.25 becomes 150 + 25 = 175
// with scale 2. With different signs the smaller magnitude is taken from the larger, whose sign
// the result gets.
Result<Decimal> Decimal::Add(const Decimal& a, const Decimal& b) {
    const int scale = std::max(a.scale_, b.scale_);
    const int shiftA = scale - a.scale_;
    const int shiftB = scale - b.scale_;
    const u128 ma = a.Mantissa();
    const u128 mb = b.Mantissa();
    const bool sameSign = a.negative_ == b.negative_;
    // A product has at most as many bits as its factors together, so both sides stay below 2^127
    // and their sum below 2^128.
    if (BitWidth(ma) + kPow10Bits[shiftA] <= 127 && BitWidth(mb) + kPow10Bits[shiftB] <= 127) {
        const u128 x = ma * kPow10[shiftA];
        const u128 y = mb * kPow10[shiftB];
        u128 sum;
        bool negative;
        if (sameSign) {
            sum = x + y;
            negative = a.negative_;
        } else if (x >= y) {
            sum = x - y;
            negative = a.negative_;
        } else {
            sum = y - x;
            negative = b.negative_;
        }
        if (sum < kMantissaEnd) return Make(sum, scale, negative);
        // The sum is exact but over 96 bits, so decimals are rounded off, or the addition fails if
        // there are none to give.
        Wide v(sum);
        return RoundedResult(v, scale, negative);
    }
    Wide x(ma);
    x.MulPow10(shiftA);
    Wide y(mb);
    y.MulPow10(shiftB);
    if (sameSign) {
        x.Add(y);
        return RoundedResult(x, scale, a.negative_);
    }
    // Wide::Subtract needs the larger value on the left.
    if (Wide::Compare(x, y) >= 0) {
        x.Subtract(y);
        return RoundedResult(x, scale, a.negative_);
    }
    y.Subtract(x);
    return RoundedResult(y, scale, b.negative_);
}

Result<Decimal> Decimal::Subtract(const Decimal& a, const Decimal& b) {
    // Flipping the sign is exact, so the only rounding is the one in Add.
    return Add(a, -b);
}

Result<Decimal> Decimal::Multiply(const Decimal& a, const Decimal& b) {
    // Scales add up, to 56 at most, and trailing zeros stay: 1.20 × 0.5 is 120 × 5 = 600 with
    // scale 3, or 0.600.
    const int scale = a.scale_ + b.scale_;
    const bool negative = a.negative_ != b.negative_;
    if (a.hi_ == 0 && b.hi_ == 0) {
        const u128 product = u128(a.lo_) * b.lo_;
        if (product < kMantissaEnd && scale <= kMaxScale) return Make(product, scale, negative);
        Wide v(product);
        return RoundedResult(v, scale, negative);
    }
    Wide v = Wide::Multiply(Wide(a.Mantissa()), Wide(b.Mantissa()));
    return RoundedResult(v, scale, negative);
}

Result<Decimal> Decimal::Divide(const Decimal& a, const Decimal& b) {
    if (b.IsZero()) return Fail("division by zero");
    const bool negative = a.negative_ != b.negative_;
    const int natural = a.scale_ - b.scale_;  // the scale of an exact quotient
    const u128 ma = a.Mantissa();
    const u128 mb = b.Mantissa();
    // When the mantissas divide evenly the quotient is already exact: 4.00 / 2 is 400 / 2 = 200
    // with scale 2.
    if (natural >= 0 && ma % mb == 0) return Make(ma / mb, natural, negative);

    // The quotient at scale 29, one digit more than can be kept, so that rounding sees it.
    Wide n(ma);
    // ma / mb has scale natural, so 29 - natural more zeros give a quotient of scale 29. natural
    // runs from -28 to 28, so between 1 and 57 zeros are added.
    n.MulPow10(29 - natural);
    Wide q;
    Wide r;
    Wide::DivMod(n, Wide(mb), q, r);
    // A remainder means there are more digits below the quotient; passed on as sticky, it keeps a
    // cut-off 5 from looking like a tie. 2 / 3 leaves one and ends in 7 at the 28th decimal.
    bool inexact = !r.IsZero();
    int64_t scale = 29;
    if (!RoundToFit(q, scale, inexact)) return Fail(kOverflow);
    u128 m = q.Low128();
    int finalScale = static_cast<int>(scale);
    // An exact quotient keeps its natural scale (4.00 / 2 = 2.00) but not more decimals than it
    // needs (1230 / 100 = 12.3); a rounded one loses its trailing zeros.
    StripZeros(m, finalScale, inexact ? 0 : std::max(natural, 0));
    return Make(m, finalScale, negative);
}

// Compares by value, so 1.5 and 1.50 are equal. It scales the mantissas up exactly and does not
// subtract, because Add can round or fail.
int Decimal::Compare(const Decimal& a, const Decimal& b) {
    // Different signs settle it only because zero is never stored as negative.
    if (a.negative_ != b.negative_) return a.negative_ ? -1 : 1;
    const int sign = a.negative_ ? -1 : 1;
    const u128 ma = a.Mantissa();
    const u128 mb = b.Mantissa();
    int magnitude;
    if (a.scale_ == b.scale_) {
        magnitude = ma == mb ? 0 : (ma < mb ? -1 : 1);
    } else {
        const int scale = std::max(a.scale_, b.scale_);
        const int shiftA = scale - a.scale_;
        const int shiftB = scale - b.scale_;
        if (BitWidth(ma) + kPow10Bits[shiftA] <= 127 && BitWidth(mb) + kPow10Bits[shiftB] <= 127) {
            const u128 x = ma * kPow10[shiftA];
            const u128 y = mb * kPow10[shiftB];
            magnitude = x == y ? 0 : (x < y ? -1 : 1);
        } else {
            Wide x(ma);
            x.MulPow10(shiftA);
            Wide y(mb);
            y.MulPow10(shiftB);
            magnitude = Wide::Compare(x, y);
        }
    }
    // Among negative numbers the larger magnitude is the smaller value.
    return sign * magnitude;
}

Result<Decimal> operator+(const Decimal& a, const Decimal& b) {
    return Decimal::Add(a, b);
}
Result<Decimal> operator-(const Decimal& a, const Decimal& b) {
    return Decimal::Subtract(a, b);
}
Result<Decimal> operator*(const Decimal& a, const Decimal& b) {
    return Decimal::Multiply(a, b);
}
Result<Decimal> operator/(const Decimal& a, const Decimal& b) {
    return Decimal::Divide(a, b);
}

namespace {

// Returns the first error it meets, looking at a before b, and calls op only when both hold a
// value. This lets a long expression be checked once, at its end.
template <typename Op>
Result<Decimal> Chain(const Result<Decimal>& a, const Result<Decimal>& b, Op op) {
    if (!a) return Fail(a.error());
    if (!b) return Fail(b.error());
    return op(*a, *b);
}

}  // namespace

// The plain Decimal converts to a successful Result on its way into Chain, so one helper serves
// both operand orders.
Result<Decimal> operator+(const Result<Decimal>& a, const Decimal& b) {
    return Chain(a, b, Decimal::Add);
}
Result<Decimal> operator-(const Result<Decimal>& a, const Decimal& b) {
    return Chain(a, b, Decimal::Subtract);
}
Result<Decimal> operator*(const Result<Decimal>& a, const Decimal& b) {
    return Chain(a, b, Decimal::Multiply);
}
Result<Decimal> operator/(const Result<Decimal>& a, const Decimal& b) {
    return Chain(a, b, Decimal::Divide);
}
Result<Decimal> operator+(const Decimal& a, const Result<Decimal>& b) {
    return Chain(a, b, Decimal::Add);
}
Result<Decimal> operator-(const Decimal& a, const Result<Decimal>& b) {
    return Chain(a, b, Decimal::Subtract);
}
Result<Decimal> operator*(const Decimal& a, const Result<Decimal>& b) {
    return Chain(a, b, Decimal::Multiply);
}
Result<Decimal> operator/(const Decimal& a, const Result<Decimal>& b) {
    return Chain(a, b, Decimal::Divide);
}

std::ostream& operator<<(std::ostream& out, const Decimal& value) {
    char buffer[Decimal::kMaxTextLength];
    const char* end = value.ToChars(buffer);
    // write is unformatted output, so a width or fill set on the stream has no effect here.
    return out.write(buffer, end - buffer);
}

}  // namespace ts
