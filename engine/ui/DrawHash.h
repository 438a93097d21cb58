#pragma once
// DrawHash: a 64-bit digest of what a frame draws, so a frame that would show exactly the pixels
// of the last one can be skipped (RenderSystem). Graphics add what their drawing depends on
// (Graphic::AddToDrawHash); equal digests mean an unchanged picture, with the tiny chance of a
// collision that any 64-bit hash has.

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <string_view>
#include <type_traits>

namespace ts {

class DrawHash {
public:
    void AddWord(uint64_t word) {
        state_ = std::rotl((state_ ^ word) * 0x9E3779B97F4A7C15ull, 29) * 0xBF58476D1CE4E5B9ull;
    }
    void AddBytes(const void* data, size_t size) {
        const auto* bytes = static_cast<const unsigned char*>(data);
        AddWord(size);
        for (; size >= 8; size -= 8, bytes += 8) {
            uint64_t word;
            std::memcpy(&word, bytes, 8);
            AddWord(word);
        }
        uint64_t tail = 0;
        std::memcpy(&tail, bytes, size);
        AddWord(tail);
    }
    // Values without padding bytes only (floats, integers, pointers, enums, arrays of them).
    template <typename T>
    requires std::is_trivially_copyable_v<T> && std::has_unique_object_representations_v<T>
    void Add(const T& value) { AddBytes(&value, sizeof value); }
    // Structs of floats without padding (colours, vectors, matrices, rects), byte for byte.
    template <typename T>
    requires std::is_trivially_copyable_v<T>
    void AddPlain(const T& value) { AddBytes(&value, sizeof value); }
    void Add(float value) { AddWord(std::bit_cast<uint32_t>(value)); }
    void Add(bool value) { AddWord(value ? 1 : 0); }
    void Add(const void* pointer) { AddWord(reinterpret_cast<uintptr_t>(pointer)); }
    void Add(std::string_view text) { AddBytes(text.data(), text.size()); }
    template <typename T>
    void AddSpan(std::span<const T> values) {
        AddBytes(values.data(), values.size_bytes());
    }

    uint64_t value() const { return state_; }

private:
    uint64_t state_ = 0x7469'6c65'7374'6163ull;
};

}  // namespace ts
