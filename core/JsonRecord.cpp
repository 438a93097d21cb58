/*
 * Converts parsed JSON values into C++ numbers, booleans and strings, accepting quoted numbers as
 * well as plain ones. The numeric readers take their text from ScalarText, check its form, parse
 * it with from_chars and store the result only on success. A failure returns false with a message
 * in JsonReadError, whose path is built from the innermost member outwards.
 */
#include "core/JsonRecord.h"

#include <cmath>

namespace ts {
namespace {

// Returns a view into the caller's text, so it must not outlive that text. A text of blanks only
// gives an empty view.
std::string_view Trim(std::string_view s) {
    const auto space = [](char c) {
        return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
    };
    while (!s.empty() && space(s.front())) s.remove_prefix(1);
    while (!s.empty() && space(s.back())) s.remove_suffix(1);
    return s;
}

// Returns false so that a reader can report and fail in one statement.
bool Cannot(const JsonValue& value, const char* what, JsonReadError& error) {
    error.message = "cannot read " + value.Describe() + " as " + what;
    return false;
}

// Whether a text is an optionally signed run of digits ("+5" and "-5" allowed).
bool IsIntegerText(std::string_view text) {
    // Only one sign is dropped, so "+-5" fails at the second sign, and a lone "-" fails as empty.
    if (!text.empty() && (text.front() == '-' || text.front() == '+')) text.remove_prefix(1);
    if (text.empty()) return false;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
    }
    return true;
}

// The text an integer, floating-point or boolean member reads from: a number's own text or a
// quoted value without its surrounding blanks. False for every other kind of value.
bool ScalarText(const JsonValue& value, std::string_view& text) {
    if (value.IsNumber()) {
        text = value.NumberText();
        return true;
    }
    if (value.IsString()) {
        text = Trim(value.AsString());
        return true;
    }
    return false;
}

// Reads a float or a double directly in its own type, so the text is rounded once and the range is
// that of F: 1e39 is a valid double but out of range for a float.
template <typename F>
bool ParseFloating(const JsonValue& value, F& out, const char* what, JsonReadError& error) {
    std::string_view text;
    if (!ScalarText(value, text)) return Cannot(value, what, error);
    // JSON has no literal for NaN or the infinities, so they are recognised only as quoted text,
    // in exactly this spelling. A leading "+" is dropped because from_chars does not accept one.
    if (value.IsString()) {
        if (text == "NaN") return out = std::numeric_limits<F>::quiet_NaN(), true;
        if (text == "Infinity") return out = std::numeric_limits<F>::infinity(), true;
        if (text == "-Infinity") return out = -std::numeric_limits<F>::infinity(), true;
        if (!text.empty() && text.front() == '+') text.remove_prefix(1);
        // from_chars would also take "inf" and "nan" spelled other ways; only numbers are meant.
        if (text.empty() || !(std::isdigit(static_cast<unsigned char>(text.back())) || text.back() == '.'))
            return Cannot(value, what, error);
    }
    F parsed{};
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), parsed);
    if (ec == std::errc::result_out_of_range) {
        error.message = value.Describe() + " is out of range for " + what;
        return false;
    }
    // from_chars stops at the first character it cannot use, so the end must be compared too:
    // "1x5" would otherwise read as 1.
    if (ec != std::errc() || end != text.data() + text.size()) return Cannot(value, what, error);
    out = parsed;
    return true;
}

}  // namespace

// Called from the inside out, each level adding its own name in front. For a bad price in the
// fourth item, the path grows from "price" to "[3].price" and then "items[3].price"; no dot goes
// before a bracket.
void JsonReadError::Prepend(std::string_view segment) {
    if (path.empty()) {
        path = segment;
    } else if (path.front() == '[') {
        path = std::string(segment) + path;
    } else {
        path = std::string(segment) + "." + path;
    }
}

void JsonReadError::PrependIndex(std::size_t index) {
    std::string segment = "[" + std::to_string(index) + "]";
    // The dot separates an index from a member name only; nested lists give "[0][2]".
    if (!path.empty() && path.front() != '[') segment += ".";
    path = segment + path;
}

std::string JsonReadError::Text() const {
    if (path.empty()) return "JSON value: " + message;
    return "JSON member '" + path + "': " + message;
}

