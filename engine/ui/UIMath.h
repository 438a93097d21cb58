#pragma once
// FIXME: placeholder until the scene tree's vector types are merged.
namespace ts {
struct Vector2 {
    float x = 0, y = 0;
};
}  // namespace ts
