#pragma once
// A small scene that shows every kind of graphic the engine draws: a background, sliced tiles,
// a radial fill, a rotated group, a custom mesh and labels in English, Chinese and Hindi. The
// client runs it until its own scenes are wired in.

namespace ts {

class Engine;

void BuildDemoScene(Engine& engine);

}  // namespace ts