namespace json_detail {

// Demands the exact kind, with none of the conversions the readers below allow.
bool Expect(const JsonValue& value, JsonValue::Kind kind, const char* what, JsonReadError& error) {
    if (value.kind() == kind) return true;
    return Cannot(value, what, error);
}

bool ReadInteger(const JsonValue& value, std::int64_t min, std::int64_t max, std::int64_t& out,
                 JsonReadError& error) {
    std::string_view text;
    // Only digits pass, so 1.0 and 1e3 are refused even though their values are whole. The check
    // also guarantees that the text is not empty, which front() below relies on.
    if (!ScalarText(value, text) || !IsIntegerText(text)) return Cannot(value, "an integer", error);
    if (text.front() == '+') text.remove_prefix(1);
    std::int64_t parsed = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), parsed);
    // Overflow of 64 bits shows up in ec, and a narrower target through min and max: with a range
    // of -128 to 127, 200 parses and is then refused.
    if (ec != std::errc() || end != text.data() + text.size() || parsed < min || parsed > max) {
        error.message = value.Describe() + " does not fit an integer from " + std::to_string(min) + " to " +
                        std::to_string(max);
        return false;
    }
    out = parsed;
    return true;
}

bool ReadUnsigned(const JsonValue& value, std::uint64_t max, std::uint64_t& out, JsonReadError& error) {
    std::string_view text;
    if (!ScalarText(value, text) || !IsIntegerText(text)) return Cannot(value, "an integer", error);
    if (text.front() == '+') text.remove_prefix(1);
    // from_chars takes no minus sign for an unsigned type, so negative texts are settled here. The
    // search starts after the sign, so "-00" is zero and "-5" is refused.
    if (text.front() == '-') {
        // "-0" is zero; any other negative value does not fit.
        if (text.find_first_not_of('0', 1) == std::string_view::npos) return out = 0, true;
        error.message = value.Describe() + " does not fit an integer from 0 to " + std::to_string(max);
        return false;
    }
    std::uint64_t parsed = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), parsed);
    if (ec != std::errc() || end != text.data() + text.size() || parsed > max) {
        error.message = value.Describe() + " does not fit an integer from 0 to " + std::to_string(max);
        return false;
    }
    out = parsed;
    return true;
}

bool ReadDouble(const JsonValue& value, double& out, JsonReadError& error) {
    return ParseFloating(value, out, "a double", error);
}

bool ReadFloat(const JsonValue& value, float& out, JsonReadError& error) {
    return ParseFloating(value, out, "a float", error);
}

// Text must be true or false in any letter case; a quoted "1" is refused, while the plain number 1
// is true.
bool ReadBool(const JsonValue& value, bool& out, JsonReadError& error) {
    if (value.IsBool()) return out = value.AsBool(), true;
    if (value.IsString()) {
        const std::string_view text = Trim(value.AsString());
        if (EqualsIgnoreCase(text, "true")) return out = true, true;
        if (EqualsIgnoreCase(text, "false")) return out = false, true;
        return Cannot(value, "a boolean", error);
    }
    if (value.IsNumber()) {
        double number = 0;
        // A number beyond the range of a double fails here with the message ReadDouble wrote.
        if (!ReadDouble(value, number, error)) return false;
        out = number != 0;
        return true;
    }
    return Cannot(value, "a boolean", error);
}

bool ReadString(const JsonValue& value, std::string& out, JsonReadError& error) {
    switch (value.kind()) {
        case JsonValue::Kind::String:
            out = value.AsString();
            return true;
        case JsonValue::Kind::Number:
            // The number's own text is kept, so 1.50 stays "1.50" rather than passing through a
            // float.
            out = value.NumberText();
            return true;
        case JsonValue::Kind::Bool:
            // ReadBool ignores case, so it can read these spellings back.
            out = value.AsBool() ? "True" : "False";
            return true;
        case JsonValue::Kind::Null:
            out.clear();
            // Null succeeds and gives an empty string; only arrays and objects reach the failure
            // below.
            return true;
        default:
            return Cannot(value, "a string", error);
    }
}

bool NumberTextOf(const JsonValue& value, std::string_view& out, JsonReadError& error) {
    // Only an empty text is refused here. A quoted text such as "abc" passes, so the caller still
    // has to parse the result and handle its failure.
    if (!ScalarText(value, out) || out.empty()) return Cannot(value, "a number", error);
    return true;
}

}  // namespace json_detail
}  // namespace ts
