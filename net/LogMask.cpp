/*
 * Blanks out secret values by scanning characters instead of parsing, so text that is cut off or
 * not JSON passes through too. MaskSecrets makes two passes, first over JSON members and then over
 * URL parameters, and both ask IsSecretName about the names they find. Each pass copies its input
 * into a new string and skips the values it masks. No state is kept between calls.
 */
#include "net/LogMask.h"

#include <array>

namespace ts {
namespace {

constexpr std::string_view kMask = "***";

bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// The end of the string whose opening quote is at `at` (one past the closing quote, or the end
// of the text when it is cut off).
std::size_t StringEnd(std::string_view text, std::size_t at) {
    for (std::size_t i = at + 1; i < text.size(); ++i) {
        if (text[i] == '\\') {
            // Skips the escaped character, so the \" inside "a\"b" does not end the string.
            ++i;
        } else if (text[i] == '"') {
            return i + 1;
        }
    }
    return text.size();
}

// The end of the JSON value starting at `at`: a string, a nested object or array, or a bare
// scalar up to the next separator.
std::size_t ValueEnd(std::string_view text, std::size_t at) {
    if (at >= text.size()) return at;
    if (text[at] == '"') return StringEnd(text, at);
    if (text[at] == '{' || text[at] == '[') {
        int depth = 0;
        for (std::size_t i = at; i < text.size(); ++i) {
            const char c = text[i];
            if (c == '"') {
                // Jumps over whole strings, so that a bracket inside one does not change the
                // depth; the loop's ++i makes up for the minus one.
                i = StringEnd(text, i) - 1;
            } else if (c == '{' || c == '[') {
                ++depth;
            } else if ((c == '}' || c == ']') && --depth == 0) {
                return i + 1;
            }
        }
        return text.size();
    }
    std::size_t i = at;
    while (i < text.size() && text[i] != ',' && text[i] != '}' && text[i] != ']' && !IsBlank(text[i])) ++i;
    return i;
}

std::string MaskJsonMembers(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        if (text[i] != '"') {
            out += text[i++];
            continue;
        }
        const std::size_t end = StringEnd(text, i);
        out.append(text.substr(i, end - i));
        // Cuts off both quotes: for "token" at i = 0, end is 7 and the name is the 5 characters
        // from index 1. A lone quote at the end of the text gives an empty name.
        const std::string_view name = text.substr(i + 1, end > i + 1 ? end - i - 2 : 0);
        i = end;
        std::size_t colon = i;
        while (colon < text.size() && IsBlank(text[colon])) ++colon;
        if (colon >= text.size() || text[colon] != ':' || !IsSecretName(name)) continue;
        std::size_t value = colon + 1;
        while (value < text.size() && IsBlank(text[value])) ++value;
        if (value >= text.size()) continue;
        out.append(text.substr(i, value - i));
        // The quotes go in for every kind of value, so {"token":12} becomes {"token":"***"}.
        out.append("\"").append(kMask).append("\"");
        i = ValueEnd(text, value);
    }
    return out;
}

bool IsParameterChar(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
           c == '-' || c == '.';
}

std::string MaskQueryParameters(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        const char c = text[i];
        out += c;
        ++i;
        if (c != '?' && c != '&') continue;
        std::size_t nameEnd = i;
        while (nameEnd < text.size() && IsParameterChar(text[nameEnd])) ++nameEnd;
        if (nameEnd == i || nameEnd >= text.size() || text[nameEnd] != '=') continue;
        if (!IsSecretName(text.substr(i, nameEnd - i))) continue;
        out.append(text.substr(i, nameEnd + 1 - i)).append(kMask);
        i = nameEnd + 1;
        // The separator that ends the value is left for the next turn, which takes an & as the
        // start of another parameter: "?token=a&secret=b" becomes "?token=***&secret=***".
        while (i < text.size() && text[i] != '&' && text[i] != '#' && text[i] != '"' && !IsBlank(text[i]))
            ++i;
    }
    return out;
}

}  // namespace

bool IsSecretName(std::string_view name) {
    // The parts must be lower case, because the name is lowered before the search. A substring is
    // enough, so "maxTokens" counts as secret too.
    static constexpr std::array<std::string_view, 5> kParts = {"password", "passwd", "token", "secret",
                                                               "authorization"};
    std::string lower(name);
    for (char& c : lower) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    for (std::string_view part : kParts) {
        if (lower.find(part) != std::string::npos) return true;
    }
    return false;
}

std::string MaskSecrets(std::string_view text) {
    return MaskQueryParameters(MaskJsonMembers(text));
}

}  // namespace ts
