/*
 * Streams JSON text into a rapidjson buffer kept inside Impl. Strings and keys pass through Str,
 * which repairs malformed UTF-8, while floating-point and kept-text numbers pass through Raw so
 * that rapidjson does not reformat them. Value walks a tree recursively using the same calls a
 * caller would make by hand. Inside an object each value needs a Key before it, and every Start
 * needs its matching End before Text holds a whole document.
 */
#include "core/JsonWriter.h"

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <cmath>

#include "core/NumberText.h"

namespace ts {
namespace {

// Json.NET's rule for a floating-point text: keep it when it already has a point or an exponent.
std::string WithPoint(std::string text) {
    if (text.find_first_of(".eE") == std::string::npos) text += ".0";
    return text;
}

// Length of the valid UTF-8 sequence starting at s[i], or 0 when the bytes there are not one
// (overlong forms, surrogates and code points above U+10FFFF count as invalid).
std::size_t Utf8SequenceLength(std::string_view s, std::size_t i) {
    const auto b = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
    const unsigned char c = b(i);
    if (c < 0x80) return 1;
    std::size_t length;
    // These bounds apply to the second byte only, and some lead bytes narrow them. ED A0 80 would
    // encode the surrogate U+D800, so ED lowers hi to 9F and A0 fails.
    unsigned lo = 0x80, hi = 0xBF;
    // Leads start at C2 because C0 and C1 could only begin overlong forms; they and stray
    // continuation bytes fall through to 0.
    if (c >= 0xC2 && c <= 0xDF) {
        length = 2;
    } else if (c >= 0xE0 && c <= 0xEF) {
        length = 3;
        if (c == 0xE0) lo = 0xA0;
        if (c == 0xED) hi = 0x9F;
    } else if (c >= 0xF0 && c <= 0xF4) {
        length = 4;
        if (c == 0xF0) lo = 0x90;
        if (c == 0xF4) hi = 0x8F;
    } else {
        return 0;
    }
    // This must precede the reads below, which would otherwise run past the end of a truncated
    // sequence.
    if (i + length > s.size()) return 0;
    if (b(i + 1) < lo || b(i + 1) > hi) return 0;
    for (std::size_t k = 2; k < length; ++k) {
        if (b(i + k) < 0x80 || b(i + k) > 0xBF) return 0;
    }
    return length;
}

bool IsValidUtf8(std::string_view s) {
    for (std::size_t i = 0; i < s.size();) {
        const std::size_t n = Utf8SequenceLength(s, i);
        if (n == 0) return false;
        i += n;
    }
    return true;
}

std::string RepairUtf8(std::string_view s) {
    std::string out;
    // Each bad byte grows from one byte to three, so the extra 8 covers four replacements without
    // reallocating.
    out.reserve(s.size() + 8);
    for (std::size_t i = 0; i < s.size();) {
        const std::size_t n = Utf8SequenceLength(s, i);
        if (n == 0) {
            // This is U+FFFD. Only one byte is skipped, so decoding resumes at the next possible
            // lead: E2 82 41 becomes two replacements and then "A".
            out += "\xEF\xBF\xBD";
            ++i;
        } else {
            out.append(s.substr(i, n));
            i += n;
        }
    }
    return out;
}

}  // namespace

struct JsonWriter::Impl {
    rapidjson::StringBuffer buffer;
    // The writer keeps a pointer to buffer, so buffer has to be declared, and thereby constructed,
    // first.
    rapidjson::Writer<rapidjson::StringBuffer> writer{buffer};

    // RawValue adds any needed comma or colon but neither checks nor escapes the text, so callers
    // must pass a complete JSON number.
    void Raw(std::string_view text) { writer.RawValue(text.data(), text.size(), rapidjson::kNumberType); }
    void Str(std::string_view text, bool key) {
        if (IsValidUtf8(text)) {
            key ? writer.Key(text.data(), static_cast<rapidjson::SizeType>(text.size()))
                : writer.String(text.data(), static_cast<rapidjson::SizeType>(text.size()));
            return;
        }
        const std::string repaired = RepairUtf8(text);
        key ? writer.Key(repaired.data(), static_cast<rapidjson::SizeType>(repaired.size()))
            : writer.String(repaired.data(), static_cast<rapidjson::SizeType>(repaired.size()));
    }
};

JsonWriter::JsonWriter() : impl_(std::make_unique<Impl>()) {}
// Defaulted here because destroying Impl through its unique_ptr needs the complete type.
JsonWriter::~JsonWriter() = default;

void JsonWriter::Null() {
    impl_->writer.Null();
}
void JsonWriter::Bool(bool value) {
    impl_->writer.Bool(value);
}
void JsonWriter::Int(std::int64_t value) {
    impl_->writer.Int64(value);
}
void JsonWriter::Uint(std::uint64_t value) {
    impl_->writer.Uint64(value);
}

void JsonWriter::Double(double value) {
    // JSON has no literal for NaN or infinity, so these go out as quoted strings.
    if (!std::isfinite(value)) return String(ShortestText(value));
    impl_->Raw(JsonDoubleText(value));
}

void JsonWriter::Float(float value) {
    if (!std::isfinite(value)) return String(ShortestText(value));
    impl_->Raw(JsonFloatText(value));
}

void JsonWriter::Number(std::string_view text) {
    // Text outside the grammar, such as "1.", is quoted instead, which keeps the document well
    // formed.
    if (JsonValue::IsNumberText(text)) {
        impl_->Raw(text);
    } else {
        String(text);
    }
}

void JsonWriter::DecimalNumber(std::string_view text) {
    // "26" becomes 26.0, while "12.50" and "1e3" go through Number unchanged.
    if (JsonValue::IsNumberText(text) && text.find_first_of(".eE") == std::string_view::npos) {
        impl_->Raw(std::string(text) + ".0");
    } else {
        Number(text);
    }
}

void JsonWriter::String(std::string_view text) {
    impl_->Str(text, false);
}
void JsonWriter::Key(std::string_view name) {
    impl_->Str(name, true);
}
void JsonWriter::StartObject() {
    impl_->writer.StartObject();
}
void JsonWriter::EndObject() {
    impl_->writer.EndObject();
}
void JsonWriter::StartArray() {
    impl_->writer.StartArray();
}
void JsonWriter::EndArray() {
    impl_->writer.EndArray();
}

void JsonWriter::Value(const JsonValue& value) {
    switch (value.kind()) {
        case JsonValue::Kind::Null:
            return Null();
        case JsonValue::Kind::Bool:
            return Bool(value.AsBool());
        case JsonValue::Kind::Number:
            // Number rather than DecimalNumber, so a 26 held in a tree stays 26 and does not gain
            // ".0".
            return Number(value.NumberText());
        case JsonValue::Kind::String:
            return String(value.AsString());
        case JsonValue::Kind::Array:
            StartArray();
            for (const JsonValue& item : value.AsArray()) Value(item);
            return EndArray();
        case JsonValue::Kind::Object:
            StartObject();
            // Members go out in stored order, repeated keys included.
            for (const JsonMember& member : value.AsObject()) {
                Key(member.key);
                Value(member.value);
            }
            return EndObject();
    }
}

std::string JsonWriter::Text() const {
    return std::string(impl_->buffer.GetString(), impl_->buffer.GetSize());
}

std::string WriteJson(const JsonValue& value) {
    JsonWriter writer;
    writer.Value(value);
    return writer.Text();
}

std::string JsonDoubleText(double value) {
    return WithPoint(ShortestText(value));
}
std::string JsonFloatText(float value) {
    return WithPoint(ShortestText(value));
}

}  // namespace ts
