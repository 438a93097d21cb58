#pragma once
// JsonWriter: compact JSON output (no white space), the form every request body and saved
// record takes. Numbers are written from their text: integers as digits, doubles and floats in
// their shortest round-trip form with a point for whole values (1 -> 1.0, NaN and infinities as
// the strings "NaN", "Infinity", "-Infinity"), exact number texts unchanged. Strings that are not
// valid UTF-8 have each bad byte replaced by U+FFFD, so the output is always valid JSON.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "core/JsonValue.h"

namespace ts {

class JsonWriter {
public:
    JsonWriter();
    ~JsonWriter();
    JsonWriter(const JsonWriter&) = delete;
    JsonWriter& operator=(const JsonWriter&) = delete;

    void Null();
    void Bool(bool value);
    void Int(std::int64_t value);
    void Uint(std::uint64_t value);
    void Double(double value);
    void Float(float value);
    // An exact number text; a text that is not a JSON number is written as a string instead.
    void Number(std::string_view text);
    // The same for a decimal's text: a whole number is written with ".0" ("26" -> 26.0).
    void DecimalNumber(std::string_view text);
    void String(std::string_view text);
    void Key(std::string_view name);
    void StartObject();
    void EndObject();
    void StartArray();
    void EndArray();
    void Value(const JsonValue& value);

    // The text written so far (a complete document once every object and array is closed).
    std::string Text() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// The compact JSON text of a tree.
std::string WriteJson(const JsonValue& value);

// The text JsonWriter writes for a double or float: shortest round-trip, ".0" for whole values.
std::string JsonDoubleText(double value);
std::string JsonFloatText(float value);

}  // namespace ts
